// My doctor: pairing with doctors and doctor teams (by invitation code or by an application,
// which the sample doctors accept once the review time has passed), the chat with a paired
// doctor or team, and the treatment records the doctors send. Each patient starts from the
// sample in data/mydoctor.json; what a patient changes is kept in a state file of that
// patient's own.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>
#include <variant>

namespace lanyi::server {
namespace {

constexpr qsizetype MaxChatItems = 500;       // per conversation; the oldest go first
constexpr qsizetype MaxMessageLength = 500;   // what the chat screen lets a patient type
constexpr int PairingUnknown = 671;
constexpr int NotPaired = 672;
constexpr int CodeUnknown = 673;
constexpr int AlreadyPaired = 674;

const QString Paired = QStringLiteral("1");
const QString UnderReview = QStringLiteral("0");
const QString Refused = QStringLiteral("2");

// 1: a single doctor; every other value the app may send names a team.
int kindOf(qint64 type) { return type == 1 ? 1 : 2; }
QString keyOf(int kind, qint64 id) { return QStringLiteral("%1-%2").arg(kind).arg(id); }

struct Target {
    qint64 id = 0;
    int kind = 1;
    QString name, department, barcode;
    bool invites = false;  // listed among the doctors who invite patients
};

struct Staff {
    QString name, photo;
};

// What one patient has: the sample until the patient changes something.
struct Patient {
    // {"id","type","status","is_read","reason"?,"applied_at"? (seconds since the epoch)}, in the order made
    QJsonArray pairings;
    QSet<QString> chats;      // "<kind>-<id>" of the conversations that changed (rows of their own)
    QJsonArray read;          // "<type>-<content_id>" of the records opened
    QJsonArray lookedUp;      // "<kind>-<id>" of the targets whose code the patient typed
};

QString compact(const QJsonArray& a) { return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)); }
QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }
QJsonArray arrayOf(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).array(); }

qsizetype pairingAt(const QJsonArray& pairings, int kind, qint64 id)
{
    for (qsizetype i = 0; i < pairings.size(); ++i) {
        const QJsonObject p = pairings.at(i).toObject();
        if (integerOf(p.value(QStringLiteral("id")), -1) == id && kindOf(integerOf(p.value(QStringLiteral("type")))) == kind)
            return i;
    }
    return -1;
}

// An address under www/ (or of an upload) as the client reached us.
QString served(const QString& address, const QString& baseUrl)
{
    return address.isEmpty() || address.startsWith(QLatin1String("http")) ? address : baseUrl + QLatin1Char('/') + address;
}

struct MyDoctorData {
    QList<Target> targets;
    QHash<qint64, Staff> staff;
    QJsonArray pairings;
    QHash<QString, QJsonArray> chats;
    QJsonArray records;  // newest first, each with its "content"

