// The patient's own health records: medical history and medication records, each list kept
// per signed-in patient. Ids are issued by the server and never reused.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <memory>
#include <optional>

namespace lanyi::server {
namespace {

// Both add paths compare count() with this before they insert: with 1999 rows of a kind a patient
// may add one more, with 2000 the add is refused. Modifying skips the check because the number of
// rows stays the same, and seed() inserts without looking at it.
constexpr qsizetype kMaxRecordsPerKind = 2000;  // each patient's own
// Handed to boundedText for the fields copied by copyFields and for the long texts of check and
// discomfort records; the date of a check and the time of a discomfort record pass 20 instead.
constexpr qsizetype kMaxText = 2000;

// Bodies are kept as JSON text in one column; shaped() is the way back.
QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// Every patient's records by kind ("history", "medication", "check", "discomfort"), one row
// each, the id the row's. A patient starts with what the fixtures give him.
struct RecordState {
    // The id is not part of the stored body: add() and replace() strip it, and here the row's id
    // is put in as text, so row 42 gives "42". A body that does not parse as an object yields a
    // record holding the id alone.
    static QJsonObject shaped(qint64 id, const QString& body)
    {
        QJsonObject record = QJsonDocument::fromJson(body.toUtf8()).object();
        record.insert(QStringLiteral("id"), QString::number(id));
        return record;
    }
    // The order is that of the row ids, thus of insertion, not of any date the patient typed.
    // Check and discomfort lists ask for the newest first; history and medication lists keep the
    // oldest first.
    QJsonArray list(ServerContext& ctx, const QString& userId, const QString& kind, bool newestFirst = false) const
    {
        // A sort direction cannot be bound as a value, so it is put into the text; it can only be
        // one of the two fixed words. The user and the kind are bound.
        Sql q(ctx.db(), QStringLiteral("SELECT id, body FROM records WHERE user_id = ? AND kind = ? ORDER BY id %1").arg(newestFirst ? "DESC" : "ASC"),
              {userId, kind});
        QJsonArray out;
        while (q.next())
            out.append(shaped(q.number(0), q.text(1)));
        return out;
    }
    // The user and the kind are part of the condition, so an id that belongs to another patient or
    // another kind looks the same as one that does not exist. Modifying relies on this, since
    // replace() goes by the id alone.
    std::optional<QJsonObject> find(ServerContext& ctx, const QString& userId, const QString& kind, qint64 id) const
    {
        Sql q(ctx.db(), QStringLiteral("SELECT body FROM records WHERE id = ? AND user_id = ? AND kind = ?"), {id, userId, kind});
        return q.next() ? std::optional(shaped(id, q.text(0))) : std::nullopt;
    }
    qint64 count(ServerContext& ctx, const QString& userId, const QString& kind) const
    {
        return Sql::one(ctx.db(), QStringLiteral("SELECT count(*) FROM records WHERE user_id = ? AND kind = ?"), {userId, kind}).toLongLong();
    }
    // An "id" in the record is dropped so that the row's own id stays the single source; the
    // database issues it and it is returned. The limit per kind is the caller's business.
    qint64 add(ServerContext& ctx, const QString& userId, const QString& kind, QJsonObject record) const
    {
        record.remove(QStringLiteral("id"));
        return Sql(ctx.db(), QStringLiteral("INSERT INTO records(user_id, kind, body) VALUES (?, ?, ?)"), {userId, kind, compact(record)})
            .insertedId();
    }
    // Precondition: the caller has already got this id from find() with the patient and the kind,
    // because the update checks neither. The whole body is overwritten, so the record passed in
    // must start from the one found, or the fields a call does not set are lost.
    void replace(ServerContext& ctx, qint64 id, QJsonObject record) const
    {
        record.remove(QStringLiteral("id"));
        Sql(ctx.db(), QStringLiteral("UPDATE records SET body = ? WHERE id = ?"), {compact(record), id});
    }
    // True only when a row was really deleted; an unknown id, another patient's or one of another
    // kind changes nothing and gives false, which registerDelete turns into a refusal.
    bool remove(ServerContext& ctx, const QString& userId, const QString& kind, qint64 id) const
    {
        return Sql(ctx.db(), QStringLiteral("DELETE FROM records WHERE id = ? AND user_id = ? AND kind = ?"), {id, userId, kind}).changed() > 0;
    }

