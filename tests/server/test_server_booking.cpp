// Booking: dates with number sources, taking and freeing a source, vouchers, records, queue.
#include "ServerHarness.h"

namespace lanyi::server::test {
namespace {

// Wraps the booking calls so that tests can follow one source through its life: dates() and
// sources() show what is free, book() takes a source, voucher() and records() show the
// appointment, and cancel() gives it back. The calls go out under the stored session, so whoever
// logged in last is the patient.
class BookingTest : public ServerTest {
protected:
    QJsonArray dates(const QString& doctId)
    {
        const QJsonObject reply = call({{QStringLiteral("TX"), QStringLiteral("G002005")}, {QStringLiteral("doct_id"), doctId}});
        // EXPECT and not ASSERT, because ASSERT works only in functions that return void. The
        // calling test goes on with an empty list after a failure.
        EXPECT_EQ(R(reply), 200);
        return reply.value(QStringLiteral("list")).toArray();
    }

    // Asks the server again each time, so it shows the sources as they are now. An unknown id
    // gives an empty object, for which sources() is an empty list.
    QJsonObject dateById(const QString& doctId, const QString& id)
    {
        for (const QJsonValue& v : dates(doctId)) {
            if (v.toObject().value(QStringLiteral("id")).toString() == id)
                return v.toObject();
        }
        return {};
    }

    // Keeps the server's order, which lets tests compare whole lists to see that a source returned
    // to its old place.
    static QStringList sources(const QJsonObject& date)
    {
        QStringList list;
        for (const QJsonValue& v : date.value(QStringLiteral("nos")).toArray())
            list.append(v.toObject().value(QStringLiteral("source")).toString());
        return list;
    }

    // The phone has blanks in it and card_no is empty, and the booking must still go through.
    // Needs a login first.
    QJsonObject book(const QString& dateId, const QString& source)
    {
        return call({{QStringLiteral("TX"), QStringLiteral("G002007")},
                     {QStringLiteral("id"), dateId},
                     {QStringLiteral("name"), QStringLiteral("张晓明")},
                     {QStringLiteral("phone"), QStringLiteral("138 0013 8000")},
                     {QStringLiteral("id_card"), QStringLiteral("330106198805120035")},
                     {QStringLiteral("card_no"), QString()},
                     {QStringLiteral("source"), source}});
    }

    QJsonObject voucher(const QString& id)
    {
        return call({{QStringLiteral("TX"), QStringLiteral("G002010")}, {QStringLiteral("id"), id}});
    }

    QJsonObject cancel(const QString& id)
    {
        return call({{QStringLiteral("TX"), QStringLiteral("G002008")}, {QStringLiteral("id"), id}});
    }

    QJsonArray records()
    {
        const QJsonObject reply = call({{QStringLiteral("TX"), QStringLiteral("G002009")},
                                        {QStringLiteral("page_no"), QStringLiteral("1")},
                                        {QStringLiteral("page_size"), QStringLiteral("10")}});
        // Expects 200, so it suits only patients who have appointments; one without any gets 656
        // and has to be asked for directly.
        EXPECT_EQ(R(reply), 200) << I(reply).toStdString();
        return reply.value(QStringLiteral("list")).toArray();
    }
};

TEST_F(BookingTest, DepartmentsDoctorsAndDatesForBooking)
{
    const QJsonObject depts = call({{QStringLiteral("TX"), QStringLiteral("G002001")},
                                    {QStringLiteral("page_no"), QStringLiteral("1")},
                                    {QStringLiteral("page_size"), QStringLiteral("100")}});
    ASSERT_EQ(R(depts), 200);
    QStringList names;
    for (const QJsonValue& v : depts.value(QStringLiteral("list")).toArray())
        names.append(v.toObject().value(QStringLiteral("dept_name")).toString());
    EXPECT_GE(names.size(), 12);
    EXPECT_TRUE(names.contains(QStringLiteral("内科")) && names.contains(QStringLiteral("神经内科")));
    EXPECT_FALSE(names.contains(QStringLiteral("放射科")));  // not bookable

    const QJsonObject doctors = call({{QStringLiteral("TX"), QStringLiteral("G002002")}, {QStringLiteral("dept_id"), QStringLiteral("12")}});
    const QJsonArray list = doctors.value(QStringLiteral("list")).toArray();
    ASSERT_GE(list.size(), 2);
    int withoutPhoto = 0;
    for (const QJsonValue& v : list) {
        const QJsonObject d = v.toObject();
        for (const char* key : {"doct_id", "doct_name", "title", "ysxm"})
            EXPECT_FALSE(d.value(QLatin1String(key)).toString().isEmpty()) << key;
        // Counts the doctors whose entry has no photo field at all. Exactly one is expected, so
        // that the sample data covers both kinds.
        withoutPhoto += d.contains(QStringLiteral("photo")) ? 0 : 1;
    }
    EXPECT_EQ(withoutPhoto, 1);

    // Dates come in order; a fully booked clinic is listed with no sources.
    const QJsonArray wang = dates(QStringLiteral("1101"));
    // The sample doctor 1101 has two dates, the earlier one with free sources and the later one
    // fully booked.
    ASSERT_EQ(wang.size(), 2);
    EXPECT_LT(wang[0].toObject().value(QStringLiteral("pre_date")).toString(), wang[1].toObject().value(QStringLiteral("pre_date")).toString());
    EXPECT_FALSE(sources(wang[0].toObject()).isEmpty());
    EXPECT_TRUE(sources(wang[1].toObject()).isEmpty());
    for (const char* key : {"id", "pre_date", "week_name", "am_pm_flag", "clinic_fee"})
        EXPECT_FALSE(wang[0].toObject().value(QLatin1String(key)).toString().isEmpty()) << key;
    // For this doctor no date may offer a source, unlike the mixed list above.
    for (const QJsonValue& v : dates(QStringLiteral("2001")))
        EXPECT_TRUE(sources(v.toObject()).isEmpty());
    // Sent through call() because dates() would fail on anything but 200; an unknown doctor gets
    // 654.
    EXPECT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("G002005")}, {QStringLiteral("doct_id"), QStringLiteral("9999")}})), 654);
}

