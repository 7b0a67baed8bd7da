// Expert online: the departments and doctors who answer questions, their comments and answered
// questions, asking a question (with uploaded pictures) and the patient's question records.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace lanyi::server {
namespace {

// Three limits share this number. A patient's questions and a doctor's rating comments are trimmed
// from the oldest, while a question's thread refuses new messages once it is full.
constexpr int MaxQuestionsKept = 2000;
// Compared with QString::size(), so it counts UTF-16 units: a character outside the basic plane,
// such as most emoji, counts as two. It bounds questions, thread messages and rating comments
// alike.
constexpr int MaxQuestionLength = 500;
// The thread reply has exactly three picture slots, pic1 to pic3, so raising this alone would
// store pictures that are never sent back.
constexpr int MaxPictures = 3;
// A picture address is one of our upload addresses, well under this.
constexpr qsizetype MaxAddress = 1000;
// Also the reply when the question exists but its status does not allow the action, such as a
// message to a closed question or a second rating.
constexpr int QuestionUnknown = 657;  // the reply code of a question that is not there (or not yours)

QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// The fixture of the family, read-only after loading; the patients' questions, their
// threads and the comments of their ratings are rows of the database.
struct ConsultData {
    // Ids of the departments that take part. A doctor of any other department is unknown to this
    // family, even if the hospital lists him.
    QSet<int> departments;
    // The app addresses a doctor by user id, which is this base plus the doctor id: with 200000,
    // doctor 15 is 200015.
    int userIdBase = 200000;
    // Used for a doctor without an entry in experts, or whose entry has no numeric score.
    double defaultScore = 3.5;
    QHash<int, QJsonObject> experts;  // doctor id → score, question_point, comments
    QJsonArray defaultComments;
    QJsonArray answered;
    QHash<qint64, QJsonArray> answeredThreads;  // answered question id → its messages

    // Missing keys leave empty containers or the defaults. Of two experts with the same doctor_id
    // the later one wins, because QHash::insert replaces.
    void load(const Fixtures& fixtures)
    {
        const QJsonObject o = fixtures.object(QStringLiteral("consult"));
        for (const QJsonValue v : o.value(QStringLiteral("departments")).toArray())
            departments.insert(v.toInt());
        userIdBase = o.value(QStringLiteral("user_id_base")).toInt(200000);
        defaultScore = o.value(QStringLiteral("default_score")).toDouble(3.5);
        for (const QJsonValue v : o.value(QStringLiteral("experts")).toArray())
            experts.insert(v.toObject().value(QStringLiteral("doctor_id")).toInt(), v.toObject());
        defaultComments = o.value(QStringLiteral("default_comments")).toArray();
        answered = o.value(QStringLiteral("answered")).toArray();
        // JSON object keys are text, so the question ids are turned back into numbers here to
        // allow lookup by the id of a request.
        const QJsonObject t = o.value(QStringLiteral("threads")).toObject();
        for (auto it = t.begin(); it != t.end(); ++it)
            answeredThreads.insert(it.key().toLongLong(), it.value().toArray());
    }

    // The sample patients' questions and their threads, into a database that has never had
    // them (a state folder of before keeps its own).
    static void seed(ServerContext& ctx, const QJsonObject& fixture)
    {
        // The marker row and the sample questions belong to one transaction, so the marker is not
        // committed without the questions it stands for.
        Transaction t(ctx.db(), true);
        // The insert changes one row the first time and none when the marker is already there.
        // That count decides whether to seed, so questions that patients have changed since are
        // not overwritten at the next start.
        if (Sql(ctx.db(), QStringLiteral("INSERT OR IGNORE INTO counters(name, value) VALUES ('consult_seeded', 1)")).changed() == 0)
            return;
        const QJsonObject threads = fixture.value(QStringLiteral("threads")).toObject();
        for (const QJsonValue v : fixture.value(QStringLiteral("questions")).toArray())
            insertQuestion(ctx, v.toObject(), threads.value(textOf(v.toObject().value(QStringLiteral("id")))).toArray());
        if (!t.commit())
            throw DatabaseError("cannot seed the questions");
    }