    // A doctor of the hospital keeps his name and department here, and speaks in the chats
    // with his own portrait; the teams' other staff come from the sample.
    void load(const Fixtures& fixtures, const Hospital& hospital)
    {
        const QJsonObject o = fixtures.object(QStringLiteral("mydoctor"));
        for (const QJsonValue v : o.value(QStringLiteral("targets")).toArray()) {
            const QJsonObject e = v.toObject();
            const Target t{integerOf(e.value(QStringLiteral("id"))), kindOf(integerOf(e.value(QStringLiteral("type")))),
                           e.value(QStringLiteral("name")).toString(), e.value(QStringLiteral("department")).toString(),
                           e.value(QStringLiteral("barcode")).toString(), e.value(QStringLiteral("invites")).toBool()};
            const Doctor* d = t.kind == 1 ? hospital.doctor(t.id) : nullptr;
            const Department* dept = d ? hospital.department(d->deptId) : nullptr;
            if (d && (d->name != t.name || !dept || dept->name != t.department))
                throw FixtureError(("mydoctor: " + t.name + " differs from doctors.json").toStdString());
            targets.append(t);
        }
        for (const Doctor& d : hospital.doctors())
            staff.insert(d.id, Staff{d.name, d.photo});
        for (const QJsonValue v : o.value(QStringLiteral("staff")).toArray()) {
            const QJsonObject s = v.toObject();
            const QString role = s.value(QStringLiteral("role")).toString();
            QString name = s.value(QStringLiteral("name")).toString();
            if (!role.isEmpty())
                name += QStringLiteral("（%1）").arg(role);
            const qint64 id = integerOf(s.value(QStringLiteral("id")));
            if (staff.contains(id))
                throw FixtureError(("mydoctor: staff " + name + " has the id of a doctor").toStdString());
            staff.insert(id, Staff{name, s.value(QStringLiteral("photo")).toString()});
        }
        pairings = o.value(QStringLiteral("pairings")).toArray();
        const QJsonObject c = o.value(QStringLiteral("chats")).toObject();
        for (auto it = c.begin(); it != c.end(); ++it)
            chats.insert(it.key(), it.value().toArray());
        const QJsonArray seeded = o.value(QStringLiteral("records")).toArray();
        QList<QJsonValue> sorted(seeded.begin(), seeded.end());
        std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonValue& a, const QJsonValue& b) {
            return a.toObject().value(QStringLiteral("create_time")).toString() > b.toObject().value(QStringLiteral("create_time")).toString();
        });
        for (const QJsonValue& r : sorted)
            records.append(r);
    }

    const Target* target(int kind, qint64 id) const
    {
        for (const Target& t : targets)
            if (t.kind == kind && t.id == id)
                return &t;
        return nullptr;
    }
    const Target* byCode(const QString& code) const
    {
        for (const Target& t : targets)
            if (!code.isEmpty() && t.barcode.compare(code, Qt::CaseInsensitive) == 0)
                return &t;
        return nullptr;
    }

    // The patient's own state, with the applications whose review time has passed accepted.
    // The acceptance follows from the time alone: it is stored with the next change.
    // Calls that only read pass `keep` false (the acceptance is then kept by the next look
    // of a writing call).
    Patient patient(ServerContext& ctx, const QString& userId, bool keep = true) const
    {
        Patient p = loaded(ctx, userId);
        if (review(p, ctx.options().reviewSeconds) && keep)
            store(ctx, userId, p);
        return p;
    }

    // The sample doctors accept every application; there is no timer, the time is looked at
    // whenever the pairings are read.
    static bool review(Patient& p, qint64 reviewSeconds)
    {
        if (reviewSeconds < 0)
            return false;
        bool accepted = false;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (qsizetype i = 0; i < p.pairings.size(); ++i) {
            QJsonObject e = p.pairings.at(i).toObject();
            if (textOf(e.value(QStringLiteral("status"))) != UnderReview
                || now - integerOf(e.value(QStringLiteral("applied_at"))) < reviewSeconds)
                continue;
            e.insert(QStringLiteral("status"), Paired);
            e.remove(QStringLiteral("applied_at"));
            p.pairings.replace(i, e);
            accepted = true;
        }
        return accepted;
    }

    // Stored, else the sample. Stored values are checked one by one.
    Patient loaded(ServerContext& ctx, const QString& userId) const
    {
        Patient p;
        Sql row(ctx.db(), QStringLiteral("SELECT pairings, read, looked_up FROM mydoctor_patients WHERE user_id = ?"), {userId});
        if (!row.next()) {
            p.pairings = pairings;
            return p;
        }
        for (const QJsonValue v : arrayOf(row.text(0))) {
            const QJsonObject e = v.toObject();
            const QString status = textOf(e.value(QStringLiteral("status")));
            if (target(kindOf(integerOf(e.value(QStringLiteral("type")))), integerOf(e.value(QStringLiteral("id")), -1))
                && (status == Paired || status == UnderReview || status == Refused))
                p.pairings.append(e);
        }
        p.read = arrayOf(row.text(1));
        p.lookedUp = arrayOf(row.text(2));
        Sql chatRows(ctx.db(), QStringLiteral("SELECT chat FROM chats WHERE user_id = ?"), {userId});
        while (chatRows.next())
            p.chats.insert(chatRows.text(0));
        return p;
    }

    static void store(ServerContext& ctx, const QString& userId, const Patient& p)
    {
        Sql(ctx.db(),
            QStringLiteral("INSERT INTO mydoctor_patients(user_id, pairings, read, looked_up) VALUES (?, ?, ?, ?) "
                           "ON CONFLICT(user_id) DO UPDATE SET pairings = excluded.pairings, read = excluded.read, looked_up = excluded.looked_up"),
            {userId, compact(p.pairings), compact(p.read), compact(p.lookedUp)});
    }

    static QJsonObject saved(ServerContext& ctx, const QString& userId, const Patient& p, QJsonObject reply = {})
    {
        store(ctx, userId, p);
        return ok(reply);
    }

    QJsonArray chat(ServerContext& ctx, const QString& userId, const Patient& p, const QString& key) const
    {
        if (!p.chats.contains(key))
            return chats.value(key);
        QJsonArray items;
        Sql q(ctx.db(), QStringLiteral("SELECT body FROM chat_items WHERE user_id = ? AND chat = ? ORDER BY id"), {userId, key});
        while (q.next())
            items.append(QJsonDocument::fromJson(q.text(0).toUtf8()).object());
        return items;
    }

    // One more item in a conversation: the sample's items become rows of the patient's own
    // the first time, then each message is one row; the oldest go beyond the cap.
    void append(ServerContext& ctx, const QString& userId, Patient& p, const QString& key, const QJsonObject& item) const
    {
        store(ctx, userId, p);
        if (!p.chats.contains(key)) {
            Sql(ctx.db(), QStringLiteral("INSERT INTO chats(user_id, chat) VALUES (?, ?)"), {userId, key});
            for (const QJsonValue v : chats.value(key))
                Sql(ctx.db(), QStringLiteral("INSERT INTO chat_items(user_id, chat, body) VALUES (?, ?, ?)"), {userId, key, compact(v.toObject())});
            p.chats.insert(key);
        }
        Sql(ctx.db(), QStringLiteral("INSERT INTO chat_items(user_id, chat, body) VALUES (?, ?, ?)"), {userId, key, compact(item)});
        Sql(ctx.db(),
            QStringLiteral("DELETE FROM chat_items WHERE id IN (SELECT id FROM chat_items WHERE user_id = ? AND chat = ? "
                           "ORDER BY id DESC LIMIT -1 OFFSET ?)"),
            {userId, key, MaxChatItems});
    }

    // One item as the chat shows it: the sender's name and photo filled in, addresses absolute.
    QJsonObject shown(const QJsonObject& item, const QString& patientName, const QString& baseUrl) const
    {
        const bool mine = item.value(QStringLiteral("is_me")).toBool();
        const Staff sender = staff.value(integerOf(item.value(QStringLiteral("sender")), -1));
        const QString kind = textOf(item.value(QStringLiteral("msg_type")));
        const QString content = textOf(item.value(QStringLiteral("content")));
        return QJsonObject{{QStringLiteral("msg_type"), kind},
                           {QStringLiteral("is_me"), mine},
                           {QStringLiteral("sender_name"), mine ? patientName : sender.name},
                           {QStringLiteral("sender_photo"), mine ? QString() : served(sender.photo, baseUrl)},
                           {QStringLiteral("content"), kind == QLatin1String("1") ? content : served(content, baseUrl)},
                           {QStringLiteral("voice_time"), textOf(item.value(QStringLiteral("voice_time")))},
                           {QStringLiteral("date"), textOf(item.value(QStringLiteral("date")))}};
    }
};

