// Appointment booking: departments and doctors that take bookings, their dates with number
// sources, booking, the voucher, cancelling, the patient's appointments and the live queue.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QDate>
#include <QJsonArray>

#include <QSet>

#include <algorithm>
#include <mutex>
#include <optional>
#include <memory>
#include <utility>

namespace lanyi::server {
namespace {

// These texts are sent to the app, stored in bookings.status and compared in the SQL below.
// Changing one would leave the rows already stored with a status that no comparison matches.
const QString Booked = QStringLiteral("已预约");
const QString Cancelled = QStringLiteral("已取消");
// Must equal the half used in the fixtures. Any other text is treated as the later half of the
// day, both in dateId and when clinics are sorted.
const QString Morning = QStringLiteral("上午");

// Numbers start at 1 in each clinic, so a source is identified only together with its clinic's id.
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
    // Fixed once the schedule is built: a booking removes nothing here, and takenSources is
    // consulted on each call instead. Empty for a clinic the fixture marks as full.
    QList<Source> nos;
};

// Filled either from the fixture by loadAppointments or from a database row by madeOf. The
// patient's name, phone and card numbers are copies, so a later change of the profile leaves the
// appointment as it was.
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
    // Tells the cancel call where to record the change: fixture appointments get a row in
    // cancelled_fixture_bookings, made ones are updated in place.
    bool fromFixture = false;
};

struct QueueEntry {
    int doctId = 0;
    int current = 0;
    int last = 0;
};

// The schedule and the fixture's appointments are built at start and never change; what the
// patients do (appointments made, fixture ones cancelled) is in the database.
struct BookingState {
    QList<ClinicDate> dates;          // every source of every clinic
    QList<Appointment> fixture;       // oldest first
    QMap<QString, QStringList> periods;  // half → time periods
    qint64 lastFixtureId = 20000;
    // Guards `queue`, the one member that handlers change; the others are filled during
    // registration and are then read without a lock.
    std::mutex queueMutex;
    QList<QueueEntry> queue;

    // The pointer stays valid because `dates` does not change once the handlers are registered.
    // Null means the id is not in the schedule.
    const ClinicDate* date(const QString& id) const
    {
        for (const ClinicDate& d : dates) {
            if (d.id == id)
                return &d;
        }
        return nullptr;
    }
};

// Joins the doctor's id, the eight digits of the date and 1 for morning or 2 otherwise. Nothing
// random goes in, so a clinic gets the same id after a restart and the date_id of stored bookings
// still matches it. Two clinics of one doctor in the same half of a day would share an id.
QString dateId(int doctId, const QDate& date, const QString& half)
{
    return QString::number(doctId) + date.toString(QStringLiteral("yyyyMMdd")) + (half == Morning ? u'1' : u'2');
}

