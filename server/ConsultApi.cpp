// Expert online: the departments and doctors who answer questions, their comments and answered
// questions, asking a question (with uploaded pictures) and the patient's question records.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <memory>
#include <mutex>

namespace lanyi::server {
namespace {

constexpr int MaxQuestionsKept = 2000;
constexpr int MaxQuestionLength = 500;
constexpr int MaxPictures = 3;
constexpr int QuestionUnknown = 657;  // the reply code of a question that is not there (or not yours)

// The fixture of the family, plus the questions asked since the server started. Handlers run
// one at a time under the server's state lock; the upload handler is the exception that only
// reads what never changes.
struct ConsultData {
    QSet<int> departments;
    int userIdBase = 200000;
    double defaultScore = 3.5;
    QHash<int, QJsonObject> experts;  // doctor id → score, question_point, comments
    QJsonArray defaultComments;
    QJsonArray answered;
    QJsonArray questions;  // the records of every patient, newest last
    QHash<qint64, QJsonArray> threads;  // question id → its messages
    qint64 nextId = 8000;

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
        questions = o.value(QStringLiteral("questions")).toArray();
        const QJsonObject t = o.value(QStringLiteral("threads")).toObject();
        for (auto it = t.begin(); it != t.end(); ++it)
            threads.insert(it.key().toLongLong(), it.value().toArray());
        for (const QJsonValue q : questions)
            nextId = std::max<qint64>(nextId, integerOf(q.toObject().value(QStringLiteral("id"))) + 1);
    }

    // What patients did (questions, messages, ratings) outlives a restart in the state folder;
    // the fixtures give the start.
    void restore(const StateStore& state)
    {
        const QJsonObject o = state.loadObject(QStringLiteral("consult"));
        if (o.isEmpty())
            return;
        questions = o.value(QStringLiteral("questions")).toArray();
        const QJsonObject t = o.value(QStringLiteral("threads")).toObject();
        threads.clear();
        for (auto it = t.begin(); it != t.end(); ++it)
            threads.insert(it.key().toLongLong(), it.value().toArray());
        const QJsonObject e = o.value(QStringLiteral("experts")).toObject();
        for (auto it = e.begin(); it != e.end(); ++it)
            experts.insert(it.key().toInt(), it.value().toObject());
        nextId = std::max(nextId, integerOf(o.value(QStringLiteral("next_id"))));
        for (const QJsonValue q : std::as_const(questions))
            nextId = std::max<qint64>(nextId, integerOf(q.toObject().value(QStringLiteral("id"))) + 1);
    }
    QJsonObject saved(ServerContext& ctx, QJsonObject reply = {}) const
    {
        QJsonObject t, e;
        for (auto it = threads.begin(); it != threads.end(); ++it)
            t.insert(QString::number(it.key()), it.value());
        for (auto it = experts.begin(); it != experts.end(); ++it)
            e.insert(QString::number(it.key()), it.value());
        const QJsonObject state{{QStringLiteral("questions"), questions},
                                {QStringLiteral("threads"), t},
                                {QStringLiteral("experts"), e},
                                {QStringLiteral("next_id"), QString::number(nextId)}};
        if (!ctx.state().save(QStringLiteral("consult"), state))
            return fail(Result::Internal, QStringLiteral("系统繁忙，请稍后再试"));
        return ok(reply);
    }

    qint64 userIdOf(const Doctor& d) const { return userIdBase + d.id; }
    const Doctor* byUserId(const Hospital& h, qint64 userId) const
    {
        const Doctor* d = h.doctor(static_cast<int>(userId - userIdBase));
        return d && departments.contains(d->deptId) ? d : nullptr;
    }
    double score(const Doctor& d) const
    {
        return experts.value(d.id).value(QStringLiteral("score")).toDouble(defaultScore);
    }
    int point(const Doctor& d) const { return experts.value(d.id).value(QStringLiteral("question_point")).toInt(0); }
    QJsonArray comments(const Doctor& d) const
    {
        const auto it = experts.constFind(d.id);
        return it != experts.constEnd() ? it->value(QStringLiteral("comments")).toArray() : defaultComments;
    }
};

// The tab a record belongs to, by its status: "-1" in progress, "2" awaiting rating, "3" ended.
QString tabOf(const QString& status)
{
    if (status == QLatin1String("00") || status == QLatin1String("01"))
        return QStringLiteral("-1");
    if (status == QLatin1String("1"))
        return QStringLiteral("2");
    return QStringLiteral("3");
}

// A stored address under www/ as the client reached us; full addresses (uploads) as they are.
QString served(const QString& address, const QString& baseUrl)
{
    if (address.isEmpty() || address.startsWith(QLatin1String("http")))
        return address;
    return baseUrl + QLatin1Char('/') + address;
}

QJsonObject findQuestion(const QJsonArray& all, qint64 id)
{
    for (const QJsonValue v : all)
        if (integerOf(v.toObject().value(QStringLiteral("id"))) == id)
            return v.toObject();
    return {};
}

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
    auto data = std::make_shared<ConsultData>();
    data->load(context.fixtures());
    data->restore(context.state());

