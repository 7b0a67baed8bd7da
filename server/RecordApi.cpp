// The patient's own health records: medical history and medication records, each list kept
// per signed-in patient. Ids are issued by the server and never reused.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QHash>
#include <QJsonArray>

#include <memory>

namespace lanyi::server {
namespace {

constexpr qsizetype kMaxRecordsPerKind = 2000;
constexpr qsizetype kMaxText = 2000;

struct PatientRecords {
    QJsonArray history;
    QJsonArray medication;
};

struct RecordState {
    QHash<QString, PatientRecords> patients;
    qint64 nextId = 100000;
};

// The fields a request may set, as text; the rest of a record is the server's own.
const QStringList kHistoryFields{QStringLiteral("time"), QStringLiteral("name"), QStringLiteral("detail")};
const QStringList kMedicationFields{QStringLiteral("start_time"), QStringLiteral("stop_time"), QStringLiteral("drug_name"),
                                    QStringLiteral("drug_dose"),  QStringLiteral("drug_way"),  QStringLiteral("unit"),
                                    QStringLiteral("frequency")};

bool tooLong(const ApiCall& call, const QStringList& fields)
{
    for (const QString& f : fields) {
        if (call.text(f).size() > kMaxText)
            return true;
    }
    return false;
}

QJsonObject copyFields(QJsonObject record, const ApiCall& call, const QStringList& fields)
{
    for (const QString& f : fields)
        record.insert(f, call.text(f));
    return record;
}

qsizetype indexOfId(const QJsonArray& list, qint64 id)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (integerOf(list.at(i).toObject().value(QStringLiteral("id")), -1) == id)
            return i;
    }
    return -1;
}

using Kind = QJsonArray PatientRecords::*;

// One record kind: list, add, modify and delete, all on the caller's own records only.
void registerKind(ApiRegistry& registry, const std::shared_ptr<RecordState>& state, Kind kind, const QStringList& fields,
                  const QString& listCode, const QString& addCode, const QString& modifyCode, const QString& deleteCode,
                  std::function<QJsonObject(const ApiCall&)> checkAdd)
{
    registry.add(
        listCode,
        [state, kind](const ApiCall& call, ServerContext&) {
            return ok(page(state->patients.value(call.userId).*kind, call, 50000));
        },
        true);

    registry.add(
        addCode,
        [state, kind, fields, checkAdd](const ApiCall& call, ServerContext&) {
            if (tooLong(call, fields))
                return fail(Result::BadRequest, QStringLiteral("内容过长"));
            if (QJsonObject refused = checkAdd(call); !refused.isEmpty())
                return refused;
            QJsonArray& list = state->patients[call.userId].*kind;
            if (list.size() >= kMaxRecordsPerKind)
                return fail(Result::BadRequest, QStringLiteral("记录已达上限"));
            QJsonObject record = copyFields(QJsonObject{{QStringLiteral("id"), ++state->nextId}}, call, fields);
            if (call.body.contains(QStringLiteral("type")))
                record.insert(QStringLiteral("type"), integerOf(call.body.value(QStringLiteral("type")), 3));
            list.append(record);
            return ok();
        },
        true);

    registry.add(
        modifyCode,
        [state, kind, fields](const ApiCall& call, ServerContext&) {
            if (tooLong(call, fields))
                return fail(Result::BadRequest, QStringLiteral("内容过长"));
            QJsonArray& list = state->patients[call.userId].*kind;
            const qsizetype at = indexOfId(list, call.integer(QStringLiteral("id"), -1));
            if (at < 0)
                return fail(Result::RecordUnknown, QStringLiteral("记录不存在"));
            list.replace(at, copyFields(list.at(at).toObject(), call, fields));
            return ok();
        },
        true);

    registry.add(
        deleteCode,
        [state, kind](const ApiCall& call, ServerContext&) {
            QJsonArray& list = state->patients[call.userId].*kind;
            const qsizetype at = indexOfId(list, call.integer(QStringLiteral("id"), -1));
            if (at < 0)
                return fail(Result::RecordUnknown, QStringLiteral("记录不存在"));
            list.removeAt(at);
            return ok();
        },
        true);
}

}  // namespace

void registerRecordApi(ApiRegistry& registry, ServerContext& context)
{
    auto state = std::make_shared<RecordState>();
    const QJsonObject seed = context.fixtures().object(QStringLiteral("records"));
    for (auto it = seed.begin(); it != seed.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        PatientRecords& p = state->patients[it.key()];
        p.history = o.value(QStringLiteral("history")).toArray();
        p.medication = o.value(QStringLiteral("medication")).toArray();
        for (const QJsonArray* list : {&p.history, &p.medication}) {
            for (const QJsonValue& v : *list)
                state->nextId = std::max(state->nextId, integerOf(v.toObject().value(QStringLiteral("id"))));
        }
    }

    auto noCheck = [](const ApiCall&) { return QJsonObject(); };
    registerKind(registry, state, &PatientRecords::history, kHistoryFields, QStringLiteral("HT003004"),
                 QStringLiteral("HT003001"), QStringLiteral("HT003019"), QStringLiteral("HT003015"), noCheck);
    registerKind(registry, state, &PatientRecords::medication, kMedicationFields, QStringLiteral("HT003005"),
                 QStringLiteral("HT003002"), QStringLiteral("HT003020"), QStringLiteral("HT003016"), noCheck);
}

}  // namespace lanyi::server
