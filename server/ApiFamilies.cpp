#include "ApiFamilies.h"

namespace lanyi::server {

void registerAllFamilies(ApiRegistry& registry, ServerContext& context)
{
    registerAccountApi(registry, context);
    registerAppApi(registry, context);
    registerBookingApi(registry, context);
    registerDoctorApi(registry, context);
    registerReportApi(registry, context);
    registerConsultApi(registry, context);
}

}  // namespace lanyi::server