// The index of the caller's pairing that may chat, or the reply refusing it.
std::variant<qsizetype, QJsonObject> chatPairing(const Patient& p, int kind, std::optional<qint64> id)
{
    const qsizetype at = id ? pairingAt(p.pairings, kind, *id) : -1;
    const QString status = at < 0 ? QString() : textOf(p.pairings.at(at).toObject().value(QStringLiteral("status")));
    if (status == Paired)
        return at;
    if (status == UnderReview)
        return fail(NotPaired, QStringLiteral("结对申请正在审核，医生同意后才能交流"));
    if (status == Refused)
        return fail(NotPaired, QStringLiteral("医生已拒绝结对，无法交流"));
    return fail(NotPaired, QStringLiteral("您尚未与该医生结对"));
}

// The chat items of a page counted from the end: page 1 holds the newest, still oldest first.
QJsonObject pageFromEnd(const QJsonArray& all, const ApiCall& call)
{
    const PageRange range = pageRange(call, 20);
    const qint64 size = range.size;
    const qint64 total = all.size();
    const qint64 end = total - range.first();
    QJsonArray slice;
    for (qint64 i = std::max<qint64>(0, end - size); i < end; ++i)
        slice.append(all.at(i));
    return QJsonObject{{QStringLiteral("list"), slice},
                       {QStringLiteral("page_count"), static_cast<int>(std::max<qint64>(1, (total + size - 1) / size))}};
}

}  // namespace

