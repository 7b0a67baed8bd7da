// The medicine library: the tree of medicine kinds, the common-medicine classes, the search and
// the medicine record. Read-only fixtures.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QHash>
#include <QJsonArray>

namespace lanyi::server {
namespace {

QJsonObject row(const QJsonObject& o)
{
    return QJsonObject{{QStringLiteral("id"), o.value(QStringLiteral("id"))}, {QStringLiteral("name"), o.value(QStringLiteral("name"))}};
}

// A kind's row also carries its relation_id, which the rows of medicines do not have.
QJsonObject kindRow(const QJsonObject& kind)
{
    QJsonObject r = row(kind);
    r.insert(QStringLiteral("relation_id"), kind.value(QStringLiteral("relation_id")));
    return r;
}

}  // namespace

// Lookup tables and ready-made rows are built once here, and the handlers capture copies of what
// they need. A request therefore only looks up, filters and pages.
void registerMedicineApi(ApiRegistry& registry, ServerContext& context)
{
    const QJsonObject data = context.fixtures().object(QStringLiteral("catalogues"));
    // The tree is kept flat: kinds by id, where a kind names its children by id under "kinds" or
    // its medicines under "medicines".
    QHash<qint64, QJsonObject> kinds, drugs;
    for (const QJsonValue& v : data.value(QStringLiteral("medicine_kinds")).toArray())
        kinds.insert(v.toObject().value(QStringLiteral("id")).toInteger(), v.toObject());
    QJsonArray allDrugs;
    for (const QJsonValue& v : data.value(QStringLiteral("drugs")).toArray()) {
        drugs.insert(v.toObject().value(QStringLiteral("id")).toInteger(), v.toObject());
        allDrugs.append(row(v.toObject()));
    }
    const QJsonArray classes = data.value(QStringLiteral("common_medicine_classes")).toArray();
    // Rows come in the order of the ids, not in that of the library. The ids are expected to be in
    // the library: an unknown one still takes a place, with an empty row.
    const auto drugRows = [drugs](const QJsonArray& ids) {
        QJsonArray rows;
        for (const QJsonValue& id : ids)
            rows.append(row(drugs.value(id.toInteger())));
        return rows;
    };

    QJsonArray top;
    for (const QJsonValue& id : data.value(QStringLiteral("medicine_top_kinds")).toArray())
        top.append(kindRow(kinds.value(id.toInteger())));
    registry.add(QStringLiteral("Z008001"), [top](const ApiCall& call, ServerContext&) { return ok(page(top, call, 50)); });

    registry.add(QStringLiteral("Z008002"), [kinds, drugRows](const ApiCall& call, ServerContext&) {
        const QJsonObject kind = kinds.value(call.integer(QStringLiteral("class_id")));
        // The presence of "kinds" decides, not its content. A kind that has it answers with its
        // child kinds and flag 1, even if the list is empty; any other answers with medicines and
        // flag 0. An unknown class_id finds an empty kind, and so gives no rows and flag 0.
        if (kind.contains(QStringLiteral("kinds"))) {
            QJsonArray rows;
            for (const QJsonValue& id : kind.value(QStringLiteral("kinds")).toArray())
                rows.append(kindRow(kinds.value(id.toInteger())));
            QJsonObject reply = page(rows, call, 50);
            reply.insert(QStringLiteral("flag"), 1);
            return ok(reply);
        }
        QJsonObject reply = page(drugRows(kind.value(QStringLiteral("medicines")).toArray()), call, 50);
        reply.insert(QStringLiteral("flag"), 0);
        return ok(reply);
    });

    registry.add(QStringLiteral("Z008003"), [drugs](const ApiCall& call, ServerContext&) {
        // -1 is an id of its own (the calcium of the emergency list); no id finds nothing.
        const QJsonValue id = call.body.value(QStringLiteral("id"));
        if (!id.isDouble() && !id.isString())
            return fail(Result::BadRequest, QStringLiteral("未找到该药物"));
        // The fallback has to be a number that no medicine uses, which rules out -1. The
        // contains() check below then turns it away like any unknown id.
        const qint64 key = integerOf(id, -1000000);
        if (!drugs.contains(key))
            return fail(Result::BadRequest, QStringLiteral("未找到该药物"));
        return ok(QJsonObject{{QStringLiteral("drug"), drugs.value(key)}});
    });

    registry.add(QStringLiteral("Z008004"), [allDrugs](const ApiCall& call, ServerContext&) {
        const QString word = call.text(QStringLiteral("keyword")).trimmed();
        QJsonArray found;
        for (const QJsonValue& v : allDrugs) {
            // A blank keyword finds nothing, though every name would contain it. The entries were
            // already cut to id and name at registration, so they go out as they are.
            if (!word.isEmpty() && v.toObject().value(QStringLiteral("name")).toString().contains(word, Qt::CaseInsensitive))
                found.append(v);
        }
        return ok(page(found, call));
    });

    // The classes are split in two: rows for the class list, and medicine ids by class for the
    // list within a class.
    QJsonArray classRows;
    QHash<qint64, QJsonArray> classMedicines;
    for (const QJsonValue& v : classes) {
        classRows.append(row(v.toObject()));
        classMedicines.insert(v.toObject().value(QStringLiteral("id")).toInteger(), v.toObject().value(QStringLiteral("medicines")).toArray());
    }
    registry.add(QStringLiteral("Z008005"), [classRows](const ApiCall& call, ServerContext&) { return ok(page(classRows, call, 50)); });
    // An unknown class has no ids and so gives an empty list, not an error.
    registry.add(QStringLiteral("Z008006"), [classMedicines, drugRows](const ApiCall& call, ServerContext&) {
        return ok(page(drugRows(classMedicines.value(call.integer(QStringLiteral("class_id")))), call, 50));
    });
}

}  // namespace lanyi::server
