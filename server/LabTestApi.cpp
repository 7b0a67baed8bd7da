// Lab-test interpretation: lab-sheet classes, their sub-classes, the items (paged), the search
// and an item's three texts. Read-only fixtures.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QJsonArray>

namespace lanyi::server {
namespace {

// Cuts entries down to the id and name that a list shows, in catalogue order. keep() sees the
// whole entry, so it can filter by fields that do not go out, such as class_id.
template <typename Keep>
QJsonArray rowsOf(const QJsonArray& all, Keep keep)
{
    QJsonArray out;
    for (const QJsonValue& v : all) {
        const QJsonObject o = v.toObject();
        if (keep(o))
            out.append(QJsonObject{{QStringLiteral("id"), o.value(QStringLiteral("id"))},
                                   {QStringLiteral("name"), o.value(QStringLiteral("name"))}});
    }
    return out;
}

bool inClass(const QJsonObject& o, qint64 id) { return o.value(QStringLiteral("class_id")).toInteger() == id; }

}  // namespace

// The catalogue is read once, at registration. The handlers capture their arrays by value, so they
// stay valid after this function returns; a later change to the fixtures would not reach them.
void registerLabTestApi(ApiRegistry& registry, ServerContext& context)
{
    const QJsonObject data = context.fixtures().object(QStringLiteral("catalogues"));
    const QJsonArray classes = data.value(QStringLiteral("lab_classes")).toArray();
    const QJsonArray subclasses = data.value(QStringLiteral("lab_subclasses")).toArray();
    const QJsonArray items = data.value(QStringLiteral("lab_items")).toArray();

    registry.add(QStringLiteral("Z006001"), [classes](const ApiCall&, ServerContext&) {
        return ok(QJsonObject{{QStringLiteral("list"), classes}});
    });
    registry.add(QStringLiteral("Z006002"), [subclasses](const ApiCall& call, ServerContext&) {
        const qint64 id = call.integer(QStringLiteral("class_id"));
        // Filtering comes before paging, so the pages count only the entries of this class.
        return ok(page(rowsOf(subclasses, [id](const QJsonObject& o) { return inClass(o, id); }), call, 50));
    });
    registry.add(QStringLiteral("Z006003"), [items](const ApiCall& call, ServerContext&) {
        const qint64 id = call.integer(QStringLiteral("class_id"));
        return ok(page(rowsOf(items, [id](const QJsonObject& o) { return inClass(o, id); }), call));
    });
    registry.add(QStringLiteral("Z006004"), [items](const ApiCall& call, ServerContext&) {
        const QString word = call.text(QStringLiteral("keyword")).trimmed();
        return ok(page(rowsOf(items, [word](const QJsonObject& o) {
                           // Every name contains the empty string, so without this check a blank
                           // keyword would list the whole catalogue. Trimming makes a keyword of
                           // spaces blank too.
                           return !word.isEmpty()
                                  && o.value(QStringLiteral("name")).toString().contains(word, Qt::CaseInsensitive);
                       }),
                       call));
    });
    registry.add(QStringLiteral("Z006005"), [items](const ApiCall& call, ServerContext&) {
        const qint64 id = call.integer(QStringLiteral("id"));
        for (const QJsonValue& v : items) {
            // The first item with this id goes out whole, with the fields that rowsOf() leaves off
            // in the lists.
            if (v.toObject().value(QStringLiteral("id")).toInteger() == id)
                return ok(QJsonObject{{QStringLiteral("fullcheck"), v.toObject()}});
        }
        return fail(Result::BadRequest, QStringLiteral("未找到该化验项目"));
    });
}

}  // namespace lanyi::server
