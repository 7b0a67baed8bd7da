// Lookups anyone may make: lab and exam reports, the hospital's departments and doctors.
#include "ServerHarness.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace lanyi::server::test {
namespace {

// Builds the request shared by the two report lists. Dates left out are still sent, as empty
// texts, and the server has to read them as an open end of the range.
QJsonObject reportQuery(const char* code, const QString& name, const QString& number, const QString& from = QString(),
                        const QString& to = QString())
{
    return {{QStringLiteral("TX"), QLatin1String(code)},
            {QStringLiteral("name"), name},
            {QStringLiteral("patient_id"), number},
            {QStringLiteral("start_time"), from},
            {QStringLiteral("end_time"), to}};
}

TEST_F(ServerTest, ReportListsNeedNameAndNumberAndHonourTheDates)
{
    const QString name = QStringLiteral("张晓明");
    const QString number = QStringLiteral("MZ1020345");
    // Both dates count as inside the range. Of three reports, two are found from 2024-12-10 on and
    // two up to 2024-12-10, so the one of that day is in both results. Blanks around the name and
    // the case of the number do not matter, while a name and a number that do not belong together
    // find nothing.
    const struct {
        const char* code;
        QString name;
        QString number;
        QString from;
        QString to;
        int count;
    } cases[] = {
        {"C001004", name, number, {}, {}, 3},
        {"C001004", QStringLiteral(" 张晓明 "), QStringLiteral("mz1020345"), {}, {}, 3},
        {"C001004", name, number, QStringLiteral("2024-12-10"), {}, 2},
        {"C001004", name, number, {}, QStringLiteral("2024-12-10"), 2},
        {"C001004", name, number, QStringLiteral("2024-12-04"), QStringLiteral("2024-12-09"), 0},
        {"C001004", name, QStringLiteral("MZ1020346"), {}, {}, 0},
        {"C001004", QStringLiteral("李娟"), number, {}, {}, 0},
        {"C001004", QStringLiteral("李娟"), QStringLiteral("MZ1020999"), {}, {}, 0},
        {"C001005", name, number, {}, {}, 2},
        {"C001005", QStringLiteral("李娟"), QStringLiteral("MZ1020999"), {}, {}, 0},
    };
    for (const auto& tc : cases) {
        const QJsonObject reply = call(reportQuery(tc.code, tc.name, tc.number, tc.from, tc.to), QString());
        // A query that finds nothing is still answered with 200 and an empty list, not with an
        // error that would tell a wrong name from a wrong number.
        ASSERT_EQ(R(reply), 200);
        EXPECT_EQ(reply.value(QStringLiteral("list")).toArray().size(), tc.count)
            << tc.code << ' ' << tc.name.toStdString() << ' ' << tc.from.toStdString() << '-' << tc.to.toStdString();
    }

    const QJsonArray labs = call(reportQuery("C001004", name, number), QString()).value(QStringLiteral("list")).toArray();
    // Keeps the times in the order of the reply, for the check of the sorting below.
    QStringList sent;
    for (const QJsonValue& v : labs) {
        const QJsonObject r = v.toObject();
        EXPECT_EQ(r.value(QStringLiteral("patient_name")).toString(), name);
        EXPECT_FALSE(r.value(QStringLiteral("assay_no")).toString().isEmpty());
        EXPECT_FALSE(r.value(QStringLiteral("assay_name")).toString().isEmpty());
        sent.append(r.value(QStringLiteral("send_time")).toString());
    }
    QStringList newestFirst = sent;
    // Sorts a copy in descending order and compares it with the reply. Comparing as text gives the
    // order in time as long as the times are written year first and with leading zeros.
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
    EXPECT_EQ(sent, newestFirst);
    // Relies on the table above, where the same query finds two exam reports; first() needs a list
    // that is not empty.
    const QJsonObject exam = call(reportQuery("C001005", name, number), QString()).value(QStringLiteral("list")).toArray().first().toObject();
    for (const char* key : {"item_id", "item_name", "entry_date", "patient_name"})
        EXPECT_FALSE(exam.value(QLatin1String(key)).toString().isEmpty()) << key;
}

TEST_F(ServerTest, ReportDetailsCarryItemsMarkersAndConclusions)
{
    const QString name = QStringLiteral("张晓明");
    const QJsonArray labs = call(reportQuery("C001004", name, QStringLiteral("MZ1020345")), QString()).value(QStringLiteral("list")).toArray();
    // Collected over the items of all lab reports, as no single report has to show every marker.
    QSet<QString> states;
    bool reportWithoutReviewer = false;
    for (const QJsonValue& v : labs) {
        // The assay_no from the list is what the detail request takes as its barcode. The name has
        // to go with it, and the empty session shows that no login is needed.
        const QJsonObject detail = call({{QStringLiteral("TX"), QStringLiteral("C001003")},
                                         {QStringLiteral("name"), name},
                                         {QStringLiteral("barcode"), v.toObject().value(QStringLiteral("assay_no"))}},
                                        QString());
        ASSERT_EQ(R(detail), 200);
        // A lab report comes nested under "general_assay", whereas the fields of an exam report
        // further down lie directly in the reply.
        const QJsonObject assay = detail.value(QStringLiteral("general_assay")).toObject();
        EXPECT_EQ(assay.value(QStringLiteral("assay_no")), v.toObject().value(QStringLiteral("assay_no")));
        // Once one report has an empty audit_name the flag stays set. The sample must contain such
        // a report so that a client meets the case.
        reportWithoutReviewer |= assay.value(QStringLiteral("audit_name")).toString().isEmpty();
        for (const QJsonValue& item : assay.value(QStringLiteral("list")).toArray()) {
            const QJsonObject i = item.toObject();
            EXPECT_FALSE(i.value(QStringLiteral("item_name")).toString().isEmpty());
            EXPECT_FALSE(i.value(QStringLiteral("result")).toString().isEmpty());
            states.insert(i.value(QStringLiteral("state")).toString());
        }
    }
    // The sets must be equal: each of the four markers and the item without one has to occur in
    // the sample, and a marker outside this set fails the test as well.
    EXPECT_EQ(states, (QSet<QString>{QString(), QStringLiteral("H"), QStringLiteral("L"), QStringLiteral("CH"), QStringLiteral("CL")}));
    EXPECT_TRUE(reportWithoutReviewer);

    const QJsonArray exams = call(reportQuery("C001005", name, QStringLiteral("MZ1020345")), QString()).value(QStringLiteral("list")).toArray();
    int longConclusions = 0;
    for (const QJsonValue& v : exams) {
        // For an exam the barcode is the item_id of the list, not an assay_no.
        const QJsonObject detail = call({{QStringLiteral("TX"), QStringLiteral("C001002")},
                                         {QStringLiteral("name"), name},
                                         {QStringLiteral("barcode"), v.toObject().value(QStringLiteral("item_id"))}},
                                        QString());
        ASSERT_EQ(R(detail), 200);
        for (const char* key : {"item_name", "entry_date", "result", "conclusion"})
            EXPECT_FALSE(detail.value(QLatin1String(key)).toString().isEmpty()) << key;
        // Counts the conclusions of more than 60 characters. The sample is meant to hold exactly
        // one, so that both a short and a long text are there to be shown.
        longConclusions += detail.value(QStringLiteral("conclusion")).toString().size() > 60 ? 1 : 0;
    }
    EXPECT_EQ(longConclusions, 1);

    // A report number alone, or under another name, opens nothing.
    const QString barcode = labs.first().toObject().value(QStringLiteral("assay_no")).toString();
    // The barcode is a real one taken from the list, so the name is the sole reason for the 655.
    // An empty name must not work as "whoever it is".
    for (const QString& other : {QString(), QStringLiteral("李娟")}) {
        const QJsonObject reply = call({{QStringLiteral("TX"), QStringLiteral("C001003")}, {QStringLiteral("name"), other}, {QStringLiteral("barcode"), barcode}}, QString());
        EXPECT_EQ(R(reply), 655);
        EXPECT_FALSE(I(reply).isEmpty());
    }
}

TEST_F(ServerTest, HospitalDepartmentsDoctorsAndDoctorPage)
{
    // The page size is far above the number of departments, so that one page brings them all.
    const QJsonObject depts = call({{QStringLiteral("TX"), QStringLiteral("Z007002")},
                                    {QStringLiteral("hospital_id"), QStringLiteral("626")},
                                    {QStringLiteral("page_no"), 1},
                                    {QStringLiteral("page_size"), 500}},
                                   QString());
    const QJsonArray deptList = depts.value(QStringLiteral("list")).toArray();
    ASSERT_GE(deptList.size(), 12);
    // The id has to be a JSON number here; a number written as text would fail the check.
    EXPECT_TRUE(deptList.first().toObject().value(QStringLiteral("id")).isDouble());
    // Another hospital's id gives an empty list instead of falling back to the hospital of the
    // sample.
    EXPECT_TRUE(call({{QStringLiteral("TX"), QStringLiteral("Z007002")}, {QStringLiteral("hospital_id"), QStringLiteral("1")}}, QString())
                    .value(QStringLiteral("list"))
                    .toArray()
                    .isEmpty());

    // 外科 (id 12): one doctor has no photo; the others' photos are served.
    const QJsonArray surgeons = call({{QStringLiteral("TX"), QStringLiteral("Z003006")}, {QStringLiteral("faculty_id"), 12}}, QString())
                                    .value(QStringLiteral("list"))
                                    .toArray();
    // Stops the test when the number is off, as the count of doctors without a photo below is
    // meant for these three.
    ASSERT_EQ(surgeons.size(), 3);
    auto c = client();
    int withoutPhoto = 0;
    for (const QJsonValue& v : surgeons) {
        const QJsonObject d = v.toObject();
        EXPECT_TRUE(d.value(QStringLiteral("id")).isDouble());
        for (const char* key : {"name", "position", "especial_skill"})
            EXPECT_FALSE(d.value(QLatin1String(key)).toString().isEmpty()) << key;
        const QString photo = d.value(QStringLiteral("photo")).toString();
        // A doctor without a photo has an empty address. He is counted and passed over, because
        // there is nothing to fetch.
        if (photo.isEmpty()) {
            ++withoutPhoto;
            continue;
        }
        // The prefix ends with the slash, and the cut below starts one character earlier to keep
        // it for the path. With port 8080 the prefix has 22 characters and the path starts at
        // index 21, at "/doctors/..." for example.
        const QString prefix = QStringLiteral("http://127.0.0.1:%1/").arg(port);
        ASSERT_TRUE(photo.startsWith(prefix)) << photo.toStdString();
        const auto picture = c.Get(toStd(photo.mid(prefix.size() - 1)));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->status, 200) << photo.toStdString();
    }
    // Exactly one, so a photo that got lost from the data is noticed as well as one added for the
    // doctor meant to have none.
    EXPECT_EQ(withoutPhoto, 1);

