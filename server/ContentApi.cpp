// Health news, medication guidelines and education booklets ("Z002…", "missionApi"):
// read-only, from news.json, guidelines.json and missions.json. Picture and page addresses in
// the fixtures are paths on this server; replies carry them as full addresses.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

namespace lanyi::server {
namespace {

// The news class of the first tab, and the article class under which the guidelines are kept.
const QString kTopicsClass = QStringLiteral("2");
constexpr qint64 kGuidelineClass = 3;
constexpr int kRelatedCount = 4;

QString onServer(const QString& path, const QString& baseUrl)
{
    return path.startsWith(QLatin1Char('/')) ? baseUrl + path : path;
}

// Article texts may point at this server's pictures as "{host}/…".
QJsonObject withHost(QJsonObject row, const QString& baseUrl)
{
    for (const QString& key : {QStringLiteral("small_photo"), QStringLiteral("big_photo"), QStringLiteral("pic"), QStringLiteral("url")})
        if (row.value(key).isString())
            row.insert(key, onServer(row.value(key).toString(), baseUrl));
    if (row.value(QStringLiteral("content")).isString())
        row.insert(QStringLiteral("content"), row.value(QStringLiteral("content")).toString().replace(QStringLiteral("{host}"), baseUrl));
    return row;
}

QJsonArray withHost(const QJsonArray& rows, const QString& baseUrl)
{
    QJsonArray out;
    for (const QJsonValue& r : rows)
        out.append(withHost(r.toObject(), baseUrl));
    return out;
}

}  // namespace

void registerContentApi(ApiRegistry& registry, ServerContext& context)
{
    const QJsonObject classes = context.fixtures().object(QStringLiteral("news")).value(QStringLiteral("classes")).toObject();
    const QJsonArray guidelines = context.fixtures().object(QStringLiteral("guidelines")).value(QStringLiteral("list")).toArray();
    const QJsonArray books = context.fixtures().object(QStringLiteral("missions")).value(QStringLiteral("list")).toArray();

    // Articles of a class. The news screen asks for the topics with "class_id" "2" (texts); the
    // guideline list asks with "id" 3 and "class_id" 3 (numbers).
    registry.add(QStringLiteral("Z002001"), [classes, guidelines](const ApiCall& call, ServerContext&) {
        const QString classId = call.text(QStringLiteral("class_id")).trimmed();
        if (call.integer(QStringLiteral("class_id"), -1) == kGuidelineClass)
            return ok(page(guidelines, call, 50));
        if (classId != kTopicsClass)
            return ok(page(QJsonArray(), call));
        QJsonObject reply = page(classes.value(kTopicsClass).toArray(), call);
        reply.insert(QStringLiteral("list"), withHost(reply.value(QStringLiteral("list")).toArray(), call.baseUrl));
        return ok(reply);
    });

    // Related articles of a topic: the ones next to it in its class.
    registry.add(QStringLiteral("Z002003"), [classes](const ApiCall& call, ServerContext&) {
        const qint64 id = call.integer(QStringLiteral("id"), -1);
        const QJsonArray topics = classes.value(kTopicsClass).toArray();
        int at = -1;
        for (int i = 0; i < topics.size(); ++i)
            if (topics.at(i).toObject().value(QStringLiteral("id")).toInteger() == id)
                at = i;
        QJsonArray list;
        for (int step = 1; at >= 0 && list.size() < kRelatedCount && step < topics.size(); ++step) {
            const int i = (at + step) % topics.size();
            list.append(withHost(topics.at(i).toObject(), call.baseUrl));
        }
        return ok(QJsonObject{{QStringLiteral("list"), list}});
    });

    // The articles of one news class; an unknown class has none.
    registry.add(QStringLiteral("Z002004"), [classes](const ApiCall& call, ServerContext&) {
        const QString classId = call.text(QStringLiteral("class_id")).trimmed();
        const QJsonArray rows = classId == kTopicsClass ? QJsonArray() : classes.value(classId).toArray();
        QJsonObject reply = page(rows, call);
        reply.insert(QStringLiteral("list"), withHost(reply.value(QStringLiteral("list")).toArray(), call.baseUrl));
        return ok(reply);
    });

    // The education booklets.
    registry.add(QStringLiteral("missionApi"), [books](const ApiCall& call, ServerContext&) {
        QJsonObject reply = page(books, call, 50);
        reply.insert(QStringLiteral("list"), withHost(reply.value(QStringLiteral("list")).toArray(), call.baseUrl));
        return ok(reply);
    });
}

}  // namespace lanyi::server