// Year first and zero-padded, so that dates compare correctly as text; makeRoom relies on this in
// its SQL, and madeOf parses the same format back.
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
    // An entry without clinic_index covers each clinic of the doctor; with one, it covers just the
    // clinic at that position, counted from 0 as in the loop below.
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
        // Position of the clinic among this doctor's clinics in the window. loadAppointments
        // counts through state.dates in the same way, so changing the order or skipping a clinic
        // here would shift what clinic_index means in the fixtures.
        int index = 0;
        // Starts at 1, so the first bookable day is tomorrow.
        for (int offset = 1; offset <= daysAhead; ++offset) {
            const QDate day = today.addDays(offset);
            QList<Clinic> clinics;
            for (const Clinic& c : doctor.clinics) {
                // QDate counts weekdays from 1 for Monday to 7 for Sunday, and the doctors'
                // clinics must use the same numbers.
                if (c.weekday == day.dayOfWeek())
                    clinics.append(c);
            }
            // Compares two truth values: true > false puts the morning clinic first.
            std::sort(clinics.begin(), clinics.end(), [](const Clinic& a, const Clinic& b) {
                return (a.half == Morning) > (b.half == Morning);
            });
            for (const Clinic& c : clinics) {
                ClinicDate d{dateId(doctor.id, day, c.half), doctor.id, day, c.half, c.kind, {}};
                if (!isFull(doctor.id, index)) {
                    const QStringList periods = state.periods.value(c.half);
                    // Each source needs a time period of its own, so the shorter count wins: 10
                    // sources with 8 periods give 8. A half without periods gives none.
                    const int count = std::min<int>(hospital.sourcesPerClinic(c.kind), periods.size());
                    for (int n = 0; n < count; ++n)
                        d.nos.append(Source{n + 1, periods.at(n)});
                }
                // A full clinic is added too, with no sources, so the app can still show it and
                // the index stays in step.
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
        // An appointment whose fixture says nothing here cannot be cancelled, since "1" means too
        // late.
        a.isAbleDelete = o.value(QStringLiteral("is_able_delete")).toString(QStringLiteral("1"));
        a.source.no = o.value(QStringLiteral("source")).toInt(1);
        // Needs the accounts and the hospital loaded already. An unknown user or doctor stops the
        // start with an exception instead of leaving a broken appointment behind.
        const std::optional<User> user = ctx.accounts().byId(a.userId);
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
                // The doctor is tested first, so index counts that doctor's clinics alone: with
                // clinic_index 2 the loop skips two of them and stops at the third.
                if (d.doctId == a.doctId && index++ == wanted) {
                    found = &d;
                    break;
                }
            }
            if (!found)
                throw FixtureError(("appointments: no such clinic for " + a.id).toStdString());
            const auto taken = std::find_if(found->nos.begin(), found->nos.end(),
                                            [&a](const Source& s) { return s.no == a.source.no; });
            // Looks through the appointments loaded so far, so two fixture entries cannot hold the
            // same source of one clinic.
            const bool twice = std::any_of(state.fixture.cbegin(), state.fixture.cend(), [&](const Appointment& o) {
                return o.dateId == found->id && o.source.no == a.source.no;
            });
            if (taken == found->nos.end() || twice)
                throw FixtureError(("appointments: no free source for " + a.id).toStdString());
            a.dateId = found->id;
            a.date = found->date;
            a.half = found->half;
            a.kind = found->kind;
            a.source = *taken;
        } else {
            // dateId stays empty on this path, which keeps the appointment out of takenSources.
            a.date = QDate::currentDate().addDays(-o.value(QStringLiteral("days_ago")).toInt(7));
            a.half = o.value(QStringLiteral("half")).toString(Morning);
            a.kind = o.value(QStringLiteral("kind")).toString(QStringLiteral("ordinary"));
            // Source numbers start at 1 and list positions at 0, so source 1 takes the first
            // period. A number beyond the list gives an empty text, as QList::value does.
            a.source.view = state.periods.value(a.half).value(a.source.no - 1);
        }
        a.fromFixture = true;
        state.fixture.append(a);
        // Keeps the highest fixture id, at least 20000, as the starting point for the ids of made
        // bookings. An id that is not a number counts as 0 here.
        state.lastFixtureId = std::max(state.lastFixtureId, a.id.toLongLong());
    }
}

// What the patients did lives in the database: the appointments they made (one row each)
// and which of the fixture's they cancelled.
constexpr int MaxMadePerPatient = 500;
constexpr qsizetype MaxPatientField = 40;  // name, id card, phone and card number of a booking

// The order is a contract with madeOf, which reads the columns by position. A column added or
// moved here must be added or moved there too.
const char* const BookingColumns =
    "id, user_id, date_id, doct_id, date, half, kind, source, source_view, name, phone, id_card, card_no, status, is_able_delete";

// The query must have selected BookingColumns and stand on a row. fromFixture keeps its default of
// false, which marks the result as a made booking.
Appointment madeOf(const Sql& q)
{
    Appointment a;
    a.id = q.text(0);
    a.userId = q.text(1);
    a.dateId = q.text(2);
    a.doctId = static_cast<int>(q.number(3));
    a.date = QDate::fromString(q.text(4), QStringLiteral("yyyy-MM-dd"));
    a.half = q.text(5);
    a.kind = q.text(6);
    a.source = Source{static_cast<int>(q.number(7)), q.text(8)};
    a.name = q.text(9);
    a.phone = q.text(10);
    a.idCard = q.text(11);
    a.cardNo = q.text(12);
    a.status = q.text(13);
    a.isAbleDelete = q.text(14);
    return a;
}