    // The keyword has blanks around it and is just the end of the name, so the server must both
    // trim it and search inside names.
    const QJsonArray found = call({{QStringLiteral("TX"), QStringLiteral("Z003003")},
                                   {QStringLiteral("keyword"), QStringLiteral(" 建国 ")},
                                   {QStringLiteral("hospital_id"), QStringLiteral("626")}},
                                  QString())
                                 .value(QStringLiteral("list"))
                                 .toArray();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("王建国"));

    // The page of a doctor with special and expert clinics but no ordinary one; the id
    // arrives as a number or as text.
    for (const QJsonValue& id : {QJsonValue(1101), QJsonValue(QStringLiteral("1101"))}) {
        const QJsonObject page = call({{QStringLiteral("TX"), QStringLiteral("Z003007")}, {QStringLiteral("id"), id}}, QString());
        ASSERT_EQ(R(page), 200);
        const QJsonObject d = page.value(QStringLiteral("doctor")).toObject();
        // The keys are spelled in different styles, "specialTimeStr" next to "expert_timeStr".
        // They are compared exactly, so they must stay as they are.
        for (const char* key : {"especial_skill", "specialTimeStr", "special_register_fee", "expert_timeStr", "expert_register_fee"})
            EXPECT_FALSE(d.value(QLatin1String(key)).toString().isEmpty()) << key;
        // For a clinic the doctor does not hold, the keys are left out altogether; an empty text
        // under them would not pass.
        EXPECT_FALSE(d.contains(QStringLiteral("timeStr")));
        EXPECT_FALSE(d.contains(QStringLiteral("register_fee")));
    }
    // An id that belongs to no doctor is answered with 654 and not with an empty page.
    EXPECT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("Z003007")}, {QStringLiteral("id"), 4242}}, QString())), 654);
}

}  // namespace
}  // namespace lanyi::server::test