    // Each kind of each patient of the fixtures, once: a kind added to the fixtures later
    // still shows, one the patient emptied stays empty.
    static void seed(ServerContext& ctx, const QJsonObject& patients)
    {
        // The marker of a kind and its records belong in one transaction: if the marker alone were
        // stored, the next start would skip the kind and its sample records would never appear.
        Transaction t(ctx.db(), true);
        for (auto patient = patients.begin(); patient != patients.end(); ++patient) {
            const QJsonObject kinds = patient.value().toObject();
            for (auto kind = kinds.begin(); kind != kinds.end(); ++kind) {
                // The marker row decides whether a kind is still to be seeded. When the pair of
                // user and kind is already there the insert is ignored, changed() is 0 and the
                // records are left alone, even if the patient has deleted all of them since. This
                // needs a unique key over the two columns.
                if (Sql(ctx.db(), QStringLiteral("INSERT OR IGNORE INTO record_kinds(user_id, kind) VALUES (?, ?)"), {patient.key(), kind.key()})
                        .changed()
                    == 0)
                    continue;
                for (const QJsonValue& v : kind.value().toArray()) {
                    QJsonObject record = v.toObject();
                    // take() also removes the id from the body. A sample without one gives -1 and
                    // goes straight to the insert that lets the database choose.
                    const qint64 id = integerOf(record.take(QStringLiteral("id")), -1);
                    // Ids are shared by all patients and kinds, so a sample's id is kept only
                    // while it is free. If two patients' samples both carry id 1, the first keeps
                    // it, the second insert is ignored and that record is inserted again below
                    // under a new id; none is dropped.
                    const bool kept = id > 0
                        && Sql(ctx.db(), QStringLiteral("INSERT OR IGNORE INTO records(id, user_id, kind, body) VALUES (?, ?, ?, ?)"),
                               {id, patient.key(), kind.key(), compact(record)})
                                   .changed()
                            > 0;
                    if (!kept)
                        Sql(ctx.db(), QStringLiteral("INSERT INTO records(user_id, kind, body) VALUES (?, ?, ?)"),
                            {patient.key(), kind.key(), compact(record)});
                }
            }
        }
        // The exception leaves registerRecordApi before it has registered a single code, as
        // seeding is its first step after creating the state.
        if (!t.commit())
            throw DatabaseError("cannot seed the health records");
    }
};

// The fields a request may set, as text; the rest of a record is the server's own.
const QStringList kHistoryFields{QStringLiteral("time"), QStringLiteral("name"), QStringLiteral("detail")};
// These names serve both as request fields and as keys of the stored body, so renaming one also
// changes what is read from rows written earlier. Of these, "drug_name" is the one registerKind is
// told to require.
const QStringList kMedicationFields{QStringLiteral("start_time"), QStringLiteral("stop_time"), QStringLiteral("drug_name"),
                                    QStringLiteral("drug_dose"),  QStringLiteral("drug_way"),  QStringLiteral("unit"),
                                    QStringLiteral("frequency")};

// The record with the call's fields copied in, or the reply refusing it: a field that is
// no text, an overlong one, or an empty `required` one.
std::optional<QJsonObject> copyFields(QJsonObject& record, const ApiCall& call, const QStringList& fields,
                                      const QString& required, const QString& requiredMessage)
{
    // An empty result means success, a value is the refusal to send. The record is filled field by
    // field, so after a refusal it may be half changed; callers work on a local copy and return
    // without storing it. Each listed field is written, so a modify overwrites all of them and
    // leaves the others, such as "type", as they were.
    for (const QString& f : fields) {
        QString value;
        if (auto refused = call.boundedText(f, kMaxText, value))
            return refused;
        if (f == required && value.isEmpty())
            return fail(Result::BadRequest, requiredMessage);
        record.insert(f, value);
    }
    return std::nullopt;
}

// Deleting one of the caller's own records by id.
void registerDelete(ApiRegistry& registry, const std::shared_ptr<RecordState>& state, const QString& kind, const QString& code)
{
    // The handler holds its own shared pointer to the state, which keeps it alive after
    // registration has returned. A call without a usable id falls back to -1, which matches no row
    // because ids are positive.
    registry.add(
        code,
        [state, kind](const ApiCall& call, ServerContext& ctx) {
            if (!state->remove(ctx, call.userId, kind, call.integer(QStringLiteral("id"), -1)))
                return fail(Result::RecordUnknown, QStringLiteral("记录不存在"));
            return ok();
        },
        Access::Session);
    // Codes that change records are marked as writing throughout this file, while the list and
    // detail codes only read and are not. A new code that stores something needs the same mark.
    registry.markWriting({code});
}

// One of the caller's own records by id, in the shape the app reads.
void registerDetail(ApiRegistry& registry, const std::shared_ptr<RecordState>& state, const QString& kind, const QString& code,
                    std::function<QJsonObject(const QJsonObject&)> shape)
{
    // The shape function gets the stored record with its row id filled in and builds the reply; it
    // may replace that id, as checkDetail does.
    registry.add(
        code,
        [state, kind, shape](const ApiCall& call, ServerContext& ctx) {
            const auto record = state->find(ctx, call.userId, kind, call.integer(QStringLiteral("id"), -1));
            if (!record)
                return fail(Result::RecordUnknown, QStringLiteral("记录不存在"));
            return ok(shape(*record));
        },
        Access::Session);
}

// A record upload (the app's hand-built text with its picture): `read` fills the record from
// the call, or refuses it; the record is then added or replaces the one the call names by
// `idKey`. Upload replies speak through "M", as the app reads them.
using ReadUpload = std::function<std::optional<QJsonObject>(const ApiCall&, QJsonObject&)>;
void registerUploads(ApiRegistry& registry, const std::shared_ptr<RecordState>& state, const QString& kind,
                     const QString& addCode, const QString& modifyCode, const QString& idKey, ReadUpload read)
{
    // One handler serves both codes and the flag tells them apart. The order matters: find or
    // count first, then let `read` fill a local copy, and touch the database only after the last
    // possible refusal, so a refused upload leaves the stored record as it was.
    auto upload = [state, kind, idKey, read](const ApiCall& call, ServerContext& ctx, bool modifying) {
        const qint64 id = modifying ? call.integer(idKey, -1) : -1;
        // For an add this is an empty object, not an empty optional, so the refusal below can only
        // happen when modifying.
        std::optional<QJsonObject> record = modifying ? state->find(ctx, call.userId, kind, id) : QJsonObject();
        if (!record)
            return fail(Result::RecordUnknown, QStringLiteral("记录不存在"));
        if (!modifying && state->count(ctx, call.userId, kind) >= kMaxRecordsPerKind)
            return fail(Result::BadRequest, QStringLiteral("记录已达上限"));
        if (auto refused = read(call, *record))
            return *refused;
        // Replacing by id alone is allowed here because find() above has matched the id with this
        // patient and kind.
        if (modifying)
            state->replace(ctx, id, *record);
        else
            state->add(ctx, call.userId, kind, *record);
        const QString said = modifying ? QStringLiteral("修改成功") : QStringLiteral("添加成功");
        return ok(QJsonObject{{QStringLiteral("M"), said}}, said);
    };
    registry.add(
        addCode, [upload](const ApiCall& call, ServerContext& ctx) { return upload(call, ctx, false); }, Access::Upload);
    registry.add(
        modifyCode, [upload](const ApiCall& call, ServerContext& ctx) { return upload(call, ctx, true); }, Access::Upload);
    registry.markWriting({addCode, modifyCode});
}

// The picture of an upload, when the text counts one and it came.
QString uploadedPicture(const ApiCall& call)
{
    // Both conditions are needed: a count of "1" without an attachment, or an attachment without
    // that count, gives an empty address. The upload readers store the result as it is, so a
    // modify that brings no picture also clears the one the record had.
    const bool withPicture = call.text(QStringLiteral("file_count")) == QStringLiteral("1") && !call.attachments.empty();
    return withPicture ? call.attachments.front().url : QString();
}

// One record kind: list, add, modify and delete, each on the caller's own records only.
void registerKind(ApiRegistry& registry, const std::shared_ptr<RecordState>& state, const QString& kind,
                  const QStringList& fields, const QString& nameField, const QString& nameMessage, const QString& listCode, const QString& addCode, const QString& modifyCode,
                  const QString& deleteCode)
{
    registry.add(
        listCode,
        [state, kind](const ApiCall& call, ServerContext& ctx) { return ok(page(state->list(ctx, call.userId, kind), call, 50000)); },
        Access::Session);

    // The limit is looked at before the fields, so a patient with a full list gets that refusal
    // even when the name is missing too.
    registry.add(
        addCode,
        [state, kind, fields, nameField, nameMessage](const ApiCall& call, ServerContext& ctx) {
            if (state->count(ctx, call.userId, kind) >= kMaxRecordsPerKind)
                return fail(Result::BadRequest, QStringLiteral("记录已达上限"));
            QJsonObject record;
            if (auto refused = copyFields(record, call, fields, nameField, nameMessage))
                return *refused;
            // The type is stored only if the call sends one, and a value that is no number becomes
            // 3. Modifying does not touch it, so it keeps what the add gave it.
            if (call.body.contains(QStringLiteral("type")))
                record.insert(QStringLiteral("type"), integerOf(call.body.value(QStringLiteral("type")), 3));
            state->add(ctx, call.userId, kind, record);
            return ok();
        },
        Access::Session);

    // The stored record is the starting point and the call's fields are laid over it, so what the
    // fields do not cover survives the replace.
    registry.add(
        modifyCode,
        [state, kind, fields, nameField, nameMessage](const ApiCall& call, ServerContext& ctx) {
            const qint64 id = call.integer(QStringLiteral("id"), -1);
            std::optional<QJsonObject> record = state->find(ctx, call.userId, kind, id);
            if (!record)
                return fail(Result::RecordUnknown, QStringLiteral("记录不存在"));
            if (auto refused = copyFields(*record, call, fields, nameField, nameMessage))
                return *refused;
            state->replace(ctx, id, *record);
            return ok();
        },
        Access::Session);
    registry.markWriting({addCode, modifyCode});

    registerDelete(registry, state, kind, deleteCode);
}

// Check records: lab sheets (items of a template), imaging and other reports (a diagnosis),
// each with at most one picture.
struct CheckTemplates {
    QJsonObject groups;                 // "check_list", "video_report", "other", as the app lists them
    QHash<qint64, QJsonObject> byId;    // every template, lab sheets with their "items"
};

// Each template goes to two places: whole into byId, for checking and showing records, and cut
// down to id, name and type into its group, so that the listing does not carry the items. A group
// the fixture lacks becomes an empty array.
CheckTemplates loadTemplates(const QJsonObject& fixture)
{
    CheckTemplates t;
    for (const QString& group : {QStringLiteral("check_list"), QStringLiteral("video_report"), QStringLiteral("other")}) {
        QJsonArray shown;
        for (const QJsonValue& v : fixture.value(group).toArray()) {
            const QJsonObject o = v.toObject();
            // One map serves all three groups, so template ids must differ across them; a repeated
            // id would replace the earlier template here while both stayed listed.
            t.byId.insert(integerOf(o.value(QStringLiteral("id"))), o);
            shown.append(QJsonObject{{QStringLiteral("id"), o.value(QStringLiteral("id"))},
                                     {QStringLiteral("name"), o.value(QStringLiteral("name"))},
                                     {QStringLiteral("type"), o.value(QStringLiteral("type"))}});
        }
        t.groups.insert(group, shown);
    }
    return t;
}

// An id that matches none of the item's units gives an empty string; the row is then stored
// without a unit and is not refused.
QString unitName(const QJsonObject& item, qint64 unitId)
{
    for (const QJsonValue& u : item.value(QStringLiteral("listModel")).toArray()) {
        if (integerOf(u.toObject().value(QStringLiteral("id")), -1) == unitId)
            return u.toObject().value(QStringLiteral("name")).toString();
    }
    return QString();
}

// The lab sheet's rows as stored: one per item the text names, checked against the template.
std::optional<QJsonArray> readItems(const QJsonObject& templ, const QJsonArray& rows, QString* error)
{
    QHash<qint64, QJsonObject> items;
    for (const QJsonValue& v : templ.value(QStringLiteral("items")).toArray())
        items.insert(integerOf(v.toObject().value(QStringLiteral("id"))), v.toObject());
    QJsonArray stored;
    for (const QJsonValue& v : rows) {
        const QJsonObject row = v.toObject();
        const qint64 itemId = integerOf(row.value(QStringLiteral("id")), -1);
        // One unknown item refuses the whole sheet, so a stored row always named an item of the
        // template at the time it was saved.
        if (!items.contains(itemId)) {
            *error = QStringLiteral("检查项目不存在");
            return std::nullopt;
        }
        const QJsonObject item = items.value(itemId);
        QString value = textOf(row.value(QStringLiteral("value")));
        // 32 characters still pass, 33 are refused.
        if (value.size() > 32) {
            *error = QStringLiteral("数值过长");
            return std::nullopt;
        }
        // The unit is stored by name, so showing the record later needs no lookup in the template.
        // Two rows for the same item are both kept, and checkDetail shows the later one: values
        // "4" and then "5" for one item come out as "5".
        stored.append(QJsonObject{{QStringLiteral("item_id"), QString::number(itemId)},
                                  {QStringLiteral("value"), value},
                                  {QStringLiteral("unit"), unitName(item, integerOf(row.value(QStringLiteral("unit_id")), -1))}});
    }
    return stored;
}

// The name is not stored with the record but read from the template each time, so a renamed
// template renames its old records as well. If the template is unknown the reply has no name.
QJsonObject checkSummary(const QJsonObject& record, const CheckTemplates& templates)
{
    const QJsonObject templ = templates.byId.value(integerOf(record.value(QStringLiteral("template_id"))));
    return QJsonObject{{QStringLiteral("id"), record.value(QStringLiteral("id"))},
                       {QStringLiteral("name"), templ.value(QStringLiteral("name"))},
                       {QStringLiteral("check_time"), record.value(QStringLiteral("check_time"))},
                       {QStringLiteral("is_picture"), record.value(QStringLiteral("picture")).toString().isEmpty() ? 0 : 1},
                       {QStringLiteral("type"), record.value(QStringLiteral("type"))}};
}

// Starts from the summary, then joins the template's items with the stored rows by item id. The
// template sets which items appear and in what order; the record only supplies values.
QJsonObject checkDetail(const QJsonObject& record, const CheckTemplates& templates)
{
    const QJsonObject templ = templates.byId.value(integerOf(record.value(QStringLiteral("template_id"))));
    QJsonObject detail = checkSummary(record, templates);
    // The record's own id is lost from the reply at this point. On a change the app therefore
    // sends the template as "id" and the record as "record_id", which is the key
    // registerCheckRecords gives to registerUploads.
    detail.insert(QStringLiteral("id"), templ.value(QStringLiteral("id")));  // the template's, as the editors expect
    detail.insert(QStringLiteral("content"), record.value(QStringLiteral("content")).toString());
    const QString picture = record.value(QStringLiteral("picture")).toString();
    detail.insert(QStringLiteral("picture_list"), picture.isEmpty() ? QJsonArray() : QJsonArray{picture});
    QHash<QString, QJsonObject> stored;
    for (const QJsonValue& v : record.value(QStringLiteral("items")).toArray())
        stored.insert(textOf(v.toObject().value(QStringLiteral("item_id"))), v.toObject());
    QJsonArray list;  // one entry per template item, in its order
    for (const QJsonValue& v : templ.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = v.toObject();
        const QString itemId = textOf(item.value(QStringLiteral("id")));
        // Only the text "1" counts as type 1. Everything else, a JSON number 1 included, becomes
        // 2, because toString() gives an empty string for a number.
        const bool plusMinus = item.value(QStringLiteral("type")).toString() != QStringLiteral("1");
        const QJsonObject s = stored.value(itemId);
        // Items the patient left out are listed too, with empty texts and "is_show" 0. With
        // template items 1, 2 and 3 and a stored row for 2 only, the flags are 0, 1, 0.
        list.append(QJsonObject{{QStringLiteral("name"), item.value(QStringLiteral("name"))},
                                {QStringLiteral("type"), plusMinus ? 2 : 1},
                                {QStringLiteral("value"), s.value(QStringLiteral("value")).toString()},
                                {QStringLiteral("unit"), s.value(QStringLiteral("unit")).toString()},
                                {QStringLiteral("is_show"), stored.contains(itemId) ? 1 : 0}});
    }
    detail.insert(QStringLiteral("list"), list);
    return detail;
}

void registerCheckRecords(ApiRegistry& registry, const std::shared_ptr<RecordState>& state,
                          const std::shared_ptr<const CheckTemplates>& templates)
{
    const QString kind = QStringLiteral("check");
    registry.add(QStringLiteral("HT003010"), [templates](const ApiCall&, ServerContext&) { return ok(templates->groups); },
                 Access::Session);

    // An unknown template id is not refused: the lookup gives an empty object and the reply an
    // empty list.
    registry.add(
        QStringLiteral("HT003011"),
        [templates](const ApiCall& call, ServerContext&) {
            const QJsonObject templ = templates->byId.value(call.integer(QStringLiteral("id"), -1));
            return ok(QJsonObject{{QStringLiteral("list"), templ.value(QStringLiteral("items")).toArray()}});
        },
        Access::Session);

    registry.add(
        QStringLiteral("HT003013"),
        [state, templates, kind](const ApiCall& call, ServerContext& ctx) {
            QJsonArray rows;
            for (const QJsonValue& v : state->list(ctx, call.userId, kind, true))
                rows.append(checkSummary(v.toObject(), *templates));
            return ok(page(rows, call, 100000));
        },
        Access::Session);

    registerDetail(registry, state, kind, QStringLiteral("HT003014"),
                   [templates](const QJsonObject& record) { return checkDetail(record, *templates); });
    registerDelete(registry, state, kind, QStringLiteral("HT003018"));

    // Adding ("HT003012") and changing ("HT003022") come as the app's upload texts, with the picture.
    registerUploads(registry, state, kind, QStringLiteral("HT003012"), QStringLiteral("HT003022"), QStringLiteral("record_id"),
                    [templates](const ApiCall& call, QJsonObject& record) -> std::optional<QJsonObject> {
        // Here "id" is the template; the record to change has already been found by "record_id"
        // before this function runs.
        const qint64 templateId = call.integer(QStringLiteral("id"), -1);
        if (!templates->byId.contains(templateId))
            return fail(Result::BadRequest, QStringLiteral("检查单模板不存在"));
        const QJsonObject templ = templates->byId.value(templateId);
        const qint64 type = call.integer(QStringLiteral("type"), 3);
        QString date, content;
        if (auto refused = call.boundedText(QStringLiteral("date"), 20, date))
            return refused;
        if (auto refused = call.boundedText(QStringLiteral("content"), kMaxText, content))
            return refused;
        // Only type 1 has rows. For the other types the list in the call is ignored and an empty
        // one stored, so changing a lab sheet to another type drops its values.
        QJsonArray items;
        if (type == 1) {
            QString error;
            const auto read = readItems(templ, call.body.value(QStringLiteral("list")).toArray(), &error);
            if (!read)
                return fail(Result::BadRequest, error);
            items = *read;
        }
        // All refusals lie above this point. Each of the six fields is written on every call, so a
        // modify carries over nothing from the earlier version of the record.
        record.insert(QStringLiteral("template_id"), QString::number(templateId));
        // 1 and 2 are kept and any other number is stored as 3, so a 7 becomes 3, the same as a
        // call without a type.
        record.insert(QStringLiteral("type"), type == 1 || type == 2 ? type : 3);
        record.insert(QStringLiteral("check_time"), date);
        record.insert(QStringLiteral("content"), content);
        record.insert(QStringLiteral("items"), items);
        record.insert(QStringLiteral("picture"), uploadedPicture(call));
        return std::nullopt;
    });
}

// Discomfort records: a date, body parts with the symptoms felt there, a detail and at most
// one picture. The body parts and their symptoms are the hospital's list.
struct BodyParts {
    QJsonArray parts;                    // {id, name} as the app lists them
    QHash<qint64, QJsonObject> byId;     // with their "symptoms"
};

// As with the check templates, the listing gets only id and name, while byId keeps the whole
// entry, whose "symptoms" are served separately and whose name is copied into records.
BodyParts loadBodyParts(const QJsonObject& fixture)
{
    BodyParts b;
    for (const QJsonValue& v : fixture.value(QStringLiteral("list")).toArray()) {
        const QJsonObject o = v.toObject();
        b.byId.insert(integerOf(o.value(QStringLiteral("id"))), o);
        b.parts.append(QJsonObject{{QStringLiteral("id"), o.value(QStringLiteral("id"))}, {QStringLiteral("name"), o.value(QStringLiteral("name"))}});
    }
    return b;
}

// The key is spelled "sympton" in requests, stored bodies and replies alike, so it can only be
// changed in all of them together.
QJsonObject discomfortSummary(const QJsonObject& record)
{
    QStringList symptoms;
    for (const QJsonValue& v : record.value(QStringLiteral("parts")).toArray())
        symptoms << v.toObject().value(QStringLiteral("sympton")).toString();
    // A part may be stored without symptoms; dropping the empty texts keeps stray commas out of
    // the line, so "cough", "" and "fever" give "cough,fever".
    symptoms.removeAll(QString());
    return QJsonObject{{QStringLiteral("id"), record.value(QStringLiteral("id"))},
                       {QStringLiteral("sympton"), symptoms.join(QLatin1Char(','))},
                       {QStringLiteral("time"), record.value(QStringLiteral("time"))},
                       {QStringLiteral("is_picture"), record.value(QStringLiteral("picture")).toString().isEmpty() ? 0 : 1}};
}

// The stored "body_id" goes out as "id", the key readBodyParts takes it back under. The part's
// name comes from the record itself, so it stays as it was when saved even if the hospital's list
// changes. The reply does not contain the record's id.
QJsonObject discomfortDetail(const QJsonObject& record)
{
    QJsonArray parts;
    for (const QJsonValue& v : record.value(QStringLiteral("parts")).toArray()) {
        const QJsonObject part = v.toObject();
        parts.append(QJsonObject{{QStringLiteral("id"), part.value(QStringLiteral("body_id"))},
                                 {QStringLiteral("body_name"), part.value(QStringLiteral("body_name"))},
                                 {QStringLiteral("sympton"), part.value(QStringLiteral("sympton"))}});
    }
    const QString picture = record.value(QStringLiteral("picture")).toString();
    return QJsonObject{{QStringLiteral("model"), QJsonObject{{QStringLiteral("time"), record.value(QStringLiteral("time"))},
                                                             {QStringLiteral("detail"), record.value(QStringLiteral("detail"))}}},
                       {QStringLiteral("sympton_list"), parts},
                       {QStringLiteral("picture_list"), picture.isEmpty() ? QJsonArray() : QJsonArray{picture}}};
}

// The text's items as stored: each a known body part, named once (a later item replaces the
// symptoms of an earlier one for the same part).
std::optional<QJsonArray> readBodyParts(const BodyParts& known, const QJsonArray& items, QString* error)
{
    constexpr qsizetype kMaxParts = 50;
    // The items are counted before repeated parts are merged, so 51 items are refused even if they
    // all name the same part.
    if (items.size() > kMaxParts) {
        *error = QStringLiteral("症状部位过多");
        return std::nullopt;
    }
    QJsonArray stored;
    QHash<qint64, qsizetype> at;
    for (const QJsonValue& v : items) {
        const QJsonObject item = v.toObject();
        const std::optional<qint64> id = idOf(item.value(QStringLiteral("id")));
        if (!id || !known.byId.contains(*id)) {
            *error = QStringLiteral("症状部位不存在");
            return std::nullopt;
        }
        const QString symptoms = textOf(item.value(QStringLiteral("sympton")));
        // 500 characters pass and 501 do not. An empty text is accepted, which leaves a part
        // without symptoms.
        if (symptoms.size() > 500) {
            *error = QStringLiteral("症状过长");
            return std::nullopt;
        }
        const QJsonObject part{{QStringLiteral("body_id"), QString::number(*id)},
                               {QStringLiteral("body_name"), known.byId.value(*id).value(QStringLiteral("name"))},
                               {QStringLiteral("sympton"), symptoms}};
        // `at` maps a part's id to its index in `stored`. For the parts 3, 7, 3 the third item
        // overwrites index 0, giving two entries: 3 with its later symptoms, then 7.
        if (at.contains(*id)) {
            stored.replace(at.value(*id), part);
        } else {
            // The size has to be read before the append, while it still equals the index the new
            // entry will get.
            at.insert(*id, stored.size());
            stored.append(part);
        }
    }
    return stored;
}

void registerDiscomfortRecords(ApiRegistry& registry, const std::shared_ptr<RecordState>& state,
                               const std::shared_ptr<const BodyParts>& bodyParts)
{
    const QString kind = QStringLiteral("discomfort");
    registry.add(
        QStringLiteral("HT003007"), [bodyParts](const ApiCall& call, ServerContext&) { return ok(page(bodyParts->parts, call, 50000)); },
        Access::Session);

    // An unknown body part gives an empty page of symptoms, not a refusal.
    registry.add(
        QStringLiteral("HT003008"),
        [bodyParts](const ApiCall& call, ServerContext&) {
            const QJsonObject part = bodyParts->byId.value(call.integer(QStringLiteral("id"), -1));
            return ok(page(part.value(QStringLiteral("symptoms")).toArray(), call, 50000));
        },
        Access::Session);

    registry.add(
        QStringLiteral("HT003006"),
        [state, kind](const ApiCall& call, ServerContext& ctx) {
            QJsonArray rows;
            for (const QJsonValue& v : state->list(ctx, call.userId, kind, true))
                rows.append(discomfortSummary(v.toObject()));
            return ok(page(rows, call, 50000));
        },
        Access::Session);

    registerDetail(registry, state, kind, QStringLiteral("HT003009"), discomfortDetail);
    registerDelete(registry, state, kind, QStringLiteral("HT003017"));

    // Adding ("HT003003") and changing ("HT003021") come as the app's upload texts, with the picture.
    registerUploads(registry, state, kind, QStringLiteral("HT003003"), QStringLiteral("HT003021"), QStringLiteral("id"),
                    [bodyParts](const ApiCall& call, QJsonObject& record) -> std::optional<QJsonObject> {
        // Discomfort records have no template, so "id" names the record itself here, and
        // registerUploads has already used it to find the one to change.
        QString time, detail, error;
        if (auto refused = call.boundedText(QStringLiteral("time"), 20, time))
            return refused;
        if (auto refused = call.boundedText(QStringLiteral("detail"), kMaxText, detail))
            return refused;
        const auto parts = readBodyParts(*bodyParts, call.body.value(QStringLiteral("list")).toArray(), &error);
        if (!parts)
            return fail(Result::BadRequest, error);
        const QString picture = uploadedPicture(call);
        // One of the three is enough, and a body part counts even when its symptoms are empty.
        // Only what this call brings is looked at: a modify that sends none of them is refused,
        // although the stored record may have all three.
        if (parts->isEmpty() && detail.isEmpty() && picture.isEmpty())
            return fail(Result::BadRequest, QStringLiteral("症状、详情、图片至少填写其中一种"));
        record.insert(QStringLiteral("time"), time);
        record.insert(QStringLiteral("detail"), detail);
        record.insert(QStringLiteral("parts"), *parts);
        record.insert(QStringLiteral("picture"), picture);
        return std::nullopt;
    });
}

}  // namespace

// Seeds first, then registers the codes of the four kinds, which share one state object. The
// templates and body parts are read from the fixtures once, here, and the handlers keep them as
// shared constant data, so a changed fixture shows only after this has run again.
void registerRecordApi(ApiRegistry& registry, ServerContext& context)
{
    // It has no fields: the records live in the database, and a new handler can share this object
    // without keeping anything in step.
    auto state = std::make_shared<RecordState>();
    RecordState::seed(context, context.fixtures().object(QStringLiteral("records")));

    registerKind(registry, state, QStringLiteral("history"), kHistoryFields, QStringLiteral("name"), QStringLiteral("请填写名称"),
                 QStringLiteral("HT003004"),
                 QStringLiteral("HT003001"), QStringLiteral("HT003019"), QStringLiteral("HT003015"));
    registerCheckRecords(registry, state,
                         std::make_shared<const CheckTemplates>(loadTemplates(context.fixtures().object(QStringLiteral("check_templates")))));
    registerDiscomfortRecords(registry, state,
                              std::make_shared<const BodyParts>(loadBodyParts(context.fixtures().object(QStringLiteral("discomfort_body_parts")))));
    registerKind(registry, state, QStringLiteral("medication"), kMedicationFields, QStringLiteral("drug_name"),
                 QStringLiteral("请输入药物名称"), QStringLiteral("HT003005"),
                 QStringLiteral("HT003002"), QStringLiteral("HT003020"), QStringLiteral("HT003016"));
}

}  // namespace lanyi::server
