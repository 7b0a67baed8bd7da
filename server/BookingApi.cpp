// Appointment booking: departments and doctors that take bookings, their dates with number
// sources, booking, the voucher, cancelling, the patient's appointments and the live queue.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QDate>
#include <QJsonArray>

#include <algorithm>
#include <memory>
#include <utility>

namespace lanyi::server {
namespace {

const QString Booked = QStringLiteral("已预约");
const QString Cancelled = QStringLiteral("已取消");
const QString Morning = QStringLiteral("上午");

struct Source {
    int no = 0;
    QString view;  // the time period, "08:30-09:00"
};

// One half-day clinic of a doctor on a date, with the number sources still free.
struct ClinicDate {
    QString id;
    int doctId = 0;
    QDate date;
    QString half;
    QString kind;
    QList<Source> nos;
};

struct Appointment {
    QString id;
    QString userId;
    QString dateId;  // empty for clinics outside the bookable window
    int doctId = 0;
    QDate date;
    QString half;
    QString kind;
    Source source;
    QString name;
    QString phone;
    QString idCard;
    QString cardNo;
    QString status;
    QString isAbleDelete;  // "0": the patient may still cancel
    bool fromFixture = false;
};

struct QueueEntry {
    int doctId = 0;
    int current = 0;
    int last = 0;
};

struct BookingState {
    QList<ClinicDate> dates;
    QList<Appointment> appointments;  // oldest first
    QList<QueueEntry> queue;
    qint64 nextId = 20001;
    QMap<QString, QStringList> periods;  // half → time periods

    ClinicDate* date(const QString& id)
    {
        for (ClinicDate& d : dates) {
            if (d.id == id)
                return &d;
        }
        return nullptr;
    }