// A fixture appointment as the patients left it.
Appointment withCancellation(Appointment a, ServerContext& ctx)
{
    // The database is asked only while the fixture still says booked. The appointment came in by
    // value, so the shared list that other threads read stays untouched.
    if (a.status == Booked && Sql::one(ctx.db(), QStringLiteral("SELECT 1 FROM cancelled_fixture_bookings WHERE id = ?"), {a.id}).isValid()) {
        a.status = Cancelled;
        a.isAbleDelete = QStringLiteral("1");
    }
    return a;
}

// The caller's appointment by id: a made one, else one of the fixture's.
std::optional<Appointment> findAppointment(const BookingState& state, ServerContext& ctx, const QString& id, const QString& userId)
{
    // The user id is part of the condition, so somebody else's appointment looks the same as one
    // that does not exist.
    Sql q(ctx.db(), QStringLiteral("SELECT %1 FROM bookings WHERE id = ? AND user_id = ?").arg(QLatin1String(BookingColumns)),
          {id.toLongLong(), userId});
    // The id is compared again as text because the conversion is loose: "0012" would find row 12,
    // and a text that is no number becomes 0.
    if (q.next() && q.text(0) == id)
        return madeOf(q);
    for (const Appointment& a : state.fixture) {
        if (a.id == id && a.userId == userId)
            return withCancellation(a, ctx);
    }
    return std::nullopt;
}

// The sources of a doctor's clinics that a live appointment holds, as "<date id>/<no>".
QSet<QString> takenSources(const BookingState& state, ServerContext& ctx, int doctId)
{
    QSet<QString> taken;
    // Only rows with the booked status count, so cancelling an appointment frees its source
    // without any further step.
    Sql q(ctx.db(), QStringLiteral("SELECT date_id, source FROM bookings WHERE doct_id = ? AND status = ?"), {doctId, Booked});
    while (q.next())
        taken.insert(q.text(0) + QLatin1Char('/') + QString::number(q.number(1)));
    for (const Appointment& a : state.fixture) {
        // Fixture appointments without a date id belong to no clinic of the schedule and hold
        // nothing.
        if (a.doctId == doctId && !a.dateId.isEmpty() && withCancellation(a, ctx).status == Booked)
            taken.insert(a.dateId + QLatin1Char('/') + QString::number(a.source.no));
    }
    return taken;
}

