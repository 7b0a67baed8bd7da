// Departments by floor ("F001…"): read-only, from floors.json.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <algorithm>

namespace lanyi::server {
namespace {

// The fixture holds departments as plain names, and each becomes a row object here. withFloor
// repeats the floor in each row for the search, whose results are no longer nested by floor.
QJsonArray departmentsOf(const QJsonObject& floor, bool withFloor)
{
    QJsonArray out;
    for (const QJsonValue& d : floor.value(QStringLiteral("departments")).toArray()) {
        QJsonObject row{{QStringLiteral("faculty_name"), d.toString()}};
        if (withFloor)
            row.insert(QStringLiteral("floor"), floor.value(QStringLiteral("floor")));
        out.append(row);
    }
    return out;
}

}  // namespace

void registerFloorApi(ApiRegistry& registry, ServerContext& context)
{
    const QJsonArray buildings = context.fixtures().object(QStringLiteral("floors")).value(QStringLiteral("buildings")).toArray();

    // The floors of one building part; "id" is its number as decimal text.
    registry.add(QStringLiteral("F001001"), [buildings](const ApiCall& call, ServerContext&) {
        // The flag tells a real number from text that isn't one: " 12 " gives 12, while "12a", an
        // empty text or a number too big for 64 bits is refused.
        bool numeric = false;
        const qint64 id = call.text(QStringLiteral("id")).trimmed().toLongLong(&numeric);
        if (!numeric)
            return fail(Result::BadRequest, QStringLiteral("参数错误"));
        QJsonArray list;
        for (const QJsonValue& b : buildings) {
            const QJsonObject building = b.toObject();
            // The loop doesn't stop at the first match, so records sharing an id have their floors
            // joined in one list. An id that no building has gives an empty list, not an error.
            if (building.value(QStringLiteral("id")).toInteger() != id)
                continue;
            for (const QJsonValue& f : building.value(QStringLiteral("floors")).toArray()) {
                const QJsonObject floor = f.toObject();
                list.append(QJsonObject{{QStringLiteral("floor"), floor.value(QStringLiteral("floor"))},
                                        {QStringLiteral("obj_arr"), departmentsOf(floor, false)}});
            }
        }
        return ok(QJsonObject{{QStringLiteral("list"), list}});
    });

    // Departments whose name holds the words, grouped by building.
    registry.add(QStringLiteral("F001002"), [buildings](const ApiCall& call, ServerContext&) {
        // simplified() trims the ends and reduces each run of whitespace to one space, so the
        // split below yields no empty parts: "  a   b " becomes "a b", then "a" and "b".
        const QString words = call.text(QStringLiteral("faculty_name")).simplified();
        QJsonArray list;
        // Splitting an empty text would give one empty part, which every name contains, so this
        // return keeps a blank search from listing all departments.
        if (words.isEmpty())
            return ok(QJsonObject{{QStringLiteral("list"), list}});
        const QStringList parts = words.split(QLatin1Char(' '));
        for (const QJsonValue& b : buildings) {
            const QJsonObject building = b.toObject();
            QJsonArray found;
            for (const QJsonValue& f : building.value(QStringLiteral("floors")).toArray()) {
                for (const QJsonValue& d : departmentsOf(f.toObject(), true)) {
                    const QString name = d.toObject().value(QStringLiteral("faculty_name")).toString();
                    // Each word must occur somewhere in the name, in any order and case: "b a"
                    // finds "AxB", but "a c" does not.
                    if (std::all_of(parts.begin(), parts.end(), [&name](const QString& w) { return name.contains(w, Qt::CaseInsensitive); }))
                        found.append(d);
                }
            }
            // Buildings without a hit are left out, so the reply has no empty groups.
            if (!found.isEmpty())
                list.append(QJsonObject{{QStringLiteral("build_name"), building.value(QStringLiteral("build_name"))},
                                        {QStringLiteral("obj_arr"), found}});
        }
        return ok(QJsonObject{{QStringLiteral("list"), list}});
    });
}

}  // namespace lanyi::server