TEST_F(BookingTest, BookingTakesASourceAndCancellingFreesIt)
{
    ASSERT_EQ(R(login()), 200);
    const QJsonObject date = dates(QStringLiteral("1103")).first().toObject();
    const QString dateId = date.value(QStringLiteral("id")).toString();
    ASSERT_GE(sources(date).size(), 3);
    // The second of at least three sources has neighbours on both sides, so the comparison after
    // cancelling would notice if it came back at the end of the list.
    const QString source = sources(date).at(1);

    const QJsonObject booked = book(dateId, source);
    ASSERT_EQ(R(booked), 200) << I(booked).toStdString();
    const QString id = booked.value(QStringLiteral("id")).toString();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_FALSE(sources(dateById(QStringLiteral("1103"), dateId)).contains(source));
    // 651 means that the source is not to be had, whether taken, as here, or not on the date at
    // all, as in the form test.
    EXPECT_EQ(R(book(dateId, source)), 651);  // the same source twice

    const QJsonObject v = voucher(id);
    ASSERT_EQ(R(v), 200);
    EXPECT_EQ(v.value(QStringLiteral("id")).toString(), id);
    EXPECT_EQ(v.value(QStringLiteral("reg_no")).toString(), source);
    EXPECT_EQ(v.value(QStringLiteral("dept_name")).toString(), QStringLiteral("内科"));
    EXPECT_EQ(v.value(QStringLiteral("doct_name")).toString(), QStringLiteral("陈志强"));
    EXPECT_EQ(v.value(QStringLiteral("name")).toString(), QStringLiteral("张晓明"));
    EXPECT_EQ(v.value(QStringLiteral("status")).toString(), QStringLiteral("已预约"));
    // The flag reads the other way round from what one might expect of cancelling: "0" goes with
    // an appointment that can still be cancelled, "1" with one that is cancelled or past.
    EXPECT_EQ(v.value(QStringLiteral("is_able_delete")).toString(), QStringLiteral("0"));
    EXPECT_TRUE(v.value(QStringLiteral("date")).toString().startsWith(date.value(QStringLiteral("pre_date")).toString()));
    // The sample patient already has appointments, so coming first shows the order and not just
    // that the record exists.
    EXPECT_EQ(records().first().toObject().value(QStringLiteral("id")).toString(), id);  // newest first

    // Another patient can neither see nor cancel it.
    const QString mine = session;
    ASSERT_EQ(R(login(NoCardPhone)), 200);
    // Another patient's appointment gets 652 for viewing and cancelling alike. The owner's
    // cancellation below still succeeds, so the refused one changed nothing.
    EXPECT_EQ(R(voucher(id)), 652);
    EXPECT_EQ(R(cancel(id)), 652);
    // The login as the second patient replaced the stored session; without this the cancellation
    // would get 652 again.
    session = mine;

    const QJsonObject cancelled = cancel(id);
    ASSERT_EQ(R(cancelled), 200);
    EXPECT_EQ(I(cancelled), QStringLiteral("取消预约成功"));
    EXPECT_EQ(sources(dateById(QStringLiteral("1103"), dateId)), sources(date));  // back in its place
    EXPECT_EQ(voucher(id).value(QStringLiteral("status")).toString(), QStringLiteral("已取消"));
    EXPECT_EQ(voucher(id).value(QStringLiteral("is_able_delete")).toString(), QStringLiteral("1"));
    // A second cancellation is refused with 653, the same code a past appointment gets.
    EXPECT_EQ(R(cancel(id)), 653);
    EXPECT_EQ(R(book(dateId, source)), 200);  // free for the next patient
}

