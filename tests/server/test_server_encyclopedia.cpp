// The knowledge codes: paging and searching of the encyclopedia, the triage's symptoms and
// diagnosis, the medicine kind tree and the vaccine schedule.
#include "ServerHarness.h"

#include <QDate>

namespace lanyi::server::test {
namespace {

// Queries the knowledge codes and checks how many rows and pages come back, which entries are
// found, and which requests are refused. The helper q puts the code into a request's keys, the
// fixture's call sends it, and rows counts the entries of the reply's list. The expected numbers
// are tied to the server's sample data, so a change to that data can require new numbers here.
// These tests send their requests without logging in first.
QJsonObject q(const char* tx, QJsonObject keys = {})
{
    keys.insert(QStringLiteral("TX"), QLatin1String(tx));
    return keys;
}

// A reply without a list counts as 0 rows, just like one with an empty list.
int rows(const QJsonObject& reply) { return reply.value(QStringLiteral("list")).toArray().size(); }

TEST_F(ServerTest, EncyclopediaListsPageAndSearch)
{
    // rows is the length of the one page asked for, while pages covers the whole result. Class 51
    // has 46 entries: two pages of 20 and a third of 6. Its id is sent once as a number and once
    // as text, and both must work. An empty keyword finds nothing rather than everything.
    const struct {
        QJsonObject request;
        int rows;
        int pages;
    } cases[] = {
        {q("Z001003", {{"class_id", 51}, {"page_no", 1}, {"page_size", 20}}), 20, 3},
        {q("Z001003", {{"class_id", "51"}, {"page_no", 3}, {"page_size", 20}}), 6, 3},
        {q("Z001004", {{"keyword", QStringLiteral("炎")}, {"page_no", 1}, {"page_size", 20}}), 20, 3},
        {q("Z001004", {{"keyword", QStringLiteral("不存在的病")}, {"page_no", 1}, {"page_size", 20}}), 0, 0},
        {q("Z001004", {{"keyword", ""}, {"page_no", 1}, {"page_size", 20}}), 0, 0},
        {q("Z001010", {{"human_body_id", 3}, {"page_no", 1}, {"page_size", 20}}), 20, 4},
        {q("Z008004", {{"keyword", QStringLiteral("素")}, {"page_no", 2}, {"page_size", 20}}), 11, 2},
        {q("Z005002", {{"class_id", 1}, {"page_no", 2}, {"page_size", 20}}), 3, 2},
        {q("Z006003", {{"class_id", 101}, {"page_no", 1}, {"page_size", 20}}), 20, 2},
    };
    for (const auto& c : cases) {
        const QJsonObject reply = call(c.request);
        ASSERT_EQ(R(reply), 200) << I(reply).toStdString();
        EXPECT_EQ(rows(reply), c.rows) << c.request.value("TX").toString().toStdString();
        EXPECT_EQ(reply.value("page_count").toInt(), c.pages) << c.request.value("TX").toString().toStdString();
    }
    EXPECT_EQ(R(call(q("Z001006", {{"id", 987654}}))), Result::BadRequest);
    const QJsonObject cold = call(q("Z001006", {{"id", 641}})).value("disease").toObject();
    EXPECT_EQ(cold.value("name").toString(), QStringLiteral("感冒"));
    // The disease is found by body part through Z001010, but its detail must not carry the list of
    // body part ids.
    EXPECT_FALSE(cold.contains("human_body_ids"));
}

TEST_F(ServerTest, TriageSymptomsFollowSexAndAgeAndTheDiagnosisRanksDiseases)
{
    // A page size of 500 is meant to bring the symptoms in one reply, so that a missing name means
    // it was filtered out and not left on a later page.
    const auto symptoms = [&](int part, int age, const char* sex) {
        QStringList names;
        for (const QJsonValue& v : call(q("Z010002", {{"human_body_id", part}, {"age", age}, {"sex", sex},
                                                      {"page_no", 1}, {"page_size", 500}}))
                                       .value("list")
                                       .toArray())
            names << v.toObject().value("symptom").toString();
        return names;
    };
    EXPECT_TRUE(symptoms(3, 35, "F").contains(QStringLiteral("乳房肿块")));
    EXPECT_FALSE(symptoms(3, 35, "M").contains(QStringLiteral("乳房肿块")));
    // Same part and sex as the next check; only the age differs, so 35 against 60 decides whether
    // the symptom is offered.
    EXPECT_FALSE(symptoms(11, 35, "M").contains(QStringLiteral("排尿困难")));
    EXPECT_TRUE(symptoms(11, 60, "M").contains(QStringLiteral("排尿困难")));

    EXPECT_EQ(rows(call(q("Z010008", {{"id", 301}}))), 3);
    EXPECT_EQ(rows(call(q("Z010008", {{"id", 999}}))), 0);

    // 咳嗽 and 发热 both point at 感冒: it comes first.
    const QJsonArray found = call(q("Z010006", {{"symptom_id_list", "[301,1301]"}, {"question_option_id_list", "[22]"},
                                                {"age", 35}, {"sex", "M"}}))
                                 .value("list")
                                 .toArray();
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.first().toObject().value("name").toString(), QStringLiteral("感冒"));
    // Both id lists travel as JSON text inside a string, not as arrays. An empty list and text
    // that is no list must both yield no diseases.
    EXPECT_EQ(rows(call(q("Z010006", {{"symptom_id_list", "[]"}, {"question_option_id_list", "[]"}}))), 0);
    EXPECT_EQ(rows(call(q("Z010006", {{"symptom_id_list", "not a list"}}))), 0);
}

TEST_F(ServerTest, MedicineKindTreeAndVaccineSchedule)
{
    const QJsonObject kinds = call(q("Z008002", {{"class_id", 1}, {"relation_id", 0}, {"page_no", 1}, {"page_size", 50}}));
    // flag tells what the list holds: 1 for further kinds, 0 for the medicines themselves.
    EXPECT_EQ(kinds.value("flag").toInt(), 1);
    const QJsonObject medicines = call(q("Z008002", {{"class_id", 111}, {"relation_id", 11}, {"page_no", 1}, {"page_size", 50}}));
    EXPECT_EQ(medicines.value("flag").toInt(), 0);
    EXPECT_EQ(rows(medicines), 4);
    EXPECT_EQ(call(q("Z008006", {{"class_id", 602}, {"page_no", 2}, {"page_size", 50}})).value("page_count").toInt(), 2);
    // An id of -1 is answered with 200, whereas leaving the id out is a bad request.
    EXPECT_EQ(R(call(q("Z008003", {{"id", -1}}))), 200);
    EXPECT_EQ(R(call(q("Z008003", {}))), Result::BadRequest);

    // Counted from today so that the child is about two months old whenever the test runs; a fixed
    // birth date would grow out of the small scope. addMonths falls back to a month's last day, so
    // the date is always valid.
    const QDate birth = QDate::currentDate().addMonths(-2);
    const auto schedule = [&](const char* scope) {
        return rows(call(q("Z001008", {{"scope", scope}, {"year", birth.toString("yyyy")}, {"month", birth.toString("MM")},
                                       {"day", birth.toString("dd")}, {"page_no", 1}, {"page_size", 50}})));
    };
    EXPECT_GT(schedule("3"), 0);
    // The wider scope must list strictly more. Both counts come from a single page of 50 rows.
    EXPECT_GT(schedule("72"), schedule("3"));
    // Month 13 must be refused, not rolled over into the next year.
    EXPECT_EQ(R(call(q("Z001008", {{"scope", "3"}, {"year", "2015"}, {"month", "13"}, {"day", "01"}}))), Result::BadRequest);
}

}  // namespace
}  // namespace lanyi::server::test
