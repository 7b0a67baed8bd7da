/*
 * Turns the hospital's fixtures into lists and maps and answers lookups from them. load() has to
 * run first and once: it appends to the lists, and it fills the fees and the departments before
 * the doctors because the checks on a doctor look both up. The other methods only read, so a bad
 * fixture shows at loading and not in a later lookup.
 */
#include "Hospital.h"

#include "Fixtures.h"

#include <QJsonArray>
#include <QStringList>

namespace lanyi::server {

void Hospital::load(const Fixtures& fixtures)
{
    const QJsonObject h = fixtures.object(QStringLiteral("hospital"));
    hospitalId_ = h.value(QStringLiteral("hospital_id")).toString();
    name_ = h.value(QStringLiteral("name")).toString();
    const QJsonObject fees = h.value(QStringLiteral("fees")).toObject();
    for (auto it = fees.begin(); it != fees.end(); ++it)
        fees_.insert(it.key(), it.value().toString());
    const QJsonObject per = h.value(QStringLiteral("sources_per_clinic")).toObject();
    for (auto it = per.begin(); it != per.end(); ++it)
        sourcesPerClinic_.insert(it.key(), it.value().toInt());

    for (const QJsonValue& v : h.value(QStringLiteral("departments")).toArray()) {
        const QJsonObject o = v.toObject();
        // A department whose fixture says nothing about "bookable" counts as bookable.
        departments_.append(Department{o.value(QStringLiteral("id")).toInt(), o.value(QStringLiteral("name")).toString(),
                                       o.value(QStringLiteral("bookable")).toBool(true),
                                       o.value(QStringLiteral("intro")).toString()});
    }

    for (const QJsonValue& v : fixtures.array(QStringLiteral("doctors"))) {
        const QJsonObject o = v.toObject();
        Doctor d;
        d.id = o.value(QStringLiteral("id")).toInt();
        d.deptId = o.value(QStringLiteral("dept_id")).toInt();
        d.name = o.value(QStringLiteral("name")).toString();
        d.title = o.value(QStringLiteral("title")).toString();
        d.skill = o.value(QStringLiteral("especial_skill")).toString();
        d.intro = o.value(QStringLiteral("introduction")).toString();
        d.photo = o.value(QStringLiteral("photo")).toString();
        for (const QJsonValue& c : o.value(QStringLiteral("clinics")).toArray()) {
            const QJsonObject co = c.toObject();
            Clinic clinic{co.value(QStringLiteral("weekday")).toInt(), co.value(QStringLiteral("half")).toString(),
                          co.value(QStringLiteral("kind")).toString()};
            // A weekday that is missing reads as 0 and is refused here, as is a kind without a
            // fee. A new kind therefore needs its entry in "fees" before a doctor can use it.
            if (clinic.weekday < 1 || clinic.weekday > 7 || fee(clinic.kind).isEmpty())
                throw FixtureError(("doctors: bad clinic of " + d.name).toStdString());
            d.clinics.append(clinic);
        }
        if (!department(d.deptId))
            throw FixtureError(("doctors: unknown department of " + d.name).toStdString());
        doctors_.append(d);
    }
}

// The pointer leads into departments_, so it holds only while that list is unchanged; null means
// no such department.
const Department* Hospital::department(qint64 id) const
{
    for (const Department& d : departments_) {
        if (d.id == id)
            return &d;
    }
    return nullptr;
}

const Doctor* Hospital::doctor(qint64 id) const
{
    for (const Doctor& d : doctors_) {
        if (d.id == id)
            return &d;
    }
    return nullptr;
}

QString Hospital::fee(const QString& kind) const { return fees_.value(kind); }

// A kind without an entry of its own gets 6.
int Hospital::sourcesPerClinic(const QString& kind) const { return sourcesPerClinic_.value(kind, 6); }

// The parts follow the order of the doctor's clinics and are not sorted by weekday. Weekday 2 with
// half "上午" gives "周二上午".
QString Hospital::clinicTimes(const Doctor& doctor, const QString& kind) const
{
    QStringList parts;
    for (const Clinic& c : doctor.clinics) {
        if (c.kind == kind)
            parts.append(shortWeekName(c.weekday) + c.half);
    }
    return parts.join(QStringLiteral("、"));
}

// The slash is added here, so baseUrl comes without one at its end. Without a photo the result is
// empty rather than a bare base address.
QString Hospital::photoUrl(const Doctor& doctor, const QString& baseUrl) const
{
    return doctor.photo.isEmpty() ? QString() : baseUrl + QLatin1Char('/') + doctor.photo;
}

QString Hospital::weekName(int weekday)
{
    static const char16_t* names[] = {u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六", u"星期日"};
    // Weekdays count from 1 and the array from 0, so 7 reads names[6], "星期日". Anything outside 1
    // to 7 gives an empty string.
    return weekday >= 1 && weekday <= 7 ? QString::fromUtf16(names[weekday - 1]) : QString();
}

QString Hospital::shortWeekName(int weekday)
{
    static const char16_t* names[] = {u"周一", u"周二", u"周三", u"周四", u"周五", u"周六", u"周日"};
    return weekday >= 1 && weekday <= 7 ? QString::fromUtf16(names[weekday - 1]) : QString();
}

}  // namespace lanyi::server
