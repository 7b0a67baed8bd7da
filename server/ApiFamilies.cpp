/*
 * Fills the registry by calling the register function of each family in turn with the same
 * context. Accounts, hospital data, fixtures and the database must be ready beforehand, since
 * registerBookingApi looks up users and writes a row while it registers.
 */
#include "ApiFamilies.h"

namespace lanyi::server {

void registerAllFamilies(ApiRegistry& registry, ServerContext& context)
{
    registerAccountApi(registry, context);
    registerAppApi(registry, context);
    registerBookingApi(registry, context);
    registerDoctorApi(registry, context);
    registerReportApi(registry, context);
    registerRecordApi(registry, context);
    registerFloorApi(registry, context);
    registerEncyclopediaApi(registry, context);
    registerTriageApi(registry, context);
    registerMedicineApi(registry, context);
    registerFirstaidApi(registry, context);
    registerLabTestApi(registry, context);
    registerVaccineApi(registry, context);
    registerContentApi(registry, context);
    registerConsultApi(registry, context);
    registerMyDoctorApi(registry, context);
}

}  // namespace lanyi::server
