// Lab ("检验单") and exam ("检查单") reports, looked up by the patient's name and clinic number.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QJsonArray>

#include <algorithm>

namespace lanyi::server {
namespace {

// Both the name and the number must match: either alone gives nothing away.
QJsonObject findPatient(const QJsonArray& patients, const QString& name, const QString& patientId)
{
    // The name must match exactly, while the number ignores case, so "ab12" finds "AB12". The
    // first match wins.
    for (const QJsonValue& v : patients) {
        const QJsonObject p = v.toObject();
        if (p.value(QStringLiteral("name")).toString() == name
            && p.value(QStringLiteral("patient_id")).toString().compare(patientId, Qt::CaseInsensitive) == 0)
            return p;
    }
    // An unknown patient gives an empty object. listOf then finds no records in it, so the list
    // calls answer with an empty list and not with a failure.
    return {};
}

// Dates are compared as text, which is right only for year-first, zero-padded days. "2024-03-05
// 09:30" is cut to "2024-03-05" and passes a range that starts or ends on that day. The bounds are
// not cut, so they need the same ten-character form. An empty bound is open, and a record without
// a date fails once a start is given.
bool inRange(const QString& when, const QString& start, const QString& end)
{
    const QString day = when.left(10);
    return (start.isEmpty() || day >= start) && (end.isEmpty() || day <= end);
}

// Newest first, keeping only the keys the list shows and the lookup needs.
QJsonArray listOf(const QJsonObject& patient, const QString& kind, const QString& dateKey, const QStringList& keys,
                  const QString& start, const QString& end)
{
    QList<QJsonObject> rows;
    for (const QJsonValue& v : patient.value(kind).toArray()) {
        const QJsonObject r = v.toObject();
        if (!inRange(r.value(dateKey).toString(), start, end))
            continue;
        // The name comes from the patient, not from the report record. A key the record lacks
        // reads as undefined, and inserting that leaves the key out of the row.
        QJsonObject row{{QStringLiteral("patient_name"), patient.value(QStringLiteral("name"))}};
        for (const QString& k : keys)
            row.insert(k, r.value(k));
        rows.append(row);
    }
    // The sort reads the trimmed rows, so dateKey must be among the keys, or all rows would
    // compare equal. Rows with the same date keep their order from the data.
    std::stable_sort(rows.begin(), rows.end(), [&dateKey](const QJsonObject& a, const QJsonObject& b) {
        return a.value(dateKey).toString() > b.value(dateKey).toString();
    });
    QJsonArray list;
    for (const QJsonObject& r : rows)
        list.append(r);
    return list;
}

QJsonObject findReport(const QJsonArray& patients, const QString& name, const QString& kind, const QString& numberKey,
                       const QString& number)
{
    // A record without the number field reads as an empty string, so an empty number would match
    // it.
    if (number.isEmpty())
        return {};
    for (const QJsonValue& v : patients) {
        const QJsonObject p = v.toObject();
        // The search goes on past a namesake without the report, since several patients may share
        // a name.
        if (p.value(QStringLiteral("name")).toString() != name)
            continue;
        for (const QJsonValue& r : p.value(kind).toArray()) {
            if (r.toObject().value(numberKey).toString() == number)
                return r.toObject();
        }
    }
    return {};
}

}  // namespace

void registerReportApi(ApiRegistry& registry, ServerContext& context)
{
    // The patients are read once, at registration, and each handler holds its own copy of the
    // array, so a reply never goes back to the fixtures.
    const QJsonArray patients = context.fixtures().object(QStringLiteral("reports")).value(QStringLiteral("patients")).toArray();
    const QString lab = QStringLiteral("lab");
    const QString exam = QStringLiteral("exam");

    // Builds a handler for one kind of report. The inner lambda captures by value because these
    // arguments are gone by the time a call arrives.
    const auto lookup = [patients](const QString& kind, const QString& dateKey, const QStringList& keys) {
        return [=](const ApiCall& call, ServerContext&) {
            const QJsonObject patient = findPatient(patients, call.text(QStringLiteral("name")).trimmed(),
                                                    call.text(QStringLiteral("patient_id")).trimmed());
            const QJsonArray list = listOf(patient, kind, dateKey, keys, call.text(QStringLiteral("start_time")).trimmed(),
                                           call.text(QStringLiteral("end_time")).trimmed());
            return ok(QJsonObject{{QStringLiteral("list"), list}});
        };
    };
    registry.add(QStringLiteral("C001004"),
                 lookup(lab, QStringLiteral("send_time"),
                        {QStringLiteral("assay_no"), QStringLiteral("assay_name"), QStringLiteral("send_time"), QStringLiteral("audit_time")}));
    registry.add(QStringLiteral("C001005"),
                 lookup(exam, QStringLiteral("entry_date"),
                        {QStringLiteral("item_id"), QStringLiteral("item_name"), QStringLiteral("entry_date")}));

    // The number arrives in "barcode" but is matched against assay_no. The report goes out with
    // all its fields, nested under "general_assay".
    registry.add(QStringLiteral("C001003"), [patients, lab](const ApiCall& call, ServerContext&) {
        const QJsonObject report = findReport(patients, call.text(QStringLiteral("name")).trimmed(), lab,
                                              QStringLiteral("assay_no"), call.text(QStringLiteral("barcode")).trimmed());
        if (report.isEmpty())
            return fail(Result::ReportUnknown, QStringLiteral("未找到该报告单"));
        return ok(QJsonObject{{QStringLiteral("general_assay"), report}});
    });

    // Unlike the lab report, the exam report is handed to ok() as it is, without a key of its own
    // around it.
    registry.add(QStringLiteral("C001002"), [patients, exam](const ApiCall& call, ServerContext&) {
        const QJsonObject report = findReport(patients, call.text(QStringLiteral("name")).trimmed(), exam,
                                              QStringLiteral("item_id"), call.text(QStringLiteral("barcode")).trimmed());
        if (report.isEmpty())
            return fail(Result::ReportUnknown, QStringLiteral("未找到该报告单"));
        return ok(report);
    });
}

}  // namespace lanyi::server
