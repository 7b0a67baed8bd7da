#pragma once

namespace lanyi::server {

class ApiRegistry;
class ServerContext;

// One function per family of api codes, each in its own file; a new family is a new file
// here plus one line in registerAllFamilies.
//
// Keeping records. What a patient does (bookings, records, questions, pairings) must outlive
// a restart, so a family keeps it in the state folder through `context.state()` (StateStore):
// it loads its records once when it registers, changes them in memory, and saves the whole
// value under its own name after every change, before it replies. Handlers run one at a time
// under the server's state lock, so the records need no lock of their own.
//
//   void registerRecordApi(ApiRegistry& registry, ServerContext& context)
//   {
//       const QString name = QStringLiteral("records");               // <state>/records.json
//       auto records = std::make_shared<QJsonArray>(context.state().loadArray(name));
//       registry.add(QStringLiteral("HT003012"), [records, name](const ApiCall& call, ServerContext& ctx) {
//           QString content;
//           if (auto refused = call.boundedText(QStringLiteral("content"), MaxRecordText, content))
//               return *refused;                                        // "内容过长…", R 413
//           if (records->size() >= MaxRecords)                          // bound what it keeps:
//               records->removeFirst();                                 // oldest out, or refuse
//           records->append(QJsonObject{{QStringLiteral("user_id"), call.userId},
//                                       {QStringLiteral("content"), content}});
//           if (!ctx.state().save(name, *records))
//               return fail(Result::Internal, QStringLiteral("系统繁忙，请稍后再试"));
//           return ok();
//       }, Access::Session);
//   }
//
// Rules: keep fixtures (server/data, read-only) and state apart: store only what patients
// changed, and rebuild the rest from the fixtures at start; read stored values defensively
// (a missing or odd field skips the record, never throws); keep ids as text or 64-bit; bound
// the count of records (and each text, see ApiCall::boundedText) so a file stays far below
// StateStore::MaxFileBytes; never store a secret in the clear (sessions are kept by digest).
// A file that is rewritten often and large is better split per user ("records-<user_id>").
void registerAccountApi(ApiRegistry& registry, ServerContext& context);   // U001…
void registerAppApi(ApiRegistry& registry, ServerContext& context);       // Z011…, Z012…
void registerBookingApi(ApiRegistry& registry, ServerContext& context);   // G002…
void registerDoctorApi(ApiRegistry& registry, ServerContext& context);    // Z007…, Z003…
void registerReportApi(ApiRegistry& registry, ServerContext& context);    // C001…
void registerRecordApi(ApiRegistry& registry, ServerContext& context);    // HT003…
void registerFloorApi(ApiRegistry& registry, ServerContext& context);     // F001…
void registerEncyclopediaApi(ApiRegistry& registry, ServerContext& context);  // Z001…, Z010001
void registerTriageApi(ApiRegistry& registry, ServerContext& context);    // Z010…
void registerMedicineApi(ApiRegistry& registry, ServerContext& context);  // Z008…
void registerFirstaidApi(ApiRegistry& registry, ServerContext& context);  // Z005…
void registerLabTestApi(ApiRegistry& registry, ServerContext& context);   // Z006…
void registerVaccineApi(ApiRegistry& registry, ServerContext& context);   // Z001007…Z001009
void registerContentApi(ApiRegistry& registry, ServerContext& context);   // Z002…, missionApi

void registerConsultApi(ApiRegistry& registry, ServerContext& context);   // HT002…
void registerMyDoctorApi(ApiRegistry& registry, ServerContext& context);  // HT001…

void registerAllFamilies(ApiRegistry& registry, ServerContext& context);

}  // namespace lanyi::server
