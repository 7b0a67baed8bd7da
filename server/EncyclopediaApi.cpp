// The health encyclopedia's diseases: department groups and sub-departments, disease lists by
// sub-department, body part and search word, and the disease record. Read-only fixtures.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QJsonArray>

namespace lanyi::server {
namespace {

// The list row of a disease: what the lists show and what opens its record.
QJsonObject diseaseRow(const QJsonObject& d)
{
    return QJsonObject{{QStringLiteral("id"), d.value(QStringLiteral("id"))}, {QStringLiteral("name"), d.value(QStringLiteral("name"))}};
}

// The filter sees the whole record, not the trimmed row, so a handler can select on fields such as
// class_id that diseaseRow() leaves out. Rows keep the fixture's order, and no match gives an
// empty array.
template <typename Keep>
QJsonArray diseaseRows(const QJsonArray& diseases, Keep keep)
{
    QJsonArray rows;
    for (const QJsonValue& v : diseases) {
        if (keep(v.toObject()))
            rows.append(diseaseRow(v.toObject()));
    }
    return rows;
}

}  // namespace

void registerEncyclopediaApi(ApiRegistry& registry, ServerContext& context)
{
    // object() throws when the file can't be read or isn't an object, but a missing key inside it
    // just yields an empty array. The handlers capture these arrays by value because the locals
    // end with this function, while the handlers run later.
    const QJsonObject data = context.fixtures().object(QStringLiteral("encyclopedia"));
    const QJsonArray departments = data.value(QStringLiteral("departments")).toArray();
    const QJsonArray diseases = data.value(QStringLiteral("diseases")).toArray();
    const QJsonArray bodyParts = data.value(QStringLiteral("body_parts")).toArray();

    registry.add(QStringLiteral("Z001002"), [departments](const ApiCall& call, ServerContext&) {
        const qint64 group = call.integer(QStringLiteral("class_fid"));
        QJsonArray list;
        for (const QJsonValue& v : departments) {
            const QJsonObject d = v.toObject();
            // toInteger() gives 0 for a missing or non-numeric value, so class_fid has to be a
            // JSON number in the fixture: the text "3" would count as 0, not 3.
            if (d.value(QStringLiteral("class_fid")).toInteger() == group)
                list.append(QJsonObject{{QStringLiteral("id"), d.value(QStringLiteral("id"))},
                                        {QStringLiteral("class_name"), d.value(QStringLiteral("class_name"))}});
        }
        return ok(QJsonObject{{QStringLiteral("list"), list}});
    });

    registry.add(QStringLiteral("Z001003"), [diseases](const ApiCall& call, ServerContext&) {
        const qint64 department = call.integer(QStringLiteral("class_id"));
        // Filtering comes before paging, so page() gets only matching rows. Capturing by reference
        // is fine here because diseaseRows() is done with the lambda before the handler returns.
        return ok(page(diseaseRows(diseases, [&](const QJsonObject& d) {
                           return d.value(QStringLiteral("class_id")).toInteger() == department;
                       }),
                       call));
    });

    registry.add(QStringLiteral("Z001004"), [diseases](const ApiCall& call, ServerContext&) {
        const QString word = call.text(QStringLiteral("keyword")).trimmed();
        return ok(page(diseaseRows(diseases, [&](const QJsonObject& d) {
                           // Any name contains the empty string, so without this test a keyword of
                           // only spaces, trimmed to nothing, would list every disease.
                           return !word.isEmpty()
                                  && d.value(QStringLiteral("name")).toString().contains(word, Qt::CaseInsensitive);
                       }),
                       call));
    });

    registry.add(QStringLiteral("Z001010"), [diseases](const ApiCall& call, ServerContext&) {
        const qint64 part = call.integer(QStringLiteral("human_body_id"));
        return ok(page(diseaseRows(diseases, [&](const QJsonObject& d) {
                           // A disease can belong to several body parts and one hit is enough:
                           // with [2, 5], part 5 matches on the second turn. A missing or empty
                           // list matches nothing.
                           for (const QJsonValue& id : d.value(QStringLiteral("human_body_ids")).toArray()) {
                               if (id.toInteger() == part)
                                   return true;
                           }
                           return false;
                       }),
                       call));
    });

    registry.add(QStringLiteral("Z001006"), [diseases](const ApiCall& call, ServerContext&) {
        const qint64 id = call.integer(QStringLiteral("id"));
        for (const QJsonValue& v : diseases) {
            // This is a non-const copy, so the removals below change only the reply and leave the
            // captured array whole for later calls.
            QJsonObject d = v.toObject();
            if (d.value(QStringLiteral("id")).toInteger() != id)
                continue;
            // The body part ids serve the Z001010 filter and stay out of the reply; apart from the
            // two removed here, the record's fields go out as the fixture has them.
            d.remove(QStringLiteral("human_body_ids"));
            d.remove(QStringLiteral("is_hurry"));
            return ok(QJsonObject{{QStringLiteral("disease"), d}});
        }
        return fail(Result::BadRequest, QStringLiteral("未找到该疾病"));
    });

    registry.add(QStringLiteral("Z010001"), [bodyParts](const ApiCall& call, ServerContext&) {
        return ok(page(bodyParts, call, 500));
    });
}

}  // namespace lanyi::server
