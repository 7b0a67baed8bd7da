// First aid: the classes, their articles (paged), the search and the article's HTML text.
// Read-only fixtures.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QJsonArray>

namespace lanyi::server {

void registerFirstaidApi(ApiRegistry& registry, ServerContext& context)
{
    const QJsonObject data = context.fixtures().object(QStringLiteral("catalogues"));
    // As both arrays come from one fixture object, a missing key gives empty lists, while a
    // missing file throws before any handler is registered.
    const QJsonArray classes = data.value(QStringLiteral("firstaid_classes")).toArray();
    const QJsonArray articles = data.value(QStringLiteral("firstaid_articles")).toArray();
    // This holds its own copy of the articles and is itself copied into the handlers below, so
    // nothing refers back to this function's locals. It reduces each match to id and name; the
    // article's other fields go out only through Z005004.
    const auto rows = [articles](auto keep) {
        QJsonArray out;
        for (const QJsonValue& v : articles) {
            const QJsonObject a = v.toObject();
            if (keep(a))
                out.append(QJsonObject{{QStringLiteral("id"), a.value(QStringLiteral("id"))},
                                       {QStringLiteral("name"), a.value(QStringLiteral("name"))}});
        }
        return out;
    };

    registry.add(QStringLiteral("Z005001"), [classes](const ApiCall&, ServerContext&) {
        return ok(QJsonObject{{QStringLiteral("list"), classes}});
    });
    registry.add(QStringLiteral("Z005002"), [rows](const ApiCall& call, ServerContext&) {
        const qint64 id = call.integer(QStringLiteral("class_id"));
        return ok(page(rows([id](const QJsonObject& a) { return a.value(QStringLiteral("class_id")).toInteger() == id; }), call));
    });
    registry.add(QStringLiteral("Z005003"), [rows](const ApiCall& call, ServerContext&) {
        const QString word = call.text(QStringLiteral("keyword")).trimmed();
        return ok(page(rows([word](const QJsonObject& a) {
                           // The match is case-sensitive, so "cpr" does not find "CPR". A blank
                           // keyword finds nothing, as otherwise the empty string would match each
                           // name.
                           return !word.isEmpty() && a.value(QStringLiteral("name")).toString().contains(word);
                       }),
                       call));
    });
    registry.add(QStringLiteral("Z005004"), [articles](const ApiCall& call, ServerContext&) {
        const qint64 id = call.integer(QStringLiteral("id"));
        for (const QJsonValue& v : articles) {
            // The first article with the id wins and is returned whole, so a second one with the
            // same id could be listed but never opened.
            if (v.toObject().value(QStringLiteral("id")).toInteger() == id)
                return ok(QJsonObject{{QStringLiteral("firstaid"), v.toObject()}});
        }
        return fail(Result::BadRequest, QStringLiteral("未找到该急救文章"));
    });
}

}  // namespace lanyi::server
