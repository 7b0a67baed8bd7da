// The vaccination reminder: vaccines by name, the schedule from a birth date, and a vaccine's
// record. Read-only fixtures.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QDate>
#include <QJsonArray>

namespace lanyi::server {

// Reads the fixture arrays once, at registration, and each handler captures its own array by
// value, so a handler never goes back to the fixtures. A key that is absent gives an empty array:
// the lists are then empty and the lookup by id finds nothing.
void registerVaccineApi(ApiRegistry& registry, ServerContext& context)
{
    const QJsonObject data = context.fixtures().object(QStringLiteral("catalogues"));
    const QJsonArray vaccines = data.value(QStringLiteral("vaccines")).toArray();
    const QJsonArray schedule = data.value(QStringLiteral("vaccine_schedule")).toArray();

    registry.add(QStringLiteral("Z001007"), [vaccines](const ApiCall& call, ServerContext&) {
        // A blank keyword lists every vaccine. The name is matched without regard to case, the
        // disease with it.
        const QString word = call.text(QStringLiteral("keyword")).trimmed();
        QJsonArray found;
        for (const QJsonValue& v : vaccines) {
            const QJsonObject o = v.toObject();
            if (word.isEmpty() || o.value(QStringLiteral("name")).toString().contains(word, Qt::CaseInsensitive)
                || o.value(QStringLiteral("prophylaxis_disease")).toString().contains(word))
                found.append(QJsonObject{{QStringLiteral("id"), o.value(QStringLiteral("id"))},
                                         {QStringLiteral("name"), o.value(QStringLiteral("name"))}});
        }
        return ok(page(found, call, 50));
    });

    // "3": the doses due from now to three months ahead; "72": every dose up to six years.
    registry.add(QStringLiteral("Z001008"), [schedule](const ApiCall& call, ServerContext&) {
        // Text that is no number becomes 0, which is no valid month or day, so it ends in the
        // error below.
        const QDate birth(call.text(QStringLiteral("year")).toInt(), call.text(QStringLiteral("month")).toInt(),
                          call.text(QStringLiteral("day")).toInt());
        if (!birth.isValid())
            return fail(Result::BadRequest, QStringLiteral("出生日期有误"));
        const QString scope = call.text(QStringLiteral("scope"));
        const QDate today = QDate::currentDate();
        QJsonArray rows;
        for (const QJsonValue& v : schedule) {
            const QJsonObject dose = v.toObject();
            // addMonths falls back to the last day of a shorter month: born on 31 January, a dose
            // at month 1 is due on 28 or 29 February.
            const QDate due = birth.addMonths(dose.value(QStringLiteral("month")).toInt());
            // The window also reaches 30 days back, keeping doses just missed: on 15 June it runs
            // from 16 May to 15 September, both included. A scope other than "3" skips this test
            // and gets the whole schedule.
            if (scope == QStringLiteral("3") && (due < today.addDays(-30) || due > today.addMonths(3)))
                continue;
            rows.append(QJsonObject{{QStringLiteral("id"), dose.value(QStringLiteral("id"))},
                                    {QStringLiteral("name"), dose.value(QStringLiteral("name"))},
                                    {QStringLiteral("date"), due.toString(QStringLiteral("yyyy-MM-dd"))}});
        }
        return ok(page(rows, call, 50));
    });

    // Unlike the search, which returns id and name, this gives the whole record of the first
    // vaccine with that id.
    registry.add(QStringLiteral("Z001009"), [vaccines](const ApiCall& call, ServerContext&) {
        const qint64 id = call.integer(QStringLiteral("id"));
        for (const QJsonValue& v : vaccines) {
            if (v.toObject().value(QStringLiteral("id")).toInteger() == id)
                return ok(QJsonObject{{QStringLiteral("bacterin"), v.toObject()}});
        }
        return fail(Result::BadRequest, QStringLiteral("未找到该疫苗"));
    });
}

}  // namespace lanyi::server
