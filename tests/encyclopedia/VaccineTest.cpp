// The vaccination reminder: the birth date and scope it sends, the name search, the record and
// the notes, whose long texts are measured whole.
#include "EncyclopediaTestSupport.h"

#include "encyclopedia/VaccineByNameListController.h"
#include "encyclopedia/VaccineByTimeController.h"
#include "encyclopedia/VaccineByTimeListController.h"
#include "encyclopedia/VaccineController.h"
#include "encyclopedia/VaccineDetailController.h"
#include "encyclopedia/VaccineNoteController.h"

#include "ui/ClassRegistry.h"
#include "ui/TextView.h"


using namespace testsupport;
using namespace reportstest;

namespace {

// Plays the vaccination screens against a scripted loopback server and checks both what is sent
// and what is shown. Control runs from the hub to the birth date picker or the name search, then
// to a list, then to a single record. Replies must be scripted before the step that asks for them,
// and a screen is looked at only once the navigation stack has reached its depth. The birth date
// text is checked on its own, without a screen.
class VaccineTest : public encyclopediatest::LoopbackScreens {};

TEST(VaccineBirthDate, ThePickedCalendarDateWhateverTheTimeOfDay)
{
    // On a machine at UTC+8, 00:05 on 1 March is 16:05 on 28 February once held as UTC, yet the
    // text must still say 1 March. So the value is turned back to local time before it is written,
    // and +0000 is a fixed ending put after the local clock time, not a conversion.
    const struct {
        QDateTime picked;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2015, 3, 1), QTime(0, 5)), "2015-03-01 00:05:00 +0000"},
        {QDateTime(QDate(2015, 3, 1), QTime(23, 55)), "2015-03-01 23:55:00 +0000"},
        // The same moment held as UTC still gives the day the person sees.
        {QDateTime(QDate(2015, 3, 1), QTime(0, 5)).toUTC(), "2015-03-01 00:05:00 +0000"},
        {QDateTime(QDate(2016, 12, 31), QTime(0, 0)).toUTC(), "2016-12-31 00:00:00 +0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VaccineByTimeController::birthDateText(c.picked), QString::fromLatin1(c.text)) << c.text;
}

TEST_F(VaccineTest, BothScopesSendTheDateAsText)
{
    // The id is text here, while the record request further down must carry it as a number.
    api.script("Z001008", ok({{"list", QVariantList{QVariantMap{{"id", "701"}, {"name", QStringLiteral("乙肝疫苗①")}, {"date", "2015-03-01"}}}}}));
    s = open(std::make_shared<VaccineController>());
    auto* hub = s.topAs<VaccineController>();
    EXPECT_EQ(hub->title(), QStringLiteral("疫苗接种提醒"));
    tapRow(hub->TableList, {0, 0});
    auto* picker = waitForTop<VaccineByTimeController>(3);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), QStringLiteral("按出生日期查询"));
    // Ten past midnight is a time at which a slip into UTC would change the day on any machine
    // east of Greenwich.
    picker->datePicker->setDate(QDateTime(QDate(2015, 3, 1), QTime(0, 10)));
    for (const char* scope : {"3", "72"}) {
        // Without this, the second pass could be satisfied by the request left over from the
        // first.
        api.clearReceived();
        // Wrapping in QByteArray compares the characters; a bare == between two char pointers
        // would compare addresses.
        auto* button = buttonTitled(picker->view(), QString::fromUtf8(scope == QByteArray("3") ? "近期接种" : "全部接种"));
        ASSERT_NE(button, nullptr);
        tap(button);
        auto* list = waitForTop<VaccineByTimeListController>(4);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->title(), QStringLiteral("疫苗接种"));
        ASSERT_TRUE(api.waitForRequest("Z001008"));
        const QJsonObject sent = sentJson(api.last("Z001008"));
        EXPECT_EQ(sent.value("scope").toString(), QString::fromLatin1(scope));
        EXPECT_EQ(sent.value("year").toString(), QStringLiteral("2015"));
        // Month and day are padded to two digits, so March goes as "03" and not "3".
        EXPECT_EQ(sent.value("month").toString(), QStringLiteral("03"));
        EXPECT_EQ(sent.value("day").toString(), QStringLiteral("01"));
        EXPECT_EQ(sent.value("page_size").toInt(), 50);
        // The request reaching the server does not mean the reply is on screen yet, so the row is
        // waited for.
        ASSERT_TRUE(waitUntil([&] { return list->TableList->numberOfRowsInSection(0) == 1; }));
        EXPECT_NE(labelWithText(list->TableList, QStringLiteral("2015-03-01")), nullptr);
        tapRow(list->TableList, {0, 0});
        auto* detail = waitForTop<VaccineDetailController>(5);
        ASSERT_NE(detail, nullptr);
        ASSERT_TRUE(api.waitForRequest("Z001009"));
        // toInt gives 0 for a JSON string, so "701" sent as text would fail both checks.
        EXPECT_TRUE(sentJson(api.last("Z001009")).value("id").isDouble());
        EXPECT_EQ(sentJson(api.last("Z001009")).value("id").toInt(), 701);
        // Drops the record and the list together, so the next scope starts from the same picker
        // and the same depths.
        s.nav->popToViewController(picker, false);
        waitForTop(3);
    }
}