TEST_F(BookingTest, BookingChecksTheFormLikeTheApp)
{
    ASSERT_EQ(R(login()), 200);
    const QJsonObject date = dates(QStringLiteral("1103")).first().toObject();
    // The valid form that each case copies and spoils in one field. It is never sent itself, so it
    // takes no source.
    const QJsonObject good{{QStringLiteral("TX"), QStringLiteral("G002007")},
                           {QStringLiteral("id"), date.value(QStringLiteral("id"))},
                           {QStringLiteral("name"), QStringLiteral("张晓明")},
                           {QStringLiteral("phone"), QStringLiteral("13800138000")},
                           {QStringLiteral("id_card"), QStringLiteral("330106198805120035")},
                           {QStringLiteral("card_no"), QStringLiteral("620012345678")},
                           {QStringLiteral("source"), sources(date).first()}};
    // Faulty fields get 400: a name of blanks, no id_card, a phone of ten digits, an unknown date
    // id. A well-formed source that the date does not have gets 651 instead.
    const struct {
        const char* key;
        QJsonValue value;
        int code;
    } cases[] = {
        {"name", QStringLiteral("   "), 400},
        {"id_card", QString(), 400},
        {"phone", QStringLiteral("1380013800"), 400},
        {"id", QStringLiteral("nope"), 400},
        {"source", QStringLiteral("99"), 651},
    };
    for (const auto& tc : cases) {
        QJsonObject bad = good;
        bad.insert(QLatin1String(tc.key), tc.value);
        EXPECT_EQ(R(call(bad)), tc.code) << tc.key;
    }
    // None of the refused forms may have taken a source, so the list has to equal the one read at
    // the start.
    EXPECT_EQ(sources(dateById(QStringLiteral("1103"), date.value(QStringLiteral("id")).toString())), sources(date));
}

TEST_F(BookingTest, SamplePatientHasACancellableAndAPastAppointment)
{
    ASSERT_EQ(R(login()), 200);
    const QJsonArray list = records();
    ASSERT_EQ(list.size(), 2);
    // The loop sorts the two records by the flag on their vouchers. If both had the same flag, one
    // of these strings would stay empty and the asserts after the loop would stop the test.
    QString cancellable, past;
    for (const QJsonValue& v : list) {
        const QJsonObject row = v.toObject();
        for (const char* key : {"id", "doct_name", "pre_date"})
            EXPECT_FALSE(row.value(QLatin1String(key)).toString().isEmpty()) << key;
        (voucher(row.value(QStringLiteral("id")).toString()).value(QStringLiteral("is_able_delete")).toString() == QLatin1String("0")
             ? cancellable
             : past) = row.value(QStringLiteral("id")).toString();
    }
    ASSERT_FALSE(cancellable.isEmpty());
    ASSERT_FALSE(past.isEmpty());
    // The past appointment is refused with 653, while the open one is cancelled.
    EXPECT_EQ(R(cancel(past)), 653);
    EXPECT_EQ(R(cancel(cancellable)), 200);

    // The second patient has none: the 656 reply that empties the app's list.
    ASSERT_EQ(R(login(NoCardPhone)), 200);
    // Leaves out page_no and page_size, which records() sends, and still gets a proper answer.
    const QJsonObject none = call({{QStringLiteral("TX"), QStringLiteral("G002009")}});
    EXPECT_EQ(R(none), 656);
    EXPECT_EQ(I(none), QStringLiteral("暂无预约记录"));
}

TEST_F(BookingTest, QueueMovesOnWithEachLook)
{
    // One look at the queue, made with an empty session since no login is needed. queue_no arrives
    // as text and is turned into a number for the comparison.
    const auto numbers = [this] {
        const QJsonObject reply = call({{QStringLiteral("TX"), QStringLiteral("G002012")}}, QString());
        EXPECT_EQ(R(reply), 200);
        QList<int> list;
        for (const QJsonValue& v : reply.value(QStringLiteral("list")).toArray()) {
            const QJsonObject e = v.toObject();
            EXPECT_FALSE(e.value(QStringLiteral("dept_name")).toString().isEmpty());
            EXPECT_FALSE(e.value(QStringLiteral("doct_name")).toString().isEmpty());
            list.append(e.value(QStringLiteral("queue_no")).toString().toInt());
        }
        return list;
    };
    const QList<int> first = numbers();
    const QList<int> second = numbers();
    ASSERT_FALSE(first.isEmpty());
    // Stops here if the lists differ in length, since the loop uses one index for both.
    ASSERT_EQ(first.size(), second.size());
    // Every look moves each number on by one, so a first look of 7 and 12 must be followed by 8
    // and 13. Another queue call between the two would break this.
    for (qsizetype i = 0; i < first.size(); ++i)
        EXPECT_EQ(second[i], first[i] + 1);
}

}  // namespace
}  // namespace lanyi::server::test
