// The hospital's departments and doctors: lists, name search and the doctor's page.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QJsonArray>

namespace lanyi::server {
namespace {

// The common part of a doctor in both lists and on the doctor's page. A department id that the
// hospital does not know gives an empty dept_name rather than an error.
QJsonObject doctorRow(const Doctor& d, const Hospital& hospital, const QString& baseUrl)
{
    const Department* dept = hospital.department(d.deptId);
    QJsonObject row{
        {QStringLiteral("id"), d.id},
        {QStringLiteral("name"), d.name},
        {QStringLiteral("position"), d.title},
        {QStringLiteral("especial_skill"), d.skill},
        {QStringLiteral("dept_id"), d.deptId},
        {QStringLiteral("dept_name"), dept ? dept->name : QString()},
    };
    // Without a picture the key is left out altogether, so no address is built from an empty
    // photo.
    if (!d.photo.isEmpty())
        row.insert(QStringLiteral("photo"), hospital.photoUrl(d, baseUrl));
    return row;
}

// Used by the department list and the name search: a request for another hospital gets an empty
// list there, not a failure.
bool sameHospital(const ApiCall& call, const Hospital& hospital)
{
    return call.text(QStringLiteral("hospital_id")).trimmed() == hospital.hospitalId();
}

}  // namespace

// The handlers capture nothing and read the hospital from the context passed with each call.
void registerDoctorApi(ApiRegistry& registry, ServerContext&)
{
    registry.add(QStringLiteral("Z007002"), [](const ApiCall& call, ServerContext& ctx) {
        QJsonArray list;
        if (sameHospital(call, ctx.hospital())) {
            for (const Department& d : ctx.hospital().departments())
                list.append(QJsonObject{{QStringLiteral("id"), d.id}, {QStringLiteral("name"), d.name}, {QStringLiteral("intro"), d.intro}});
        }
        return ok(page(list, call, 500));
    });

    registry.add(QStringLiteral("Z003006"), [](const ApiCall& call, ServerContext& ctx) {
        // An id that cannot be read becomes -1, so the list comes back empty as long as no doctor
        // has that department id.
        const qint64 deptId = call.id(QStringLiteral("faculty_id")).value_or(-1);
        QJsonArray list;
        for (const Doctor& d : ctx.hospital().doctors()) {
            if (d.deptId == deptId)
                list.append(doctorRow(d, ctx.hospital(), call.baseUrl));
        }
        return ok(page(list, call, 500));
    });

    // Names that contain the keyword; an empty keyword lists every doctor.
    registry.add(QStringLiteral("Z003003"), [](const ApiCall& call, ServerContext& ctx) {
        // Trimmed first, so a keyword of spaces counts as empty, and every name contains the empty
        // string.
        const QString keyword = call.text(QStringLiteral("keyword")).trimmed();
        QJsonArray list;
        if (sameHospital(call, ctx.hospital())) {
            for (const Doctor& d : ctx.hospital().doctors()) {
                if (d.name.contains(keyword, Qt::CaseInsensitive))
                    list.append(doctorRow(d, ctx.hospital(), call.baseUrl));
            }
        }
        return ok(page(list, call, 500));
    });

    // Kinds of clinic the doctor does not hold are left out, and so read "暂无数据" in the app.
    registry.add(QStringLiteral("Z003007"), [](const ApiCall& call, ServerContext& ctx) {
        const Hospital& hospital = ctx.hospital();
        // A missing id and an unknown one share one path: the lookup yields null and the call
        // fails with DoctorUnknown.
        const Doctor* d = hospital.doctor(call.id(QStringLiteral("id")).value_or(-1));
        if (!d)
            return fail(Result::DoctorUnknown, QStringLiteral("未找到该医生"));
        QJsonObject doctor = doctorRow(*d, hospital, call.baseUrl);
        // The lists keep an empty especial_skill, but the page drops the key; introduction is sent
        // even when empty.
        if (d->skill.isEmpty())
            doctor.remove(QStringLiteral("especial_skill"));
        doctor.insert(QStringLiteral("introduction"), d->intro);
        // Pairs each kind of clinic with its two reply keys. The keys follow no common pattern, so
        // they are spelled out and cannot be built from the kind.
        const struct {
            const char* kind;
            const char* timeKey;
            const char* feeKey;
        } kinds[] = {
            {"special", "specialTimeStr", "special_register_fee"},
            {"expert", "expert_timeStr", "expert_register_fee"},
            {"ordinary", "timeStr", "register_fee"},
        };
        for (const auto& k : kinds) {
            const QString times = hospital.clinicTimes(*d, QLatin1String(k.kind));
            // Time and fee are left out together, so a fee never appears for a clinic without
            // hours.
            if (times.isEmpty())
                continue;
            doctor.insert(QLatin1String(k.timeKey), times);
            // The fee goes out as text with its unit: a fee of "20" for the expert clinic is sent
            // as expert_register_fee "20元".
            doctor.insert(QLatin1String(k.feeKey), hospital.fee(QLatin1String(k.kind)) + QStringLiteral("元"));
        }
        return ok(QJsonObject{{QStringLiteral("doctor"), doctor}});
    });
}

}  // namespace lanyi::server