TEST_F(VaccineTest, TheBirthDateWheelsAreChineseOnAnEnglishMachine)
{
    // A default-built QLocale copies the default in force. It is kept because setDefault acts on
    // the whole process.
    const QLocale machine;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    s = open(std::make_shared<VaccineByTimeController>());
    auto* picker = s.topAs<VaccineByTimeController>();
    ASSERT_NE(picker, nullptr);
    picker->datePicker->setDate(QDateTime(QDate(2015, 3, 1), QTime(9, 0)));
    // Column 1 is the month wheel. Its text must not follow the default locale, which is English
    // here.
    EXPECT_EQ(picker->datePicker->shownText(1), QStringLiteral("3月"));
    QLocale::setDefault(machine);
}

TEST_F(VaccineTest, EmptyNameSearchReadsNoData)
{
    // The list is an explicit JSON null, not an empty array, and must still end in the no-data
    // text.
    api.script("Z001007", ok({{"list", QVariant::fromValue(nullptr)}}));
    s = open(std::make_shared<VaccineController>());
    auto* hub = s.topAs<VaccineController>();
    hub->searchBar->becomeFirstResponder();
    // The newline stands for the search key, so an empty keyword is submitted.
    hub->searchBar->typeText(QStringLiteral("\n"));
    auto* list = waitForTop<VaccineByNameListController>(3);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), QStringLiteral("疫苗查询"));
    ASSERT_TRUE(waitUntil([&] { return labelWithText(list->view(), QStringLiteral("暂无数据")) != nullptr; }));
    const QJsonObject sent = sentJson(api.last("Z001007"));
    EXPECT_EQ(sent.value("keyword").toString(), QString());
    EXPECT_EQ(sent.value("page_no").toInt(), 1);
    EXPECT_EQ(sent.value("page_size").toInt(), 50);
}

TEST_F(VaccineTest, RecordWithMissingFieldsAndALongTextMeasuredWhole)
{
    // 120 lines make the text far taller than a screen; a view cut to screen height would miss the
    // 1000 point check below.
    const QString longMemo = QStringList(120, QStringLiteral("接种后注意观察宝宝的体温与精神状态。")).join('\n');
    api.script("Z001009", ok({{"bacterin", QVariantMap{{"name", QStringLiteral("乙肝疫苗")}, {"inoculation_count", 3},
                                                       {"memo", longMemo}}}}));
    auto detail = std::make_shared<VaccineDetailController>();
    // No list hands over the id here, so it is set before the screen opens.
    detail->Id = 701;
    s = open(detail);
    // NowHeight rises above zero once the record has been laid out, which makes it the sign that
    // the texts can be read.
    ASSERT_TRUE(waitUntil([&] { return detail->NowHeight > 0; }));
    const auto texts = findAll<ui::TextView>(detail->ScrollView);
    ASSERT_EQ(texts.size(), 8u);
    // A field absent from the reply keeps its text view, only empty, so the positions of the later
    // fields do not shift.
    EXPECT_EQ(texts.at(1)->text(), QString());
    EXPECT_EQ(texts.at(5)->text(), QStringLiteral("3"));
    EXPECT_EQ(texts.at(7)->text(), longMemo);
    EXPECT_GT(texts.at(7)->frame().height(), 1000);
    // The scroll range is the height of the laid out record plus a fixed 80 points, so it has to
    // grow with the memo.
    EXPECT_EQ(detail->ScrollView->contentSize().height(), detail->NowHeight + 80);

    auto notes = std::make_shared<VaccineNoteController>();
    s.nav->pushViewController(notes, false);
    waitForTop(3);
    const auto noteTexts = findAll<ui::TextView>(notes->ScrollView);
    ASSERT_EQ(noteTexts.size(), 3u);
    EXPECT_TRUE(noteTexts.at(2)->text().startsWith(QStringLiteral("Ｑ：打了预防针就百分百保险吗？\nＡ：")));
    EXPECT_NE(labelWithText(notes->ScrollView, QStringLiteral("精心呵护接种疫苗后的宝宝")), nullptr);
}

}  // namespace