    // The question is taken by value because its id is removed before storing: the id lives in the
    // column alone, and question() puts it back on reading.
    static void insertQuestion(ServerContext& ctx, QJsonObject q, const QJsonArray& thread)
    {
        const qint64 id = integerOf(q.take(QStringLiteral("id")), -1);
        const QString userId = textOf(q.value(QStringLiteral("user_id")));
        // A missing id has become -1 by now, so such an entry is skipped together with its thread.
        if (id <= 0)
            return;
        Sql(ctx.db(), QStringLiteral("INSERT OR REPLACE INTO questions(id, user_id, body) VALUES (?, ?, ?)"), {id, userId, compact(q)});
        // The array order becomes the order of the message ids, which the thread request later
        // sorts by.
        for (const QJsonValue m : thread)
            Sql(ctx.db(), QStringLiteral("INSERT INTO messages(question_id, body) VALUES (?, ?)"), {id, compact(m.toObject())});
    }

    // A question of the database with its id, or nothing.
    static std::optional<QJsonObject> question(ServerContext& ctx, qint64 id)
    {
        // The id is added after parsing, so a stored row always gives a non-empty object. Callers
        // can therefore tell "no row" from "empty body".
        Sql q(ctx.db(), QStringLiteral("SELECT body FROM questions WHERE id = ?"), {id});
        if (!q.next())
            return std::nullopt;
        QJsonObject o = QJsonDocument::fromJson(q.text(0).toUtf8()).object();
        o.insert(QStringLiteral("id"), id);
        return o;
    }
    // Replaces the whole body, so the caller must pass the complete object obtained from
    // question() or a full row, not a reduced copy: a field left out is lost. The user_id column
    // is not touched, and an id without a row changes nothing.
    static void update(ServerContext& ctx, QJsonObject q)
    {
        const qint64 id = integerOf(q.take(QStringLiteral("id")));
        Sql(ctx.db(), QStringLiteral("UPDATE questions SET body = ? WHERE id = ?"), {compact(q), id});
    }

