// The symptom triage: symptoms of a body part for an age and sex, their questionnaires, and the
// diseases the chosen symptoms may point to. Read-only fixtures.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace lanyi::server {
namespace {

// "[7,12,30]" as the app writes it; anything unreadable is no ids.
QList<qint64> idList(const QString& text)
{
    // Text that is not a JSON array gives an empty list. Negative ids are dropped, and with them
    // the -1 passed as the fallback. Duplicates stay, which is harmless as the caller only tests
    // membership.
    QList<qint64> ids;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    for (const QJsonValue& v : doc.array()) {
        const qint64 id = integerOf(v, -1);
        if (id >= 0)
            ids.append(id);
    }
    return ids;
}

}  // namespace

// The fixture arrays are read once, here. Each handler captures its own implicitly shared copy, so
// it outlives these locals and can be read from many threads without a lock.
void registerTriageApi(ApiRegistry& registry, ServerContext& context)
{
    const QJsonObject data = context.fixtures().object(QStringLiteral("encyclopedia"));
    const QJsonArray symptoms = data.value(QStringLiteral("symptoms")).toArray();
    const QJsonObject questionnaires = data.value(QStringLiteral("questionnaires")).toObject();
    const QJsonArray diseases = data.value(QStringLiteral("diseases")).toArray();

    registry.add(QStringLiteral("Z010002"), [symptoms](const ApiCall& call, ServerContext&) {
        const qint64 part = call.integer(QStringLiteral("human_body_id"));
        const qint64 age = call.integer(QStringLiteral("age"), 35);
        const QString sex = call.text(QStringLiteral("sex"));
        QJsonArray list;
        for (const QJsonValue& v : symptoms) {
            const QJsonObject s = v.toObject();
            const QString only = s.value(QStringLiteral("sex")).toString();
            // Both age bounds are inclusive: with 18 to 60, ages 18 and 60 match and 61 does not.
            // A missing max_age reads as 0 and hides the symptom from everyone older. A symptom
            // without a sex suits all; a call without one gets only those.
            if (s.value(QStringLiteral("human_body_id")).toInteger() != part || (!only.isEmpty() && only != sex)
                || age < s.value(QStringLiteral("min_age")).toInteger() || age > s.value(QStringLiteral("max_age")).toInteger())
                continue;
            list.append(QJsonObject{{QStringLiteral("id"), s.value(QStringLiteral("id"))},
                                    {QStringLiteral("symptom"), s.value(QStringLiteral("symptom"))},
                                    {QStringLiteral("have_question"), s.value(QStringLiteral("have_question"))}});
        }
        return ok(page(list, call, 500));
    });

    registry.add(QStringLiteral("Z010008"), [questionnaires](const ApiCall& call, ServerContext&) {
        // JSON object keys are strings, so id 12 is looked up as "12". An unknown id answers with
        // an empty list, not an error.
        const QString id = QString::number(call.integer(QStringLiteral("id")));
        return ok(QJsonObject{{QStringLiteral("list"), questionnaires.value(id).toArray()}});
    });

    registry.add(QStringLiteral("Z010006"), [symptoms, diseases](const ApiCall& call, ServerContext&) {
        const QList<qint64> chosen = idList(call.text(QStringLiteral("symptom_id_list")));
        // How many chosen symptoms point at each disease; the most likely first.
        QHash<qint64, int> votes;
        // QHash has no useful order, so the first sighting of each disease is recorded here for
        // the sort to start from.
        QList<qint64> order;
        for (const QJsonValue& v : symptoms) {
            const QJsonObject s = v.toObject();
            // Looping over the fixtures rather than the chosen ids means an id sent twice still
            // votes once.
            if (!chosen.contains(s.value(QStringLiteral("id")).toInteger()))
                continue;
            for (const QJsonValue& d : s.value(QStringLiteral("disease_ids")).toArray()) {
                const qint64 id = d.toInteger();
                // Has to be tested before the increment, which creates the entry.
                if (!votes.contains(id))
                    order.append(id);
                ++votes[id];
            }
        }
        // If symptom 7 lists diseases 3 and 5 and symptom 12 lists 5, order is 3, 5 with votes 1
        // and 2, and sorts to 5, 3. Being stable, the sort leaves ties in fixture order, whatever
        // order the app sent.
        std::stable_sort(order.begin(), order.end(), [&](qint64 a, qint64 b) { return votes.value(a) > votes.value(b); });
        QJsonArray list;
        for (qint64 id : order) {
            for (const QJsonValue& v : diseases) {
                const QJsonObject d = v.toObject();
                // The first record with the id wins; a voted id that has no disease record is left
                // out of the reply.
                if (d.value(QStringLiteral("id")).toInteger() == id) {
                    list.append(QJsonObject{{QStringLiteral("id"), d.value(QStringLiteral("id"))},
                                            {QStringLiteral("name"), d.value(QStringLiteral("name"))},
                                            {QStringLiteral("is_hurry"), d.value(QStringLiteral("is_hurry"))}});
                    break;
                }
            }
        }
        return ok(QJsonObject{{QStringLiteral("list"), list}});
    });
}

}  // namespace lanyi::server
