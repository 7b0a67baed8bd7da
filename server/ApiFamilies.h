#pragma once

namespace lanyi::server {

class ApiRegistry;
class ServerContext;

// One function per family of api codes, each in its own file; a new family is a new file
// here plus one line in registerAllFamilies.
//
// Keeping records. What a patient does (bookings, records, questions, pairings) must outlive
// a restart, so a family keeps it in the database (`context.db()`, see Database.h), one row
// per record, and reads it there on every call. Each call runs in a transaction of its own:
// a code that changes rows is marked with `registry.markWriting` (such calls take turns),
// every other code only reads (in parallel, and a write there fails). A writing call's
// changes are kept only when it answers R 200; a refusal or a failed statement (Sql throws)
// rolls everything back.
//
//   void registerRecordApi(ApiRegistry& registry, ServerContext& context)
//   {
//       registry.add(QStringLiteral("HT003012"), [](const ApiCall& call, ServerContext& ctx) {
//           QString content;
//           if (auto refused = call.boundedText(QStringLiteral("content"), MaxRecordText, content))
//               return *refused;                                        // "内容过长…", R 413
//           if (Sql::one(ctx.db(), "SELECT count(*) FROM records WHERE user_id = ?",
//                        {call.userId}).toLongLong() >= MaxRecordsPerPatient)   // each his own cap
//               return fail(Result::BadRequest, QStringLiteral("记录已达上限"));
//           Sql(ctx.db(), "INSERT INTO records(user_id, kind, body) VALUES (?, ?, ?)",
//               {call.userId, kind, body});
//           return ok();
//       }, Access::Session);
//       registry.markWriting({QStringLiteral("HT003012")});
//   }
//
// Rules: keep fixtures (server/data, read-only) and state apart: seed what the fixtures give
// into the database once, or read it from the fixtures until a patient changes it; keep
// nothing mutable in memory (calls run on many threads); bound the rows of each patient
// (and each text, see ApiCall::boundedText) and never share a cap between patients; never
// store a secret in the clear (sessions are kept by digest). A new table is a new schema
// version in Database.cpp with its migration.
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
