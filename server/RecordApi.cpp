// The patient's own health records: medical history and medication records, each list kept
// per signed-in patient. Ids are issued by the server and never reused.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QJsonArray>

#include <memory>
#include <optional>

namespace lanyi::server {
namespace {

constexpr qsizetype kMaxRecordsPerKind = 2000;
constexpr qsizetype kMaxText = 2000;
const QString kStateName = QStringLiteral("health-records");

// Every patient's records by kind ("history", "medication"), seeded from the fixtures and
// replaced by what is stored for a patient who changed anything.
struct RecordState {
    QJsonObject patients;  // user id → {kind → [record]}
    qint64 nextId = 100000;

    QJsonArray list(const QString& userId, const QString& kind) const
    {
        return patients.value(userId).toObject().value(kind).toArray();
    }
    void setList(const QString& userId, const QString& kind, const QJsonArray& list)
    {
        QJsonObject patient = patients.value(userId).toObject();
        patient.insert(kind, list);
        patients.insert(userId, patient);
    }
    bool save(ServerContext& ctx) const
    {
        return ctx.state().save(kStateName, QJsonObject{{QStringLiteral("patients"), patients},
                                                        {QStringLiteral("next_id"), QString::number(nextId)}});
    }
};

// The fields a request may set, as text; the rest of a record is the server's own.
const QStringList kHistoryFields{QStringLiteral("time"), QStringLiteral("name"), QStringLiteral("detail")};
const QStringList kMedicationFields{QStringLiteral("start_time"), QStringLiteral("stop_time"), QStringLiteral("drug_name"),
                                    QStringLiteral("drug_dose"),  QStringLiteral("drug_way"),  QStringLiteral("unit"),
                                    QStringLiteral("frequency")};

// The record with the call's fields copied in, or the reply refusing an overlong one.
std::optional<QJsonObject> copyFields(QJsonObject& record, const ApiCall& call, const QStringList& fields)
{
    for (const QString& f : fields) {
        QString value;
        if (auto refused = call.boundedText(f, kMaxText, value))
            return refused;
        record.insert(f, value);
    }
    return std::nullopt;
}

qsizetype indexOfId(const QJsonArray& list, qint64 id)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (integerOf(list.at(i).toObject().value(QStringLiteral("id")), -1) == id)
            return i;
    }
    return -1;
}

QJsonObject saved(const RecordState& state, ServerContext& ctx)
{
    return state.save(ctx) ? ok() : fail(Result::Internal, QStringLiteral("系统繁忙，请稍后再试"));
}

// One record kind: list, add, modify and delete, each on the caller's own records only.
void registerKind(ApiRegistry& registry, const std::shared_ptr<RecordState>& state, const QString& kind,
                  const QStringList& fields, const QString& listCode, const QString& addCode, const QString& modifyCode,
                  const QString& deleteCode)
{
    registry.add(
        listCode,
        [state, kind](const ApiCall& call, ServerContext&) { return ok(page(state->list(call.userId, kind), call, 50000)); },
        Access::Session);

    registry.add(
        addCode,
        [state, kind, fields](const ApiCall& call, ServerContext& ctx) {
            QJsonArray list = state->list(call.userId, kind);
            if (list.size() >= kMaxRecordsPerKind)
                return fail(Result::BadRequest, QStringLiteral("记录已达上限"));
            QJsonObject record{{QStringLiteral("id"), QString::number(state->nextId + 1)}};
            if (auto refused = copyFields(record, call, fields))
                return *refused;
            if (call.body.contains(QStringLiteral("type")))
                record.insert(QStringLiteral("type"), integerOf(call.body.value(QStringLiteral("type")), 3));
            ++state->nextId;
            list.append(record);
            state->setList(call.userId, kind, list);
            return saved(*state, ctx);
        },
        Access::Session);

    registry.add(
        modifyCode,
        [state, kind, fields](const ApiCall& call, ServerContext& ctx) {
            QJsonArray list = state->list(call.userId, kind);
            const qsizetype at = indexOfId(list, call.integer(QStringLiteral("id"), -1));
            if (at < 0)
                return fail(Result::RecordUnknown, QStringLiteral("记录不存在"));
            QJsonObject record = list.at(at).toObject();
            if (auto refused = copyFields(record, call, fields))
                return *refused;
            list.replace(at, record);
            state->setList(call.userId, kind, list);
            return saved(*state, ctx);
        },
        Access::Session);

    registry.add(
        deleteCode,
        [state, kind](const ApiCall& call, ServerContext& ctx) {
            QJsonArray list = state->list(call.userId, kind);
            const qsizetype at = indexOfId(list, call.integer(QStringLiteral("id"), -1));
            if (at < 0)
                return fail(Result::RecordUnknown, QStringLiteral("记录不存在"));
            list.removeAt(at);
            state->setList(call.userId, kind, list);
            return saved(*state, ctx);
        },
        Access::Session);
}

}  // namespace

void registerRecordApi(ApiRegistry& registry, ServerContext& context)
{
    auto state = std::make_shared<RecordState>();
    state->patients = context.fixtures().object(QStringLiteral("records"));
    const QJsonObject stored = context.state().loadObject(kStateName);
    const QJsonObject storedPatients = stored.value(QStringLiteral("patients")).toObject();
    for (auto it = storedPatients.begin(); it != storedPatients.end(); ++it) {
        if (it.value().isObject())
            state->patients.insert(it.key(), it.value());
    }
    // Ids are never reused, not even those of the fixtures.
    state->nextId = std::max(state->nextId, integerOf(stored.value(QStringLiteral("next_id"))));
    for (const QJsonValue& patient : std::as_const(state->patients)) {
        const QJsonObject kinds = patient.toObject();
        for (const QJsonValue& list : kinds) {
            for (const QJsonValue& v : list.toArray())
                state->nextId = std::max(state->nextId, integerOf(v.toObject().value(QStringLiteral("id"))));
        }
    }

    registerKind(registry, state, QStringLiteral("history"), kHistoryFields, QStringLiteral("HT003004"),
                 QStringLiteral("HT003001"), QStringLiteral("HT003019"), QStringLiteral("HT003015"));
    registerKind(registry, state, QStringLiteral("medication"), kMedicationFields, QStringLiteral("HT003005"),
                 QStringLiteral("HT003002"), QStringLiteral("HT003020"), QStringLiteral("HT003016"));
}

}  // namespace lanyi::server