    qint64 userIdOf(const Doctor& d) const { return userIdBase + d.id; }
    // The reverse of userIdOf(). Null covers an id below the base, one far too large, an unknown
    // doctor and a doctor outside the participating departments; handlers answer all four alike. A
    // request without an id passes -1, which falls below the usual base.
    const Doctor* byUserId(const Hospital& h, qint64 userId) const
    {
        // Both sides at 64 bits: an id beyond int must not wrap onto a known doctor.
        if (userId < userIdBase || userId > std::numeric_limits<qint64>::max() / 2)
            return nullptr;
        const Doctor* d = h.doctor(userId - userIdBase);
        return d && departments.contains(d->deptId) ? d : nullptr;
    }
    // A doctor without an entry yields an empty object, whose missing value turns into the
    // default, so no separate lookup check is needed.
    double score(const Doctor& d) const
    {
        return experts.value(d.id).value(QStringLiteral("score")).toDouble(defaultScore);
    }
    int point(const Doctor& d) const { return experts.value(d.id).value(QStringLiteral("question_point")).toInt(0); }
    // The ratings' comments, newest first, before the sample's.
    QJsonArray comments(ServerContext& ctx, const Doctor& d) const
    {
        // Database rows come first and the fixture's comments follow, so a new rating appears at
        // the top of the first page.
        QJsonArray list;
        Sql q(ctx.db(), QStringLiteral("SELECT body FROM comments WHERE doctor_id = ? ORDER BY id DESC"), {d.id});
        while (q.next())
            list.append(QJsonDocument::fromJson(q.text(0).toUtf8()).object());
        const auto it = experts.constFind(d.id);
        // The presence of the key decides, not its content: an expert with an empty "comments"
        // array shows no samples, while one without the key gets the default comments.
        const QJsonArray sample = it != experts.constEnd() && it->contains(QStringLiteral("comments"))
                                      ? it->value(QStringLiteral("comments")).toArray()
                                      : defaultComments;
        for (const QJsonValue v : sample)
            list.append(v);
        return list;
    }
};

// The tab a record belongs to, by its status: "-1" in progress, "2" awaiting rating, "3" ended.
QString tabOf(const QString& status)
{
    // Status and tab use overlapping numbers with different meanings: status "1" belongs to tab
    // "2", and status "2", set by rating, to tab "3". Compare a requested tab with this result,
    // never with the raw status.
    if (status == QLatin1String("00") || status == QLatin1String("01"))
        return QStringLiteral("-1");
    if (status == QLatin1String("1"))
        return QStringLiteral("2");
    return QStringLiteral("3");
}

// A stored address under www/ as the client reached us; full addresses (uploads) as they are.
QString served(const QString& address, const QString& baseUrl)
{
    // An empty address stays empty, otherwise the app would receive the bare base URL as a
    // picture. "img/a.png" becomes the base URL followed by "/img/a.png".
    if (address.isEmpty() || address.startsWith(QLatin1String("http")))
        return address;
    return baseUrl + QLatin1Char('/') + address;
}

// Scans in order and returns the first match. An empty object means not found, which the caller
// tests with isEmpty().
QJsonObject findQuestion(const QJsonArray& all, qint64 id)
{
    for (const QJsonValue v : all)
        if (integerOf(v.toObject().value(QStringLiteral("id"))) == id)
            return v.toObject();
    return {};
}

// The row shared by the doctor list and the doctor page. "introduction" holds the skill text, or
// the intro if there is none; the doctor page then replaces it with the full intro.
QJsonObject expertRow(const Doctor& d, const ConsultData& data, const Hospital& h, const QString& baseUrl)
{
    return QJsonObject{{QStringLiteral("id"), d.id},
                       {QStringLiteral("user_id"), data.userIdOf(d)},
                       {QStringLiteral("name"), d.name},
                       {QStringLiteral("position"), d.title},
                       {QStringLiteral("score"), data.score(d)},
                       {QStringLiteral("introduction"), d.skill.isEmpty() ? d.intro : d.skill},
                       {QStringLiteral("photo"), h.photoUrl(d, baseUrl)}};
}

}  // namespace