void registerMyDoctorApi(ApiRegistry& registry, ServerContext& context)
{
    auto data = std::make_shared<MyDoctorData>();
    data->load(context.fixtures(), context.hospital());

    registry.add(
        QStringLiteral("HT001006"),
        [data](const ApiCall& call, ServerContext& ctx) {
            QJsonArray list;
            for (const QJsonValue v : data->patient(ctx, call.userId).pairings) {
                const QJsonObject e = v.toObject();
                const int kind = kindOf(integerOf(e.value(QStringLiteral("type"))));
                const Target* t = data->target(kind, integerOf(e.value(QStringLiteral("id")), -1));
                if (!t)
                    continue;
                list.append(QJsonObject{{QStringLiteral("id"), t->id},
                                        {QStringLiteral("name"), t->name},
                                        {QStringLiteral("type"), kind},
                                        {QStringLiteral("status"), textOf(e.value(QStringLiteral("status")))},
                                        {QStringLiteral("is_read"), integerOf(e.value(QStringLiteral("is_read"))) == 1 ? 1 : 0}});
            }
            return ok(page(list, call, 10000));
        },
        Access::Session);

    // Cancelling: "type" "3" drops a refused entry, any other names the entry's kind.
    registry.add(
        QStringLiteral("HT001007"),
        [data](const ApiCall& call, ServerContext& ctx) {
            Patient p = data->patient(ctx, call.userId);
            const std::optional<qint64> id = call.id(QStringLiteral("id"));
            const bool refusedOnly = call.text(QStringLiteral("type")).trimmed() == QLatin1String("3");
            qsizetype at = -1;
            for (qsizetype i = 0; id && at < 0 && i < p.pairings.size(); ++i) {
                const QJsonObject e = p.pairings.at(i).toObject();
                const bool match = integerOf(e.value(QStringLiteral("id")), -1) == *id
                    && (refusedOnly ? textOf(e.value(QStringLiteral("status"))) == Refused
                                    : kindOf(integerOf(e.value(QStringLiteral("type")))) == kindOf(call.integer(QStringLiteral("type"))));
                if (match)
                    at = i;
            }
            if (at < 0)
                return fail(PairingUnknown, QStringLiteral("未找到该结对"));
            p.pairings.removeAt(at);
            return MyDoctorData::saved(ctx, call.userId, p);
        },
        Access::Session);

    registry.add(
        QStringLiteral("HT001009"),
        [data](const ApiCall& call, ServerContext&) {
            const QString key = call.text(QStringLiteral("key")).trimmed();
            QJsonArray list;
            for (const Target& t : std::as_const(data->targets)) {
                if (t.invites && (key.isEmpty() || t.name.contains(key) || t.department.contains(key)))
                    list.append(QJsonObject{{QStringLiteral("name"), t.name},
                                            {QStringLiteral("department"), t.department},
                                            {QStringLiteral("barcode"), t.barcode}});
            }
            return ok(page(list, call, 10000));
        },
        Access::Session);

    // A code alone looks its doctor up; with a reason it applies to pair (the doctor decides).
    registry.add(
        QStringLiteral("HT001001"),
        [data](const ApiCall& call, ServerContext& ctx) {
            const Target* t = data->byCode(call.text(QStringLiteral("invitation_code")).trimmed());
            if (!t)
                return fail(CodeUnknown, QStringLiteral("邀请码无效，请核对后重新输入"));
            Patient p = data->patient(ctx, call.userId);
            const QString key = keyOf(t->kind, t->id);
            if (!call.body.contains(QStringLiteral("reason"))) {
                if (!p.lookedUp.contains(key))
                    p.lookedUp.append(key);
                return MyDoctorData::saved(ctx, call.userId, p,
                                   QJsonObject{{QStringLiteral("name"), t->name}, {QStringLiteral("type"), t->kind}, {QStringLiteral("id"), t->id}});
            }
            QString reason;
            if (auto refused = call.boundedText(QStringLiteral("reason"), MaxStoredText, reason))
                return *refused;
            if (reason.isEmpty())
                return fail(Result::BadRequest, QStringLiteral("请输入申请理由"));
            const qsizetype at = pairingAt(p.pairings, t->kind, t->id);
            QJsonObject entry = at < 0 ? QJsonObject{{QStringLiteral("id"), t->id}, {QStringLiteral("type"), t->kind}, {QStringLiteral("is_read"), 0}}
                                       : p.pairings.at(at).toObject();
            const QString status = textOf(entry.value(QStringLiteral("status")));
            if (status == Paired)
                return fail(AlreadyPaired, QStringLiteral("您已与%1结对，无需重复申请").arg(t->name));
            // Asking again while under review does not start the review anew.
            if (status != UnderReview)
                entry.insert(QStringLiteral("applied_at"), QDateTime::currentSecsSinceEpoch());
            entry.insert(QStringLiteral("status"), UnderReview);
            entry.insert(QStringLiteral("reason"), reason);
            if (at < 0)
                p.pairings.append(entry);
            else
                p.pairings.replace(at, entry);
            return MyDoctorData::saved(ctx, call.userId, p, QJsonObject{{QStringLiteral("M"), QStringLiteral("申请已提交，请等待医生审核。")}});
        },
        Access::Session);

    // Confirming the doctor of a code pairs at once; only a target whose code this patient
    // typed can be confirmed, so an id alone pairs with no one.
    registry.add(
        QStringLiteral("HT001002"),
        [data](const ApiCall& call, ServerContext& ctx) {
            const std::optional<qint64> id = call.id(QStringLiteral("id"));
            const int kind = kindOf(call.integer(QStringLiteral("type")));
            const Target* t = id ? data->target(kind, *id) : nullptr;
            if (!t)
                return fail(PairingUnknown, QStringLiteral("未找到该医生"));
            Patient p = data->patient(ctx, call.userId);
            const QString key = keyOf(kind, *id);
            if (!p.lookedUp.contains(key))
                return fail(CodeUnknown, QStringLiteral("请先输入该医生的邀请码"));
            for (qsizetype i = p.lookedUp.size() - 1; i >= 0; --i)
                if (p.lookedUp.at(i) == key)
                    p.lookedUp.removeAt(i);
            const qsizetype at = pairingAt(p.pairings, kind, *id);
            QJsonObject entry = at < 0 ? QJsonObject{{QStringLiteral("id"), *id}, {QStringLiteral("type"), kind}, {QStringLiteral("is_read"), 0}}
                                       : p.pairings.at(at).toObject();
            entry.insert(QStringLiteral("status"), Paired);
            entry.remove(QStringLiteral("applied_at"));
            if (at < 0)
                p.pairings.append(entry);
            else
                p.pairings.replace(at, entry);
            return MyDoctorData::saved(ctx, call.userId, p);
        },
        Access::Session);

    // The history of a doctor ("id") or a team ("team_id"); reading it clears the tile's dot.
    const auto history = [data](int kind, const QString& idKey) {
        return [data, kind, idKey](const ApiCall& call, ServerContext& ctx) {
            Patient p = data->patient(ctx, call.userId);
            const auto pairing = chatPairing(p, kind, call.id(idKey));
            if (const QJsonObject* refused = std::get_if<QJsonObject>(&pairing))
                return *refused;
            const qsizetype at = std::get<qsizetype>(pairing);
            const std::optional<User> user = ctx.accounts().byId(call.userId);
            const QString name = user ? user->profile.value(QStringLiteral("name")).toString() : QString();
            const QJsonObject shownPage = pageFromEnd(data->chat(ctx, call.userId, p, keyOf(kind, *call.id(idKey))), call);
            QJsonArray list;
            for (const QJsonValue v : shownPage.value(QStringLiteral("list")).toArray())
                list.append(data->shown(v.toObject(), name, call.baseUrl));
            const QJsonObject reply{{QStringLiteral("list"), list}, {QStringLiteral("page_count"), shownPage.value(QStringLiteral("page_count"))}};
            QJsonObject entry = p.pairings.at(at).toObject();
            if (integerOf(entry.value(QStringLiteral("is_read"))) == 0)
                return ok(reply);
            entry.insert(QStringLiteral("is_read"), 0);
            p.pairings.replace(at, entry);
            return MyDoctorData::saved(ctx, call.userId, p, reply);
        };
    };
    registry.add(QStringLiteral("HT001005"), history(1, QStringLiteral("id")), Access::Session);
    registry.add(QStringLiteral("HT001008"), history(2, QStringLiteral("team_id")), Access::Session);

    // A message to a doctor or team: text from the form, a picture from the upload (its
    // address becomes the content). Uploads arrive on this same code.
    registry.add(
        QStringLiteral("HT001004"),
        [data](const ApiCall& call, ServerContext& ctx) {
            Patient p = data->patient(ctx, call.userId);
            const int kind = kindOf(call.integer(QStringLiteral("type")));
            const auto pairing = chatPairing(p, kind, call.id(QStringLiteral("id")));
            if (const QJsonObject* refused = std::get_if<QJsonObject>(&pairing))
                return *refused;
            const QString msgType = call.text(QStringLiteral("msg_type"));
            QString content;
            if (msgType == QLatin1String("1")) {
                if (auto refused = call.boundedText(QStringLiteral("content"), MaxMessageLength, content))
                    return *refused;
                if (content.trimmed().isEmpty())
                    return fail(Result::BadRequest, QStringLiteral("不能发送空内容"));
            } else if (msgType == QLatin1String("2")) {
                if (call.attachments.empty())
                    return fail(Result::BadRequest, QStringLiteral("请选择图片"));
                // Kept relative, so the address follows the server to another host or port.
                content = call.attachments.front().url.mid(call.baseUrl.size() + 1);
            } else {
                return fail(Result::BadRequest, QStringLiteral("不支持的消息类型"));
            }
            const QString key = keyOf(kind, *call.id(QStringLiteral("id")));
            data->append(ctx, call.userId, p, key,
                         QJsonObject{{QStringLiteral("is_me"), true},
                                     {QStringLiteral("msg_type"), msgType},
                                     {QStringLiteral("content"), content},
                                     {QStringLiteral("date"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))}});
            return ok();
        },
        Access::Upload);

    registry.add(
        QStringLiteral("HT001010"),
        [data](const ApiCall& call, ServerContext& ctx) {
            const Patient p = data->patient(ctx, call.userId, false);
            QJsonArray arr;
            for (const QJsonValue v : std::as_const(data->records)) {
                QJsonObject r = v.toObject();
                r.remove(QStringLiteral("content"));
                const QString key = keyOf(r.value(QStringLiteral("type")).toInt(), integerOf(r.value(QStringLiteral("content_id"))));
                if (p.read.contains(key))
                    r.insert(QStringLiteral("is_read"), 0);
                arr.append(r);
            }
            QJsonObject reply = page(arr, call, 10000);
            reply.insert(QStringLiteral("arr"), reply.take(QStringLiteral("list")));
            return ok(reply);
        },
        Access::Session);

    // The text of an education item, reminder or message; opening it marks the record read.
    registry.add(
        QStringLiteral("HT001011"),
        [data](const ApiCall& call, ServerContext& ctx) {
            const qint64 type = call.integer(QStringLiteral("type"), -1);
            const std::optional<qint64> contentId = call.id(QStringLiteral("content_id"));
            for (const QJsonValue v : std::as_const(data->records)) {
                const QJsonObject r = v.toObject();
                if (!contentId || r.value(QStringLiteral("type")).toInt() != type || integerOf(r.value(QStringLiteral("content_id"))) != *contentId)
                    continue;
                const QJsonObject reply{{QStringLiteral("content"), r.value(QStringLiteral("content")).toString()}};
                Patient p = data->patient(ctx, call.userId);
                const QString key = keyOf(static_cast<int>(type), *contentId);
                if (p.read.contains(key))
                    return ok(reply);
                p.read.append(key);
                return MyDoctorData::saved(ctx, call.userId, p, reply);
            }
            return fail(Result::RecordUnknown, QStringLiteral("未找到该记录"));
        },
        Access::Session);
    // The tiles keep the acceptances they show.
    registry.markWriting({QStringLiteral("HT001006"), QStringLiteral("HT001001"), QStringLiteral("HT001002"), QStringLiteral("HT001004"), QStringLiteral("HT001005"),
                          QStringLiteral("HT001007"), QStringLiteral("HT001008"), QStringLiteral("HT001011")});
}

}  // namespace lanyi::server