    Appointment* appointment(const QString& id, const QString& userId)
    {
        for (Appointment& a : appointments) {
            if (a.id == id && a.userId == userId)
                return &a;
        }
        return nullptr;
    }
};

QString dateId(int doctId, const QDate& date, const QString& half)
{
    return QString::number(doctId) + date.toString(QStringLiteral("yyyyMMdd")) + (half == Morning ? u'1' : u'2');
}

QString dayText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

// Each doctor's clinics over the coming days, in date order. "full" entries of the fixture
// mark clinics (all of a doctor's, or the n-th) whose sources are already gone.
void buildSchedule(BookingState& state, const Hospital& hospital, const QJsonObject& fixture)
{
    const int daysAhead = fixture.value(QStringLiteral("days_ahead")).toInt(7);
    const QJsonObject slotFixture = fixture.value(QStringLiteral("slots")).toObject();
    for (auto it = slotFixture.begin(); it != slotFixture.end(); ++it) {
        QStringList periods;
        for (const QJsonValue& v : it.value().toArray())
            periods.append(v.toString());
        state.periods.insert(it.key(), periods);
    }
    const QJsonArray full = fixture.value(QStringLiteral("full")).toArray();
    const auto isFull = [&full](int doctId, int index) {
        for (const QJsonValue& v : full) {
            const QJsonObject f = v.toObject();
            if (f.value(QStringLiteral("doct_id")).toInt() == doctId
                && (!f.contains(QStringLiteral("clinic_index")) || f.value(QStringLiteral("clinic_index")).toInt() == index))
                return true;
        }
        return false;
    };

    const QDate today = QDate::currentDate();
    for (const Doctor& doctor : hospital.doctors()) {
        int index = 0;
        for (int offset = 1; offset <= daysAhead; ++offset) {
            const QDate day = today.addDays(offset);
            QList<Clinic> clinics;
            for (const Clinic& c : doctor.clinics) {
                if (c.weekday == day.dayOfWeek())
                    clinics.append(c);
            }
            std::sort(clinics.begin(), clinics.end(), [](const Clinic& a, const Clinic& b) {
                return (a.half == Morning) > (b.half == Morning);
            });
            for (const Clinic& c : clinics) {
                ClinicDate d{dateId(doctor.id, day, c.half), doctor.id, day, c.half, c.kind, {}};
                if (!isFull(doctor.id, index)) {
                    const QStringList periods = state.periods.value(c.half);
                    const int count = std::min<int>(hospital.sourcesPerClinic(c.kind), periods.size());
                    for (int n = 0; n < count; ++n)
                        d.nos.append(Source{n + 1, periods.at(n)});
                }
                state.dates.append(d);
                ++index;
            }
        }
    }
}

// The fixture's appointments of the sample patients: upcoming ones take their source from
// the schedule, past ones lie before the bookable window.
void loadAppointments(BookingState& state, ServerContext& ctx, const QJsonArray& fixture)
{
    for (const QJsonValue& v : fixture) {
        const QJsonObject o = v.toObject();
        Appointment a;
        a.id = o.value(QStringLiteral("id")).toString();
        a.userId = o.value(QStringLiteral("user_id")).toString();
        a.doctId = o.value(QStringLiteral("doct_id")).toInt();
        a.status = o.value(QStringLiteral("status")).toString(Booked);
        a.isAbleDelete = o.value(QStringLiteral("is_able_delete")).toString(QStringLiteral("1"));
        a.source.no = o.value(QStringLiteral("source")).toInt(1);
        const User* user = ctx.accounts().byId(a.userId);
        if (!user || !ctx.hospital().doctor(a.doctId))
            throw FixtureError(("appointments: unknown user or doctor in " + a.id).toStdString());
        a.name = user->profile.value(QStringLiteral("name")).toString();
        a.phone = user->loginName;
        a.idCard = user->profile.value(QStringLiteral("id_card")).toString();
        a.cardNo = user->profile.value(QStringLiteral("treate_card")).toString();

        if (o.contains(QStringLiteral("clinic_index"))) {
            const int wanted = o.value(QStringLiteral("clinic_index")).toInt();
            int index = 0;
            ClinicDate* found = nullptr;
            for (ClinicDate& d : state.dates) {
                if (d.doctId == a.doctId && index++ == wanted) {
                    found = &d;
                    break;
                }
            }
            if (!found)
                throw FixtureError(("appointments: no such clinic for " + a.id).toStdString());
            const auto taken = std::find_if(found->nos.begin(), found->nos.end(),
                                            [&a](const Source& s) { return s.no == a.source.no; });
            if (taken == found->nos.end())
                throw FixtureError(("appointments: no free source for " + a.id).toStdString());
            a.dateId = found->id;
            a.date = found->date;
            a.half = found->half;
            a.kind = found->kind;
            a.source = *taken;
            found->nos.erase(taken);
        } else {
            a.date = QDate::currentDate().addDays(-o.value(QStringLiteral("days_ago")).toInt(7));
            a.half = o.value(QStringLiteral("half")).toString(Morning);
            a.kind = o.value(QStringLiteral("kind")).toString(QStringLiteral("ordinary"));
            a.source.view = state.periods.value(a.half).value(a.source.no - 1);
        }
        a.fromFixture = true;
        state.appointments.append(a);
        state.nextId = std::max(state.nextId, a.id.toLongLong() + 1);
    }
}

// What the patients did lives in the state folder ("bookings"): the appointments they made
// and which of the fixture's they cancelled. The schedule itself is rebuilt from the fixtures
// each start, so sources taken by stored bookings are taken out of it again here.
const QString BookingsName = QStringLiteral("bookings");
constexpr int MaxMadeAppointments = 5000;
constexpr qsizetype MaxPatientField = 40;  // name, id card, phone and card number of a booking

QJsonObject storedForm(const Appointment& a)
{
    return QJsonObject{
        {QStringLiteral("id"), a.id},
        {QStringLiteral("user_id"), a.userId},
        {QStringLiteral("date_id"), a.dateId},
        {QStringLiteral("doct_id"), a.doctId},
        {QStringLiteral("date"), dayText(a.date)},
        {QStringLiteral("half"), a.half},
        {QStringLiteral("kind"), a.kind},
        {QStringLiteral("source"), a.source.no},
        {QStringLiteral("source_view"), a.source.view},
        {QStringLiteral("name"), a.name},
        {QStringLiteral("phone"), a.phone},
        {QStringLiteral("id_card"), a.idCard},
        {QStringLiteral("card_no"), a.cardNo},
        {QStringLiteral("status"), a.status},
        {QStringLiteral("is_able_delete"), a.isAbleDelete},
    };
}

void takeSource(ClinicDate* date, int no)
{
    if (!date)
        return;
    date->nos.erase(std::remove_if(date->nos.begin(), date->nos.end(), [no](const Source& s) { return s.no == no; }),
                    date->nos.end());
}

void releaseSource(ClinicDate* date, const Source& source)
{
    if (!date)
        return;
    takeSource(date, source.no);
    date->nos.append(source);
    std::sort(date->nos.begin(), date->nos.end(), [](const Source& x, const Source& y) { return x.no < y.no; });
}

void loadStoredBookings(BookingState& state, ServerContext& ctx)
{
    const QJsonObject stored = ctx.state().loadObject(BookingsName);
    for (const QJsonValue& v : stored.value(QStringLiteral("cancelled")).toArray()) {
        for (Appointment& a : state.appointments) {
            if (a.fromFixture && a.id == v.toString() && a.status == Booked) {
                a.status = Cancelled;
                a.isAbleDelete = QStringLiteral("1");
                releaseSource(state.date(a.dateId), a.source);
            }
        }
    }
    state.nextId = std::max(state.nextId, static_cast<qint64>(stored.value(QStringLiteral("next_id")).toDouble()));
    for (const QJsonValue& v : stored.value(QStringLiteral("made")).toArray()) {
        const QJsonObject o = v.toObject();
        Appointment a;
        a.id = o.value(QStringLiteral("id")).toString();
        a.userId = o.value(QStringLiteral("user_id")).toString();
        a.dateId = o.value(QStringLiteral("date_id")).toString();
        a.doctId = o.value(QStringLiteral("doct_id")).toInt();
        a.date = QDate::fromString(o.value(QStringLiteral("date")).toString(), QStringLiteral("yyyy-MM-dd"));
        a.half = o.value(QStringLiteral("half")).toString();
        a.kind = o.value(QStringLiteral("kind")).toString();
        a.source = Source{o.value(QStringLiteral("source")).toInt(), o.value(QStringLiteral("source_view")).toString()};
        a.name = o.value(QStringLiteral("name")).toString();
        a.phone = o.value(QStringLiteral("phone")).toString();
        a.idCard = o.value(QStringLiteral("id_card")).toString();
        a.cardNo = o.value(QStringLiteral("card_no")).toString();
        a.status = o.value(QStringLiteral("status")).toString();
        a.isAbleDelete = o.value(QStringLiteral("is_able_delete")).toString();
        if (a.id.isEmpty() || !a.date.isValid() || !ctx.hospital().doctor(a.doctId)
            || state.appointments.size() >= MaxMadeAppointments + 100)
            continue;
        if (a.status == Booked)
            takeSource(state.date(a.dateId), a.source.no);
        state.appointments.append(a);
        state.nextId = std::max(state.nextId, a.id.toLongLong() + 1);
    }
}

bool saveBookings(const BookingState& state, ServerContext& ctx)
{
    QJsonArray made, cancelled;
    for (const Appointment& a : state.appointments) {
        if (!a.fromFixture)
            made.append(storedForm(a));
        else if (a.status == Cancelled)
            cancelled.append(a.id);
    }
    return ctx.state().save(BookingsName, QJsonObject{{QStringLiteral("made"), made},
                                                      {QStringLiteral("cancelled"), cancelled},
                                                      {QStringLiteral("next_id"), static_cast<double>(state.nextId)}});
}

// Room for one more booking: the oldest made appointment that is cancelled or past goes.
bool makeRoom(BookingState& state)
{
    const auto made = std::count_if(state.appointments.cbegin(), state.appointments.cend(),
                                    [](const Appointment& a) { return !a.fromFixture; });
    if (made < MaxMadeAppointments)
        return true;
    const QDate today = QDate::currentDate();
    for (auto it = state.appointments.begin(); it != state.appointments.end(); ++it) {
        if (!it->fromFixture && (it->status != Booked || it->date < today)) {
            state.appointments.erase(it);
            return true;
        }
    }
    return false;
}

QJsonObject appointmentDetail(const Appointment& a, const Hospital& hospital)
{
    const Doctor* doctor = hospital.doctor(a.doctId);
    const Department* dept = doctor ? hospital.department(doctor->deptId) : nullptr;
    return QJsonObject{
        {QStringLiteral("id"), a.id},
        {QStringLiteral("dept_name"), dept ? dept->name : QString()},
        {QStringLiteral("doct_name"), doctor ? doctor->name : QString()},
        {QStringLiteral("title"), doctor ? doctor->title : QString()},
        {QStringLiteral("date"), QStringLiteral("%1 %2 %3 %4")
                                     .arg(dayText(a.date), Hospital::weekName(a.date.dayOfWeek()), a.half, a.source.view)},
        {QStringLiteral("pre_date"), dayText(a.date)},
        {QStringLiteral("am_pm_flag"), a.half},
        {QStringLiteral("reg_no"), QString::number(a.source.no)},
        {QStringLiteral("source_view"), a.source.view},
        {QStringLiteral("clinic_fee"), hospital.fee(a.kind)},
        {QStringLiteral("name"), a.name},
        {QStringLiteral("id_card"), a.idCard},
        {QStringLiteral("phone"), a.phone},
        {QStringLiteral("card_no"), a.cardNo},
        {QStringLiteral("status"), a.status},
        {QStringLiteral("is_able_delete"), a.isAbleDelete},
    };
}

}  // namespace

void registerBookingApi(ApiRegistry& registry, ServerContext& context)
{
    auto state = std::make_shared<BookingState>();
    buildSchedule(*state, context.hospital(), context.fixtures().object(QStringLiteral("schedule")));
    loadAppointments(*state, context, context.fixtures().array(QStringLiteral("appointments")));
    loadStoredBookings(*state, context);
    for (const QJsonValue& v : context.fixtures().array(QStringLiteral("queue"))) {
        const QJsonObject o = v.toObject();
        const int start = o.value(QStringLiteral("start")).toInt(1);
        state->queue.append(QueueEntry{o.value(QStringLiteral("doct_id")).toInt(), start,
                                       std::max(start, o.value(QStringLiteral("last")).toInt(start))});
    }

    registry.add(QStringLiteral("G002001"), [](const ApiCall& call, ServerContext& ctx) {
        QJsonArray list;
        for (const Department& d : ctx.hospital().departments()) {
            if (d.bookable)
                list.append(QJsonObject{{QStringLiteral("dept_id"), QString::number(d.id)}, {QStringLiteral("dept_name"), d.name}});
        }
        return ok(page(list, call, 100));
    });

    registry.add(QStringLiteral("G002002"), [](const ApiCall& call, ServerContext& ctx) {
        const Department* dept = ctx.hospital().department(call.id(QStringLiteral("dept_id")).value_or(-1));
        QJsonArray list;
        for (const Doctor& d : ctx.hospital().doctors()) {
            if (!dept || !dept->bookable || d.deptId != dept->id)
                continue;
            QJsonObject row{
                {QStringLiteral("doct_id"), QString::number(d.id)},
                {QStringLiteral("doct_name"), d.name},
                {QStringLiteral("title"), d.title},
                {QStringLiteral("ysxm"), d.name},
                {QStringLiteral("dept_name"), dept->name},
            };
            if (!d.photo.isEmpty())
                row.insert(QStringLiteral("photo"), ctx.hospital().photoUrl(d, call.baseUrl));
            list.append(row);
        }
        return ok(page(list, call, 100));
    });

    registry.add(QStringLiteral("G002005"), [state](const ApiCall& call, ServerContext& ctx) {
        const Doctor* doctor = ctx.hospital().doctor(call.id(QStringLiteral("doct_id")).value_or(-1));
        if (!doctor)
            return fail(Result::DoctorUnknown, QStringLiteral("未找到该医生"));
        QJsonArray list;
        for (const ClinicDate& d : state->dates) {
            if (d.doctId != doctor->id)
                continue;
            QJsonArray nos;
            for (const Source& s : d.nos)
                nos.append(QJsonObject{{QStringLiteral("source"), QString::number(s.no)}, {QStringLiteral("source_view"), s.view}});
            list.append(QJsonObject{
                {QStringLiteral("id"), d.id},
                {QStringLiteral("pre_date"), dayText(d.date)},
                {QStringLiteral("week_name"), Hospital::weekName(d.date.dayOfWeek())},
                {QStringLiteral("am_pm_flag"), d.half},
                {QStringLiteral("clinic_fee"), ctx.hospital().fee(d.kind)},
                {QStringLiteral("nos"), nos},
            });
        }
        const Department* dept = ctx.hospital().department(doctor->deptId);
        return ok(QJsonObject{
            {QStringLiteral("list"), list},
            {QStringLiteral("doctor"), QJsonObject{{QStringLiteral("name"), doctor->name},
                                                   {QStringLiteral("title"), doctor->title},
                                                   {QStringLiteral("dept_name"), dept ? dept->name : QString()},
                                                   {QStringLiteral("introduction"), doctor->intro}}},
        });
    });

    registry.add(
        QStringLiteral("G002007"),
        [state](const ApiCall& call, ServerContext& ctx) {
            QString name, idCard, phone, cardNo;
            for (const auto& [key, out] : {std::pair{QStringLiteral("name"), &name}, std::pair{QStringLiteral("id_card"), &idCard},
                                           std::pair{QStringLiteral("phone"), &phone}, std::pair{QStringLiteral("card_no"), &cardNo}}) {
                if (auto refused = call.boundedText(key, MaxPatientField, *out))
                    return *refused;
            }
            ClinicDate* date = state->date(call.text(QStringLiteral("id")));
            if (!date)
                return fail(Result::BadRequest, QStringLiteral("排班信息不存在，请重新选择"));
            if (name.trimmed().isEmpty())
                return fail(Result::BadRequest, QStringLiteral("请填写姓名"));
            if (idCard.trimmed().isEmpty())
                return fail(Result::BadRequest, QStringLiteral("请填写身份证号码"));
            if (QString(phone).remove(u' ').size() != 11)
                return fail(Result::BadRequest, QStringLiteral("请填写正确的手机号码"));
            const qint64 wanted = call.id(QStringLiteral("source")).value_or(-1);
            const auto source = std::find_if(date->nos.begin(), date->nos.end(),
                                             [wanted](const Source& s) { return s.no == wanted; });
            if (source == date->nos.end())
                return fail(Result::SourceTaken, QStringLiteral("该号源已被预约，请重新选择"));
            if (!makeRoom(*state))
                return fail(Result::Busy, QStringLiteral("预约人数已满，请稍后再试"));

            Appointment a;
            a.id = QString::number(state->nextId++);
            a.userId = call.userId;
            a.dateId = date->id;
            a.doctId = date->doctId;
            a.date = date->date;
            a.half = date->half;
            a.kind = date->kind;
            a.source = *source;
            a.name = name;
            a.phone = phone;
            a.idCard = idCard;
            a.cardNo = cardNo;
            a.status = Booked;
            a.isAbleDelete = QStringLiteral("0");
            date->nos.erase(source);
            state->appointments.append(a);
            if (!saveBookings(*state, ctx))
                return fail(Result::Internal, QStringLiteral("系统繁忙，请稍后再试"));
            return ok(QJsonObject{{QStringLiteral("id"), a.id}}, QStringLiteral("预约成功"));
        },
        true);

    registry.add(
        QStringLiteral("G002010"),
        [state](const ApiCall& call, ServerContext& ctx) {
            const Appointment* a = state->appointment(call.text(QStringLiteral("id")), call.userId);
            if (!a)
                return fail(Result::AppointmentUnknown, QStringLiteral("预约记录不存在"));
            return ok(appointmentDetail(*a, ctx.hospital()));
        },
        true);

    registry.add(
        QStringLiteral("G002008"),
        [state](const ApiCall& call, ServerContext& ctx) {
            Appointment* a = state->appointment(call.text(QStringLiteral("id")), call.userId);
            if (!a)
                return fail(Result::AppointmentUnknown, QStringLiteral("预约记录不存在"));
            if (a->status != Booked || a->isAbleDelete != QLatin1String("0"))
                return fail(Result::NotCancellable, QStringLiteral("该预约已不能取消"));
            releaseSource(state->date(a->dateId), a->source);
            a->status = Cancelled;
            a->isAbleDelete = QStringLiteral("1");
            if (!saveBookings(*state, ctx))
                return fail(Result::Internal, QStringLiteral("系统繁忙，请稍后再试"));
            return ok({}, QStringLiteral("取消预约成功"));
        },
        true);

    registry.add(
        QStringLiteral("G002009"),
        [state](const ApiCall& call, ServerContext& ctx) {
            QJsonArray list;
            for (auto it = state->appointments.crbegin(); it != state->appointments.crend(); ++it) {
                if (it->userId != call.userId)
                    continue;
                const QJsonObject d = appointmentDetail(*it, ctx.hospital());
                QJsonObject row;
                for (const char* key : {"id", "doct_name", "dept_name", "pre_date", "am_pm_flag", "status", "is_able_delete"})
                    row.insert(QLatin1String(key), d.value(QLatin1String(key)));
                list.append(row);
            }
            if (list.isEmpty())
                return fail(Result::NoAppointments, QStringLiteral("暂无预约记录"));
            return ok(page(list, call, 10));
        },
        true);

    // The queue moves on by one number each time somebody looks.
    registry.add(QStringLiteral("G002012"), [state](const ApiCall&, ServerContext& ctx) {
        QJsonArray list;
        for (QueueEntry& q : state->queue) {
            const Doctor* doctor = ctx.hospital().doctor(q.doctId);
            const Department* dept = doctor ? ctx.hospital().department(doctor->deptId) : nullptr;
            list.append(QJsonObject{
                {QStringLiteral("queue_no"), QString::number(q.current)},
                {QStringLiteral("dept_name"), dept ? dept->name : QString()},
                {QStringLiteral("doct_name"), doctor ? doctor->name : QString()},
            });
            q.current = std::min(q.current + 1, q.last);
        }
        return ok(QJsonObject{{QStringLiteral("list"), list}});
    });
}

}  // namespace lanyi::server
