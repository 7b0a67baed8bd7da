#pragma once

namespace lanyi::server {

class ApiRegistry;
class ServerContext;

// One function per family of api codes, each in its own file. A family reads its fixtures
// and keeps any state of its own inside the handlers it registers; a new family is a new
// file here plus one line in registerAllFamilies.
void registerAccountApi(ApiRegistry& registry, ServerContext& context);   // U001…
void registerAppApi(ApiRegistry& registry, ServerContext& context);       // Z011…, Z012…
void registerBookingApi(ApiRegistry& registry, ServerContext& context);   // G002…
void registerDoctorApi(ApiRegistry& registry, ServerContext& context);    // Z007…, Z003…
void registerReportApi(ApiRegistry& registry, ServerContext& context);    // C001…

void registerConsultApi(ApiRegistry& registry, ServerContext& context);   // HT002…

void registerAllFamilies(ApiRegistry& registry, ServerContext& context);

}  // namespace lanyi::server