// Room for one more booking of the patient: his oldest made appointment that is cancelled
// or past goes; false when all of them are still ahead.
bool makeRoom(ServerContext& ctx, const QString& userId)
{
    // Counts cancelled and past bookings as well, because the limit is on stored rows.
    if (Sql::one(ctx.db(), QStringLiteral("SELECT count(*) FROM bookings WHERE user_id = ?"), {userId}).toLongLong() < MaxMadePerPatient)
        return true;
    // Ids grow with each insert, so the lowest one is the oldest booking. The date comparison is
    // on text and works because of the year-first format; a booking for today counts as still
    // ahead.
    const QVariant oldest = Sql::one(ctx.db(), QStringLiteral("SELECT id FROM bookings WHERE user_id = ? AND (status <> ? OR date < ?) ORDER BY id LIMIT 1"),
                                     {userId, Booked, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    if (!oldest.isValid())
        return false;
    // One row goes for the one about to be inserted. This belongs to the booking call's
    // transaction, so if that call fails the old row comes back.
    Sql(ctx.db(), QStringLiteral("DELETE FROM bookings WHERE id = ?"), {oldest});
    return true;
}

// A doctor or department that is not found leaves its fields empty rather than failing. The list
// of appointments picks its columns from this object by key, so renaming a key here also changes
// that list.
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

// The order matters: the schedule is built first because the fixture's appointments take their
// clinics and periods from it, and the highest fixture id is known only after those are loaded.
// The handlers are added last, when the state they share is complete.
void registerBookingApi(ApiRegistry& registry, ServerContext& context)
{
    // The handlers hold copies of this pointer, so the state lives on after this function returns.
    auto state = std::make_shared<BookingState>();
    buildSchedule(*state, context.hospital(), context.fixtures().object(QStringLiteral("schedule")));
    loadAppointments(*state, context, context.fixtures().array(QStringLiteral("appointments")));
    {
        // Made ids go on after the fixture's.
        Transaction t(context.db(), true);
        // Without this a made booking could get the id of a fixture appointment and hide it, as
        // findAppointment looks at made ones first. A seq of 350 is raised to 20000 and the next
        // booking gets 20001; a seq already higher is kept.
        Sql(context.db(), QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = 'bookings'"), {state->lastFixtureId});
        t.commit();
    }
    for (const QJsonValue& v : context.fixtures().array(QStringLiteral("queue"))) {
        const QJsonObject o = v.toObject();
        const int start = o.value(QStringLiteral("start")).toInt(1);
        // `last` is never below `start`. An entry without "last" stays at its first number.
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
        // A missing or malformed id becomes -1. When no department is found, or it takes no
        // bookings, the reply is an empty list with R 200, not an error.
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
            // The key is left out when there is no photo, so the app gets no URL that leads
            // nowhere.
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
        // Read once for the doctor, before the loop, instead of once per clinic.
        const QSet<QString> taken = takenSources(*state, ctx, doctor->id);
        for (const ClinicDate& d : state->dates) {
            if (d.doctId != doctor->id)
                continue;
            QJsonArray nos;
            // A clinic whose sources are all held is still listed, with an empty "nos".
            for (const Source& s : d.nos)
                if (!taken.contains(d.id + QLatin1Char('/') + QString::number(s.no)))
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
            // Pairs each key with the variable it fills, so the four fields share one length
            // check; the first one refused ends the call before anything is written.
            for (const auto& [key, out] : {std::pair{QStringLiteral("name"), &name}, std::pair{QStringLiteral("id_card"), &idCard},
                                           std::pair{QStringLiteral("phone"), &phone}, std::pair{QStringLiteral("card_no"), &cardNo}}) {
                if (auto refused = call.boundedText(key, MaxPatientField, *out))
                    return *refused;
            }
            // Looked up in the schedule instead of being taken apart, so an id for a day outside
            // the window or for an unknown clinic is refused.
            const ClinicDate* date = state->date(call.text(QStringLiteral("id")));
            if (!date)
                return fail(Result::BadRequest, QStringLiteral("排班信息不存在，请重新选择"));
            if (name.trimmed().isEmpty())
                return fail(Result::BadRequest, QStringLiteral("请填写姓名"));
            if (idCard.trimmed().isEmpty())
                return fail(Result::BadRequest, QStringLiteral("请填写身份证号码"));
            // Spaces are dropped for the count alone: a number typed in groups of 3, 4 and 4
            // counts as 11, and is stored with its spaces.
            if (QString(phone).remove(u' ').size() != 11)
                return fail(Result::BadRequest, QStringLiteral("请填写正确的手机号码"));
            // -1 stands for a missing or malformed number and matches no source, as they start at
            // 1.
            const qint64 wanted = call.id(QStringLiteral("source")).value_or(-1);
            const auto source = std::find_if(date->nos.begin(), date->nos.end(),
                                             [wanted](const Source& s) { return s.no == wanted; });
            // The app's list may be out of date, so the source is checked again here. Writing
            // calls take turns, so no other booking can come between this check and the insert
            // below; the code must therefore stay marked as writing.
            if (source == date->nos.end()
                || takenSources(*state, ctx, date->doctId).contains(date->id + QLatin1Char('/') + QString::number(source->no)))
                return fail(Result::SourceTaken, QStringLiteral("该号源已被预约，请重新选择"));
            // Comes after the other checks because it may delete an old booking.
            if (!makeRoom(ctx, call.userId))
                return fail(Result::Busy, QStringLiteral("预约人数已满，请稍后再试"));
            // The values follow the order of the columns named in the statement. The id is left to
            // the database and read back for the reply, where the app uses it to ask for the
            // voucher.
            const Sql inserted(ctx.db(),
                               QStringLiteral("INSERT INTO bookings(user_id, date_id, doct_id, date, half, kind, source, source_view, name, phone,"
                                              " id_card, card_no, status, is_able_delete) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {call.userId, date->id, date->doctId, dayText(date->date), date->half, date->kind, source->no, source->view,
                                name, phone, idCard, cardNo, Booked, QStringLiteral("0")});
            return ok(QJsonObject{{QStringLiteral("id"), QString::number(inserted.insertedId())}}, QStringLiteral("预约成功"));
        },
        true);

    registry.add(
        QStringLiteral("G002010"),
        [state](const ApiCall& call, ServerContext& ctx) {
            const auto a = findAppointment(*state, ctx, call.text(QStringLiteral("id")), call.userId);
            if (!a)
                return fail(Result::AppointmentUnknown, QStringLiteral("预约记录不存在"));
            return ok(appointmentDetail(*a, ctx.hospital()));
        },
        true);

    registry.add(
        QStringLiteral("G002008"),
        [state](const ApiCall& call, ServerContext& ctx) {
            const auto a = findAppointment(*state, ctx, call.text(QStringLiteral("id")), call.userId);
            if (!a)
                return fail(Result::AppointmentUnknown, QStringLiteral("预约记录不存在"));
            // A cancelled appointment has a different status and "1", so cancelling twice is
            // refused the second time.
            if (a->status != Booked || a->isAbleDelete != QLatin1String("0"))
                return fail(Result::NotCancellable, QStringLiteral("该预约已不能取消"));
            // Fixture appointments are shared and read-only in memory, so the cancellation is a
            // row of its own that withCancellation applies on each read.
            if (a->fromFixture)
                Sql(ctx.db(), QStringLiteral("INSERT OR IGNORE INTO cancelled_fixture_bookings(id) VALUES (?)"), {a->id});
            else
                Sql(ctx.db(), QStringLiteral("UPDATE bookings SET status = ?, is_able_delete = '1' WHERE id = ?"), {Cancelled, a->id.toLongLong()});
            return ok({}, QStringLiteral("取消预约成功"));
        },
        true);

    registry.add(
        QStringLiteral("G002009"),
        [state](const ApiCall& call, ServerContext& ctx) {
            QJsonArray list;
            const auto add = [&list, &ctx](const Appointment& a) {
                const QJsonObject d = appointmentDetail(a, ctx.hospital());
                QJsonObject row;
                for (const char* key : {"id", "doct_name", "dept_name", "pre_date", "am_pm_flag", "status", "is_able_delete"})
                    row.insert(QLatin1String(key), d.value(QLatin1String(key)));
                list.append(row);
            };
            // Newest first: the made ones, then the fixture's.
            Sql q(ctx.db(), QStringLiteral("SELECT %1 FROM bookings WHERE user_id = ? ORDER BY id DESC").arg(QLatin1String(BookingColumns)),
                  {call.userId});
            while (q.next())
                add(madeOf(q));
            // The fixture list is oldest first and so is walked backwards. Made ids continue after
            // the fixture's, which makes this order newest first across both parts.
            for (auto it = state->fixture.crbegin(); it != state->fixture.crend(); ++it) {
                if (it->userId == call.userId)
                    add(withCancellation(*it, ctx));
            }
            // A patient without appointments gets R 656 and a message, while a page past the end
            // of an existing list gets R 200 with an empty list.
            if (list.isEmpty())
                return fail(Result::NoAppointments, QStringLiteral("暂无预约记录"));
            return ok(page(list, call, 10));
        },
        true);
    // Booking and cancelling change rows; the other codes here only read, and a write in one of
    // them would fail.
    registry.markWriting({QStringLiteral("G002007"), QStringLiteral("G002008")});

    // The queue moves on by one number each time somebody looks.
    registry.add(QStringLiteral("G002012"), [state](const ApiCall&, ServerContext& ctx) {
        QJsonArray list;
        // Calls run on several threads, and each one both reads and advances the numbers.
        std::lock_guard lock(state->queueMutex);
        for (QueueEntry& q : state->queue) {
            const Doctor* doctor = ctx.hospital().doctor(q.doctId);
            const Department* dept = doctor ? ctx.hospital().department(doctor->deptId) : nullptr;
            list.append(QJsonObject{
                {QStringLiteral("queue_no"), QString::number(q.current)},
                {QStringLiteral("dept_name"), dept ? dept->name : QString()},
                {QStringLiteral("doct_name"), doctor ? doctor->name : QString()},
            });
            // Advanced after the number went into the reply, so the first look shows `start`. With
            // start 3 and last 5, successive looks give 3, 4, 5, 5.
            q.current = std::min(q.current + 1, q.last);
        }
        return ok(QJsonObject{{QStringLiteral("list"), list}});
    });
}

}  // namespace lanyi::server