    registry.add(QStringLiteral("HT002001"), [data](const ApiCall& call, ServerContext& ctx) {
        QJsonArray list;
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
        if (data->departments.contains(static_cast<int>(faculty))) {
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
        QJsonObject reply = page(data->comments(*d), call, 5);
        reply.insert(QStringLiteral("comments"), reply.take(QStringLiteral("list")));
        QJsonObject doctor = expertRow(*d, *data, ctx.hospital(), call.baseUrl);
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
            if (question.trimmed().isEmpty() || question.size() > MaxQuestionLength)
                return fail(Result::BadRequest, QStringLiteral("提问内容须为1至500字"));
            const QJsonArray pictures = call.body.value(QStringLiteral("list")).toArray();
            if (pictures.size() > MaxPictures)
                return fail(Result::BadRequest, QStringLiteral("最多上传3张图片"));
            QJsonArray kept;
            for (const QJsonValue p : pictures)
                kept.append(QJsonObject{{QStringLiteral("file_address"), textOf(p.toObject().value(QStringLiteral("file_address")))},
                                        {QStringLiteral("type"), QStringLiteral("01")}});
            const qint64 id = data->nextId++;
            data->questions.append(QJsonObject{
                {QStringLiteral("id"), id},
                {QStringLiteral("user_id"), call.userId},
                {QStringLiteral("doctor_id"), d->id},
                {QStringLiteral("content"), question},
                {QStringLiteral("point"), data->point(*d)},
                {QStringLiteral("status"), QStringLiteral("01")},
                {QStringLiteral("create_time"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                {QStringLiteral("is_read"), 0},
                {QStringLiteral("pictures"), kept}});
            while (data->questions.size() > MaxQuestionsKept)
                data->questions.removeAt(0);
            return data->saved(ctx, QJsonObject{{QStringLiteral("id"), id}});
        },
        true);

    registry.add(
        QStringLiteral("HT002007"),
        [data](const ApiCall& call, ServerContext& ctx) {
            const QString type = call.text(QStringLiteral("type"));
            QJsonArray list;
            QHash<QString, bool> unread;  // tab → something new in it
            QList<int> shown;
            for (int i = data->questions.size() - 1; i >= 0; --i) {
                const QJsonObject q = data->questions.at(i).toObject();
                if (textOf(q.value(QStringLiteral("user_id"))) != call.userId)
                    continue;
                const QString tab = tabOf(textOf(q.value(QStringLiteral("status"))));
                if (q.value(QStringLiteral("is_read")).toInt() == 1)
                    unread[tab] = true;
                if (tab != type)
                    continue;
                const Doctor* d = ctx.hospital().doctor(q.value(QStringLiteral("doctor_id")).toInt());
                QJsonObject row = q;
                row.remove(QStringLiteral("user_id"));
                row.remove(QStringLiteral("pictures"));
                row.insert(QStringLiteral("doctor_name"), d ? d->name : QString());
                list.append(row);
                shown.append(i);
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
            for (const auto& [key, tab] : flags.value(type))
                reply.insert(key, unread.value(tab) ? 1 : 0);
            // What this page showed has now been seen.
            const qint64 size = std::clamp<qint64>(call.integer(QStringLiteral("page_size"), 20), 1, 10000);
            const qint64 no = std::max<qint64>(1, call.integer(QStringLiteral("page_no"), 1));
            for (qint64 n = (no - 1) * size; n < shown.size() && n < no * size; ++n) {
                QJsonObject q = data->questions.at(shown[n]).toObject();
                q.insert(QStringLiteral("is_read"), 0);
                data->questions.replace(shown[n], q);
            }
            return ok(reply);
        },
        true);

    // A question's thread: an answered question of a doctor's page is public; a patient's own
    // question needs that patient's session (the "user_id" the app sends is not trusted).
    registry.add(QStringLiteral("HT002005"), [data](const ApiCall& call, ServerContext& ctx) {
        const qint64 id = call.integer(QStringLiteral("id"), -1);
        QJsonObject question = findQuestion(data->answered, id);
        if (question.isEmpty()) {
            question = findQuestion(data->questions, id);
            const std::optional<QString> user = ctx.accounts().sessionUser(call.text(QStringLiteral("S")));
            if (question.isEmpty() || !user || textOf(question.value(QStringLiteral("user_id"))) != *user)
                return fail(QuestionUnknown, QStringLiteral("未找到该提问"));
        }
        QJsonObject head{{QStringLiteral("question"),
                          question.contains(QStringLiteral("content")) ? question.value(QStringLiteral("content"))
                                                                       : question.value(QStringLiteral("question"))},
                         {QStringLiteral("create_time"), question.value(QStringLiteral("create_time"))}};
        const QJsonArray pictures = question.value(QStringLiteral("pictures")).toArray();
        for (int i = 0; i < 3; ++i) {
            const QJsonValue p = pictures.at(i);
            const QString address = p.isObject() ? textOf(p.toObject().value(QStringLiteral("file_address"))) : textOf(p);
            head.insert(QStringLiteral("pic%1").arg(i + 1), served(address, call.baseUrl));
        }
        // Later pages carry the "time" of the newest message the app holds: they are counted
        // back from it, so messages sent since do not shift the older pages.
        const qint64 upTo = call.integer(QStringLiteral("time"), 0);
        QJsonArray items;
        for (const QJsonValue v : data->threads.value(id)) {
            QJsonObject item = v.toObject();
            if (upTo > 0 && integerOf(item.value(QStringLiteral("time"))) > upTo)
                continue;
            item.insert(QStringLiteral("file_address"), served(textOf(item.value(QStringLiteral("file_address"))), call.baseUrl));
            items.append(item);
        }
        QJsonObject reply = pageFromEnd(items, call, 100);
        reply.insert(QStringLiteral("consult"), reply.take(QStringLiteral("list")));
        reply.insert(QStringLiteral("data"), head);
        return ok(reply);
    });

    // The index of the caller's own question still open for messages, or -1.
    auto ownOpenQuestion = [data](const ApiCall& call) {
        const qint64 id = call.integer(QStringLiteral("id"), -1);
        for (int i = 0; i < data->questions.size(); ++i) {
            const QJsonObject q = data->questions.at(i).toObject();
            if (integerOf(q.value(QStringLiteral("id"))) != id || textOf(q.value(QStringLiteral("user_id"))) != call.userId)
                continue;
            const QString status = textOf(q.value(QStringLiteral("status")));
            return (status == QLatin1String("00") || status == QLatin1String("01")) ? i : -1;
        }
        return -1;
    };

    registry.add(
        QStringLiteral("HT002008"),
        [data, ownOpenQuestion](const ApiCall& call, ServerContext& ctx) {
            const int at = ownOpenQuestion(call);
            if (at < 0)
                return fail(QuestionUnknown, QStringLiteral("该提问已关闭或不存在"));
            const QString type = call.text(QStringLiteral("type"));
            const QString content = call.text(QStringLiteral("content"));
            const QString address = call.text(QStringLiteral("file_address"));
            if (type == QLatin1String("00") && (content.trimmed().isEmpty() || content.size() > MaxQuestionLength))
                return fail(Result::BadRequest, QStringLiteral("发送内容须为1至500字"));
            if (type == QLatin1String("01") && address.isEmpty())
                return fail(Result::BadRequest, QStringLiteral("请选择图片"));
            if (type != QLatin1String("00") && type != QLatin1String("01"))
                return fail(Result::BadRequest, QStringLiteral("不支持的消息类型"));
            const qint64 id = integerOf(data->questions.at(at).toObject().value(QStringLiteral("id")));
            QJsonArray& thread = data->threads[id];
            if (thread.size() >= MaxQuestionsKept)
                return fail(Result::BadRequest, QStringLiteral("消息过多"));
            const QDateTime now = QDateTime::currentDateTime();
            // Each message's "time" is later than the one before it, so it marks a place in the thread.
            const qint64 time = std::max(now.toSecsSinceEpoch(),
                                         thread.isEmpty() ? 0 : integerOf(thread.last().toObject().value(QStringLiteral("time"))) + 1);
            thread.append(QJsonObject{{QStringLiteral("type"), type},
                                      {QStringLiteral("content"), type == QLatin1String("00") ? content : QString()},
                                      {QStringLiteral("file_address"), type == QLatin1String("01") ? address : QString()},
                                      {QStringLiteral("is_ask"), 0},
                                      {QStringLiteral("create_time"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                                      {QStringLiteral("time"), time}});
            return data->saved(ctx);
        },
        true);

    // Closing a question moves it to "awaiting rating".
    registry.add(
        QStringLiteral("HT002009"),
        [data, ownOpenQuestion](const ApiCall& call, ServerContext& ctx) {
            const int at = ownOpenQuestion(call);
            if (at < 0)
                return fail(QuestionUnknown, QStringLiteral("该提问已关闭或不存在"));
            QJsonObject q = data->questions.at(at).toObject();
            q.insert(QStringLiteral("status"), QStringLiteral("1"));
            q.insert(QStringLiteral("is_read"), 1);
            data->questions.replace(at, q);
            return data->saved(ctx);
        },
        true);

    // Rating a closed question: it moves to "ended", and the comment joins the doctor's comments.
    registry.add(
        QStringLiteral("HT002010"),
        [data](const ApiCall& call, ServerContext& ctx) {
            const qint64 id = call.integer(QStringLiteral("target_id"), -1);
            const qint64 score = call.integer(QStringLiteral("score"), 0);
            const QString content = call.text(QStringLiteral("content"));
            if (score < 1 || score > 5)
                return fail(Result::BadRequest, QStringLiteral("请选择1至5星"));
            if (content.isEmpty())
                return fail(Result::BadRequest, QStringLiteral("评论内容不能为空"));
            if (content.size() > MaxQuestionLength)
                return fail(Result::BadRequest, QStringLiteral("评论内容不能超过%1字").arg(MaxQuestionLength));
            for (int i = 0; i < data->questions.size(); ++i) {
                QJsonObject q = data->questions.at(i).toObject();
                if (integerOf(q.value(QStringLiteral("id"))) != id || textOf(q.value(QStringLiteral("user_id"))) != call.userId)
                    continue;
                if (textOf(q.value(QStringLiteral("status"))) != QLatin1String("1"))
                    return fail(QuestionUnknown, QStringLiteral("该提问不能评论"));
                q.insert(QStringLiteral("status"), QStringLiteral("2"));
                data->questions.replace(i, q);
                const int doctorId = q.value(QStringLiteral("doctor_id")).toInt();
                const User* user = ctx.accounts().byId(call.userId);
                QJsonObject expert = data->experts.value(doctorId);
                expert.insert(QStringLiteral("doctor_id"), doctorId);
                QJsonArray comments = expert.contains(QStringLiteral("comments"))
                                          ? expert.value(QStringLiteral("comments")).toArray()
                                          : data->defaultComments;
                // Shown as the family name only.
                const QString name = user ? user->profile.value(QStringLiteral("name")).toString() : QString();
                comments.prepend(QJsonObject{{QStringLiteral("user_name"), name.left(1) + QStringLiteral("**")},
                                             {QStringLiteral("content"), content},
                                             {QStringLiteral("date"), QDate::currentDate().toString(Qt::ISODate)},
                                             {QStringLiteral("score"), score}});
                while (comments.size() > MaxQuestionsKept)
                    comments.removeLast();
                expert.insert(QStringLiteral("comments"), comments);
                data->experts.insert(doctorId, expert);
                return data->saved(ctx);
            }
            return fail(QuestionUnknown, QStringLiteral("未找到该提问"));
        },
        true);

    // One picture of a question or a thread message; its address goes back as "path".
    registry.add(
        QStringLiteral("HT002011"),
        [](const ApiCall& call, ServerContext&) {
            if (call.attachments.empty())
                return fail(Result::BadRequest, QStringLiteral("请选择图片"));
            return ok(QJsonObject{{QStringLiteral("path"), call.attachments.front().url}});
        },
        Access::Upload);
}

}  // namespace lanyi::server