void registerConsultApi(ApiRegistry& registry, ServerContext& context)
{
    // The handlers capture this pointer by value, so the fixture data lives as long as any of
    // them. They only read it after load(), so they need no copy of their own.
    auto data = std::make_shared<ConsultData>();
    data->load(context.fixtures());
    ConsultData::seed(context, context.fixtures().object(QStringLiteral("consult")));

    registry.add(QStringLiteral("HT002001"), [data](const ApiCall& call, ServerContext& ctx) {
        QJsonArray list;
        // Another hospital's id, or none, gives a successful reply with an empty list rather than
        // an error.
        if (call.text(QStringLiteral("hospital_id")).trimmed() == ctx.hospital().hospitalId()) {
            for (const Department& d : ctx.hospital().departments()) {
                if (data->departments.contains(d.id))
                    list.append(QJsonObject{{QStringLiteral("id"), d.id}, {QStringLiteral("name"), d.name}});
            }
        }
        return ok(page(list, call, 100000));
    });

    registry.add(QStringLiteral("HT002002"), [data](const ApiCall& call, ServerContext& ctx) {
        const qint64 faculty = call.integer(QStringLiteral("faculty_id"), -1);
        QJsonArray list;
        // The range is checked before the cast because the set holds int: 4294967301 would
        // otherwise narrow to 5 and could match department 5. A missing faculty_id is -1 and gives
        // an empty list.
        if (faculty >= 0 && faculty <= std::numeric_limits<int>::max() && data->departments.contains(static_cast<int>(faculty))) {
            for (const Doctor& d : ctx.hospital().doctors()) {
                if (d.deptId == faculty)
                    list.append(expertRow(d, *data, ctx.hospital(), call.baseUrl));
            }
        }
        return ok(page(list, call, 20));
    });

    registry.add(QStringLiteral("HT002003"), [data](const ApiCall& call, ServerContext& ctx) {
        const Doctor* d = data->byUserId(ctx.hospital(), call.integer(QStringLiteral("id"), -1));
        if (!d)
            return fail(Result::DoctorUnknown, QStringLiteral("未找到该医生"));
        QJsonObject reply = page(data->comments(ctx, *d), call, 5);
        // page() delivers its rows under "list", but this reply carries them as "comments", so the
        // key is renamed and the paging fields stay as they are.
        reply.insert(QStringLiteral("comments"), reply.take(QStringLiteral("list")));
        QJsonObject doctor = expertRow(*d, *data, ctx.hospital(), call.baseUrl);
        // Overrides the skill text that expertRow() prefers, since this page shows the full
        // introduction.
        doctor.insert(QStringLiteral("introduction"), d->intro);
        reply.insert(QStringLiteral("doctor"), doctor);
        return ok(reply);
    });

    registry.add(QStringLiteral("HT002004"), [data](const ApiCall& call, ServerContext& ctx) {
        const Doctor* d = data->byUserId(ctx.hospital(), call.integer(QStringLiteral("id"), -1));
        if (!d)
            return fail(Result::DoctorUnknown, QStringLiteral("未找到该医生"));
        QJsonArray list;
        for (const QJsonValue v : data->answered) {
            // The fixture refers to doctors by doctor id, not by the user id of the request, hence
            // the comparison with the resolved doctor.
            if (v.toObject().value(QStringLiteral("doctor_id")).toInt() == d->id)
                list.append(v);
        }
        QJsonObject reply = page(list, call, 20);
        reply.insert(QStringLiteral("question_point"), data->point(*d));
        return ok(reply);
    });

    registry.add(
        QStringLiteral("HT002006"),
        [data](const ApiCall& call, ServerContext& ctx) {
            const Doctor* d = data->byUserId(ctx.hospital(), call.integer(QStringLiteral("doctor_id"), -1));
            if (!d)
                return fail(Result::DoctorUnknown, QStringLiteral("未找到该医生"));
            const QString question = call.text(QStringLiteral("question"));
            // Trimming serves only to refuse blank text. The length is measured on the untrimmed
            // text, which is also what gets stored: 500 units pass, 501 do not.
            if (question.trimmed().isEmpty() || question.size() > MaxQuestionLength)
                return fail(Result::BadRequest, QStringLiteral("提问内容须为1至500字"));
            // A missing list reads as an empty array, so a question without pictures is valid.
            const QJsonArray pictures = call.body.value(QStringLiteral("list")).toArray();
            if (pictures.size() > MaxPictures)
                return fail(Result::BadRequest, QStringLiteral("最多上传3张图片"));
            QJsonArray kept;
            for (const QJsonValue p : pictures) {
                const QString address = textOf(p.toObject().value(QStringLiteral("file_address")));
                // One overlong address refuses the whole question. This happens before the insert,
                // so nothing is left half stored.
                if (address.size() > MaxAddress)
                    return fail(Result::TooLarge, QStringLiteral("图片地址过长"));
                // Each entry is rebuilt from its address alone, so other fields sent by the client
                // do not reach the database.
                kept.append(QJsonObject{{QStringLiteral("file_address"), address}, {QStringLiteral("type"), QStringLiteral("01")}});
            }
            // The point value is copied in at the time of asking, so a later change in the fixture
            // leaves existing questions as they were. Status "01" makes the question open for
            // messages, and is_read 0 means there is nothing new to flag.
            const QJsonObject asked{
                {QStringLiteral("user_id"), call.userId},
                {QStringLiteral("doctor_id"), d->id},
                {QStringLiteral("content"), question},
                {QStringLiteral("point"), data->point(*d)},
                {QStringLiteral("status"), QStringLiteral("01")},
                {QStringLiteral("create_time"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                {QStringLiteral("is_read"), 0},
                {QStringLiteral("pictures"), kept}};
            // The owner is stored twice: listing and trimming select by the column, while
            // ownership checks compare the user_id inside the body, so both must agree. In the
            // trim below, OFFSET skips the 2000 newest rows and LIMIT -1 takes all the rest; with
            // 2001 questions just the oldest goes.
            const qint64 id = Sql(ctx.db(), QStringLiteral("INSERT INTO questions(user_id, body) VALUES (?, ?)"), {call.userId, compact(asked)})
                                  .insertedId();
            // The patient's oldest go beyond his share (their threads with them).
            Sql(ctx.db(),
                QStringLiteral("DELETE FROM questions WHERE id IN (SELECT id FROM questions WHERE user_id = ? ORDER BY id DESC LIMIT -1 OFFSET ?)"),
                {call.userId, MaxQuestionsKept});
            return ok(QJsonObject{{QStringLiteral("id"), id}});
        },
        true);

    registry.add(
        QStringLiteral("HT002007"),
        [data](const ApiCall& call, ServerContext& ctx) {
            const QString type = call.text(QStringLiteral("type"));
            QJsonArray list;
            // Filled from all of the patient's questions, before the tab filter, because the reply
            // also reports on tabs other than the one requested.
            QHash<QString, bool> unread;  // tab → something new in it
            QList<QJsonObject> shown;
            Sql rows(ctx.db(), QStringLiteral("SELECT id, body FROM questions WHERE user_id = ? ORDER BY id DESC"), {call.userId});
            while (rows.next()) {
                QJsonObject q = QJsonDocument::fromJson(rows.text(1).toUtf8()).object();
                q.insert(QStringLiteral("id"), rows.number(0));
                const QString tab = tabOf(textOf(q.value(QStringLiteral("status"))));
                // The field reads the opposite way to its name: 1 means something new that the
                // patient has not seen, 0 or a missing value means seen.
                if (q.value(QStringLiteral("is_read")).toInt() == 1)
                    unread[tab] = true;
                if (tab != type)
                    continue;
                const Doctor* d = ctx.hospital().doctor(q.value(QStringLiteral("doctor_id")).toInt());
                // The reply gets a reduced copy, while the full object goes into shown. Marking as
                // seen rewrites the whole body, and doing that from the reduced row would lose the
                // owner and the pictures.
                QJsonObject row = q;
                row.remove(QStringLiteral("user_id"));
                row.remove(QStringLiteral("pictures"));
                // A doctor no longer in the hospital data leaves the name empty, and the question
                // stays in the list.
                row.insert(QStringLiteral("doctor_name"), d ? d->name : QString());
                list.append(row);
                // list and shown must grow together, since the page's positions in list are used
                // below as indexes into shown.
                shown.append(q);
            }
            QJsonObject reply = page(list, call, 20);
            // The flags of this tab and of the tabs after it, under the keys the app reads for it.
            static const QHash<QString, QList<QPair<QString, QString>>> flags{
                {QStringLiteral("-1"),
                 {{QStringLiteral("all_read"), QStringLiteral("-1")},
                  {QStringLiteral("all_read2"), QStringLiteral("2")},
                  {QStringLiteral("all_read3"), QStringLiteral("3")}}},
                {QStringLiteral("2"), {{QStringLiteral("all_read"), QStringLiteral("2")}, {QStringLiteral("all_read3"), QStringLiteral("3")}}},
                {QStringLiteral("3"), {{QStringLiteral("all_read"), QStringLiteral("3")}}}};
            // The key depends on the requested tab: for type "2", all_read tells about tab "2" and
            // all_read3 about tab "3". An unknown type gets no flags and an empty list. The values
            // are taken before the clearing below, so the reply still announces what it is about
            // to mark as seen.
            for (const auto& [key, tab] : flags.value(type))
                reply.insert(key, unread.value(tab) ? 1 : 0);
            // What this page showed has now been seen.
            const PageRange range = pageRange(call, 20);
            // Must use the same default size, 20, as the page() call above, or rows would be
            // cleared that were not sent. With a first index of 20, a size of 20 and 33 questions,
            // n runs from 20 to 32. Questions on other pages keep their flag until their page is
            // requested.
            for (qint64 n = range.first(); n < shown.size() && n < range.first() + range.size; ++n) {
                QJsonObject q = shown[n];
                // Already seen rows are skipped, which saves a database write for each of them.
                if (q.value(QStringLiteral("is_read")).toInt() == 0)
                    continue;
                q.insert(QStringLiteral("is_read"), 0);
                ConsultData::update(ctx, q);
            }
            return ok(reply);
        },
        true);

    // A question's thread: an answered question of a doctor's page is public; a patient's own
    // question needs that patient's session (the "user_id" the app sends is not trusted).
    registry.add(QStringLiteral("HT002005"), [data](const ApiCall& call, ServerContext& ctx) {
        const qint64 id = call.integer(QStringLiteral("id"), -1);
        // The fixture's answered questions are searched first, and a match is served without any
        // session. Only otherwise are the database and the caller's session consulted.
        QJsonObject question = findQuestion(data->answered, id);
        const bool answered = !question.isEmpty();
        if (!answered) {
            question = ConsultData::question(ctx, id).value_or(QJsonObject());
            // This request is registered without the session requirement, so call.userId is not
            // relied on here and the user is looked up from the session key "S".
            const std::optional<QString> user = ctx.accounts().sessionUser(call.text(QStringLiteral("S")));
            // A missing question, a missing session and another patient's question get the same
            // reply, so the caller cannot learn from it which ids exist.
            if (question.isEmpty() || !user || textOf(question.value(QStringLiteral("user_id"))) != *user)
                return fail(QuestionUnknown, QStringLiteral("未找到该提问"));
        }
        QJsonArray thread = answered ? data->answeredThreads.value(id) : QJsonArray();
        if (!answered) {
            // Oldest first, so the conversation reads in the order it was written.
            Sql q(ctx.db(), QStringLiteral("SELECT body FROM messages WHERE question_id = ? ORDER BY id"), {id});
            while (q.next())
                thread.append(QJsonDocument::fromJson(q.text(0).toUtf8()).object());
        }
        // The text may be under "content", as in the questions stored by HT002006, or under
        // "question"; "content" wins if both are there.
        QJsonObject head{{QStringLiteral("question"),
                          question.contains(QStringLiteral("content")) ? question.value(QStringLiteral("content"))
                                                                       : question.value(QStringLiteral("question"))},
                         {QStringLiteral("create_time"), question.value(QStringLiteral("create_time"))}};
        const QJsonArray pictures = question.value(QStringLiteral("pictures")).toArray();
        // All three keys are set even with fewer pictures: QJsonArray::at() past the end returns
        // an undefined value instead of failing.
        for (int i = 0; i < 3; ++i) {
            const QJsonValue p = pictures.at(i);
            // An entry may be an object with a file_address or the address itself; both forms are
            // accepted.
            const QString address = p.isObject() ? textOf(p.toObject().value(QStringLiteral("file_address"))) : textOf(p);
            head.insert(QStringLiteral("pic%1").arg(i + 1), served(address, call.baseUrl));
        }
        QJsonArray items;
        for (const QJsonValue v : std::as_const(thread)) {
            QJsonObject item = v.toObject();
            // Addresses are completed for each reply and not in storage, so they follow the base
            // URL by which this client reached the server.
            item.insert(QStringLiteral("file_address"), served(textOf(item.value(QStringLiteral("file_address"))), call.baseUrl));
            items.append(item);
        }
        QJsonObject reply = page(items, call, 100);
        reply.insert(QStringLiteral("consult"), reply.take(QStringLiteral("list")));
        reply.insert(QStringLiteral("data"), head);
        return ok(reply);
    });

    // The caller's own question still open for messages.
    auto ownOpenQuestion = [](const ApiCall& call, ServerContext& ctx) -> std::optional<QJsonObject> {
        // The shared gate for sending a message and for closing. A missing question, another
        // patient's and one no longer in status "00" or "01" all give nothing, so both handlers
        // answer them with one error.
        const auto q = ConsultData::question(ctx, call.integer(QStringLiteral("id"), -1));
        if (!q || textOf(q->value(QStringLiteral("user_id"))) != call.userId)
            return std::nullopt;
        const QString status = textOf(q->value(QStringLiteral("status")));
        return status == QLatin1String("00") || status == QLatin1String("01") ? q : std::nullopt;
    };

    registry.add(
        QStringLiteral("HT002008"),
        [data, ownOpenQuestion](const ApiCall& call, ServerContext& ctx) {
            const auto question = ownOpenQuestion(call, ctx);
            if (!question)
                return fail(QuestionUnknown, QStringLiteral("该提问已关闭或不存在"));
            const QString type = call.text(QStringLiteral("type"));
            const QString content = call.text(QStringLiteral("content"));
            QString address;
            // A result here is a refusal to pass straight on; without one, address holds the text
            // sent.
            if (auto refused = call.boundedText(QStringLiteral("file_address"), MaxAddress, address))
                return *refused;
            // Type "00" is a text message and "01" a picture. Each is checked for the part it
            // needs, and any other type is refused further down before anything is written.
            if (type == QLatin1String("00") && (content.trimmed().isEmpty() || content.size() > MaxQuestionLength))
                return fail(Result::BadRequest, QStringLiteral("发送内容须为1至500字"));
            if (type == QLatin1String("01") && address.isEmpty())
                return fail(Result::BadRequest, QStringLiteral("请选择图片"));
            if (type != QLatin1String("00") && type != QLatin1String("01"))
                return fail(Result::BadRequest, QStringLiteral("不支持的消息类型"));
            const qint64 id = integerOf(question->value(QStringLiteral("id")));
            // Unlike questions and comments, a full thread is not trimmed: with 1999 messages one
            // more is accepted, with 2000 it is refused and the existing ones stay.
            if (Sql::one(ctx.db(), QStringLiteral("SELECT count(*) FROM messages WHERE question_id = ?"), {id}).toLongLong() >= MaxQuestionsKept)
                return fail(Result::BadRequest, QStringLiteral("消息过多"));
            const QDateTime now = QDateTime::currentDateTime();
            // Only the part belonging to the type is stored and the other is left blank, so a text
            // message cannot carry a picture address. Both time fields come from one clock reading
            // and so describe the same moment.
            const QJsonObject message{{QStringLiteral("type"), type},
                                      {QStringLiteral("content"), type == QLatin1String("00") ? content : QString()},
                                      {QStringLiteral("file_address"), type == QLatin1String("01") ? address : QString()},
                                      {QStringLiteral("is_ask"), 0},
                                      {QStringLiteral("create_time"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                                      {QStringLiteral("time"), now.toSecsSinceEpoch()}};
            Sql(ctx.db(), QStringLiteral("INSERT INTO messages(question_id, body) VALUES (?, ?)"), {id, compact(message)});
            return ok();
        },
        true);

    // Closing a question moves it to "awaiting rating".
    registry.add(
        QStringLiteral("HT002009"),
        [data, ownOpenQuestion](const ApiCall& call, ServerContext& ctx) {
            // Closing works once: after it the status is "1", which ownOpenQuestion no longer
            // accepts, so a repeat gets the error.
            auto q = ownOpenQuestion(call, ctx);
            if (!q)
                return fail(QuestionUnknown, QStringLiteral("该提问已关闭或不存在"));
            q->insert(QStringLiteral("status"), QStringLiteral("1"));
            // Raises the "something new" flag for the tab the question moves into; the question
            // list clears it when it shows the row.
            q->insert(QStringLiteral("is_read"), 1);
            ConsultData::update(ctx, *q);
            return ok();
        },
        true);

    // Rating a closed question: it moves to "ended", and the comment joins the doctor's comments.
    registry.add(
        QStringLiteral("HT002010"),
        [data](const ApiCall& call, ServerContext& ctx) {
            const qint64 id = call.integer(QStringLiteral("target_id"), -1);
            const qint64 score = call.integer(QStringLiteral("score"), 0);
            const QString content = call.text(QStringLiteral("content"));
            // A missing score is 0 and so falls outside 1 to 5.
            if (score < 1 || score > 5 || content.isEmpty() || content.size() > MaxQuestionLength)
                return fail(Result::BadRequest, QStringLiteral("请选择1至5星并填写评论"));
            const auto found = ConsultData::question(ctx, id);
            if (found && textOf(found->value(QStringLiteral("user_id"))) == call.userId) {
                QJsonObject q = *found;
                // Only a closed, unrated question may be rated. As rating sets status "2", a
                // second attempt fails here and one question adds at most one comment.
                if (textOf(q.value(QStringLiteral("status"))) != QLatin1String("1"))
                    return fail(QuestionUnknown, QStringLiteral("该提问不能评论"));
                q.insert(QStringLiteral("status"), QStringLiteral("2"));
                ConsultData::update(ctx, q);
                // The doctor comes from the stored question, not from the request, so a rating
                // cannot be placed on a doctor who was not asked.
                const int doctorId = q.value(QStringLiteral("doctor_id")).toInt();
                const std::optional<User> user = ctx.accounts().byId(call.userId);
                // Shown as the family name only.
                const QString name = user ? user->profile.value(QStringLiteral("name")).toString() : QString();
                // Keeps the first character and adds two asterisks whatever the length: "ABCD"
                // becomes "A**", and a missing user or name gives "**".
                const QJsonObject comment{{QStringLiteral("user_name"), name.left(1) + QStringLiteral("**")},
                                          {QStringLiteral("content"), content},
                                          {QStringLiteral("date"), QDate::currentDate().toString(Qt::ISODate)},
                                          {QStringLiteral("score"), score}};
                // The new comment has the highest id, so the trim that follows spares it and
                // removes the doctor's oldest ones beyond 2000.
                Sql(ctx.db(), QStringLiteral("INSERT INTO comments(doctor_id, body) VALUES (?, ?)"), {doctorId, compact(comment)});
                Sql(ctx.db(),
                    QStringLiteral("DELETE FROM comments WHERE id IN (SELECT id FROM comments WHERE doctor_id = ? ORDER BY id DESC LIMIT -1 OFFSET ?)"),
                    {doctorId, MaxQuestionsKept});
                return ok();
            }
            return fail(QuestionUnknown, QStringLiteral("未找到该提问"));
        },
        true);

    // One picture of a question or a thread message; its address goes back as "path".
    registry.add(
        QStringLiteral("HT002011"),
        [](const ApiCall& call, ServerContext&) {
            // Only the first attachment is used. The app uploads each picture separately and sends
            // the returned path later as file_address.
            if (call.attachments.empty())
                return fail(Result::BadRequest, QStringLiteral("请选择图片"));
            return ok(QJsonObject{{QStringLiteral("path"), call.attachments.front().url}});
        },
        Access::Upload);
    // HT002007 belongs here although it reads like a plain query, because showing a page clears
    // is_read flags in the database. A new handler that changes rows has to be added to this list.
    registry.markWriting({QStringLiteral("HT002006"), QStringLiteral("HT002007"), QStringLiteral("HT002008"), QStringLiteral("HT002009"),
                          QStringLiteral("HT002010")});
}

}  // namespace lanyi::server
