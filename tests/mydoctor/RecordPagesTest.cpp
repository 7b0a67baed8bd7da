// The treatment records: where each kind of record leads, with what, and the text page.
#include "consult/ConsultTestSupport.h"

#include "mydoctor/MyDoctorAlreadyController.h"
#include "mydoctor/MyDoctorOperationDetailController.h"
#include "mydoctor/MyDoctorRecordPages.h"

#include "ui/TextView.h"

namespace mydoctor_test {
namespace {

using namespace consult_test;

// A valid variant holding a null pointer, which is how Qt represents a JSON null; a default
// QVariant would be invalid instead, which is a different case to read.
const QVariant kNull = QVariant::fromValue(nullptr);

// One row as the list reply would carry it. The three ids differ (301, 402, 503), so a page that
// mixes them up fails, and news_id is text while the other two are numbers, so both forms have to
// be read.
QVariantMap record(const QVariant& type, const QVariantMap& more = {})
{
    QVariantMap r{{QStringLiteral("title"), QStringLiteral("记录")},
                  {QStringLiteral("create_time"), QStringLiteral("2026-12-15 09:30:00")},
                  {QStringLiteral("name"), QStringLiteral("李慧敏")},
                  {QStringLiteral("is_read"), 0},
                  {QStringLiteral("type"), type},
                  {QStringLiteral("content_id"), 301},
                  {QStringLiteral("news_id"), QStringLiteral("402")},
                  {QStringLiteral("accept_id"), 503},
                  {QStringLiteral("check_name"), QStringLiteral("糖化血红蛋白")}};
    // insert replaces the value of a key already there, so `more` wins over the defaults:
    // {"content_id", kNull} turns 301 into null and leaves the other fields alone.
    for (auto it = more.begin(); it != more.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// Starts each test signed in, with replies scripted instead of a server. A test calls showRecords
// once to fill the list, then taps rows and uses back() between them, so one screen and one list
// serve all the rows of that test.
class RecordPages : public ConsultTest {
protected:
    std::shared_ptr<MyDoctorAlreadyController> screen;

    void SetUp() override
    {
        ConsultTest::SetUp();
        signIn();
    }

    // The records tab over these rows.
    void showRecords(const QVariantList& rows)
    {
        // Both replies are in place before the screen opens and before the tab is tapped, so
        // neither request can go out ahead of its answer.
        api.script(QStringLiteral("HT001006"), list({}));
        api.script(QStringLiteral("HT001010"), ok({{QStringLiteral("arr"), rows}}));
        screen = open(std::make_shared<MyDoctorAlreadyController>());
        tap(screen->rightBtn);
        ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT001010")));
        // A recorded request does not mean its reply has been handled, so this waits for the rows
        // to arrive and for the list to be on screen before a test taps into it.
        ASSERT_TRUE(waitUntil([&] { return rows.size() == screen->listArray.size() && isShown(screen->TableList); }));
        settle();
    }

    void back()
    {
        // Without animation, so the page is off the stack at once; settle then lets the list
        // finish reappearing before it is inspected.
        nav->popViewControllerAnimated(false);
        settle();
    }
};

TEST_F(RecordPages, EachKindOpensItsPageWithItsTitleAndValues)
{
    struct Case {
        QVariant type;
        const char* page;
        QString title;
        QString sentType;
        qint64 newsId, acceptId;  // -1: the page has none
        QString checkName;        // the page of kind 8 only
    };
    // The order matters: the index in this table is also the row tapped, and index 4 is singled
    // out below. Kind 5 comes as text and the others as numbers, yet the page must hold text for
    // all of them. The titles belong to the kind; the row's own title, 记录, must not appear.
    const Case cases[] = {
        {4, "MyDoctorOperationDetailController", QStringLiteral("宣教"), QStringLiteral("4"), 402, 503, {}},
        {QStringLiteral("5"), "MyDoctorOperationDetailController", QStringLiteral("复诊提醒"), QStringLiteral("5"), 402, 503, {}},
        {6, "MyDoctorOperationDetailController", QStringLiteral("留言"), QStringLiteral("6"), 402, 503, {}},
        {7, "MyDoctorAppiontmentDetailController", QStringLiteral("挂号"), QStringLiteral("7"), 402, 503, {}},
        {8, "MyDoctorRecordDetailController", QStringLiteral("开单"), QStringLiteral("8"), -1, -1, QStringLiteral("糖化血红蛋白")},
        {9, "MyDoctorBedDetailController", QStringLiteral("床位预约"), QStringLiteral("9"), -1, -1, {}},
    };
    QVariantList rowsOf;
    for (const auto& c : cases)
        rowsOf << record(c.type);
    // These land on rows 6, 7 and 8, right after the six cases, and are tapped at the end.
    rowsOf << record(3) << record(10) << record(kNull);
    api.script(QStringLiteral("HT001011"), ok({{QStringLiteral("content"), QStringLiteral("正文")}}));
    showRecords(rowsOf);

    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.page);
        tapRow(screen->TableList, {0, i});
        // Waits for the common base class, so that a wrong page is caught by the class name check
        // below and reported by name, not as a timeout.
        auto* page = waitForTop<mydoctor::RecordPage>();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->className(), QLatin1String(c.page));
        EXPECT_EQ(page->navigationItem().title(), c.title);
        EXPECT_EQ(page->type, c.sentType);
        EXPECT_EQ(page->contentId, 301);
        // The ids and the check name live on the concrete pages, not on the base, hence the casts.
        // The last branch still demands the bed page, so an unexpected class cannot slip through
        // unchecked.
        if (auto* op = dynamic_cast<MyDoctorOperationDetailController*>(page)) {
            EXPECT_EQ(op->newsId, c.newsId);
            EXPECT_EQ(op->acceptId, c.acceptId);
        } else if (auto* appointment = dynamic_cast<MyDoctorAppiontmentDetailController*>(page)) {
            EXPECT_EQ(appointment->newsId, c.newsId);
            EXPECT_EQ(appointment->acceptId, c.acceptId);
        } else if (auto* order = dynamic_cast<MyDoctorRecordDetailController*>(page)) {
            EXPECT_EQ(order->checkName, c.checkName);
        } else {
            EXPECT_TRUE(dynamic_cast<MyDoctorBedDetailController*>(page));
        }
        if (i == 4) {  // the order page: its title only, nothing asked
            // Kinds 4, 5 and 6 have each asked once by now, which makes 3; the appointment page of
            // kind 7 and this one have added nothing.
            EXPECT_EQ(api.count(QStringLiteral("HT001011")), 3);
            EXPECT_TRUE(shownTexts(page->view()).isEmpty());
            grab(window(), QStringLiteral("mydoctor_record_order"));
        }
        back();
        // Coming back must also clear the highlight of the row that was tapped.
        EXPECT_FALSE(screen->TableList->indexPathForSelectedRow().has_value());
    }
    // Still 3 after the bed page, so only the three text pages ask for content.
    EXPECT_EQ(api.count(QStringLiteral("HT001011")), 3);

    for (int row : {6, 7, 8}) {  // kinds 3, 10 and none lead nowhere
        tapRow(screen->TableList, {0, row});
        settle();
        // The records screen and the one beneath it make two; a third would mean that a page had
        // been pushed. Settling first gives such a page time to show up.
        EXPECT_EQ(nav->viewControllers().size(), 2u) << row;
    }
}

// Three rows meet three replies in turn: a text, a success without content, and a refusal. Each
// reply is scripted just before its row is tapped, replacing the previous one.
TEST_F(RecordPages, TheTextPageAsksWithTheRecordsIdsAndShowsTheText)
{
    const QString text = QStringLiteral("张晓明您好：\n请于12月22日上午8点空腹来院复查血糖，复查前一晚10点后禁食。\n"
                                        "带上近一周的血糖记录。——内分泌科 李慧敏");
    api.script(QStringLiteral("HT001011"), ok({{QStringLiteral("content"), text}}));
    // The ids vary by row: row 0 has content_id as text, row 1 has a null content_id and an
    // accept_id that is not a number, and row 2 keeps the defaults.
    showRecords({record(QStringLiteral("5"), {{QStringLiteral("content_id"), QStringLiteral("301")}}),
                 record(6, {{QStringLiteral("content_id"), kNull}, {QStringLiteral("accept_id"), QStringLiteral("x")}}),
                 record(4)});

    tapRow(screen->TableList, {0, 0});
    auto* page = waitForTop<MyDoctorOperationDetailController>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return page->textView && isShown(page->textView); }));
    const QVariantMap asked = sent(QStringLiteral("HT001011"));
    // The whole key list is compared, so an extra key fails as surely as a missing one.
    EXPECT_EQ(callerKeys(QStringLiteral("HT001011")),
              (QStringList{"TX", "accept_id", "content_id", "flag", "news_id", "type"}));
    EXPECT_EQ(asked.value("flag"), QStringLiteral("2"));
    EXPECT_EQ(asked.value("type"), QStringLiteral("5"));
    for (const auto& [key, value] : {std::pair{"content_id", 301}, {"news_id", 402}, {"accept_id", 503}}) {
        // The type is checked apart from the value because toLongLong would also accept the text
        // "301"; the ids must go out as numbers even where the record held text.
        EXPECT_EQ(asked.value(QLatin1String(key)).typeId(), QMetaType::LongLong) << key;
        EXPECT_EQ(asked.value(QLatin1String(key)).toLongLong(), value) << key;
    }
    EXPECT_EQ(page->textView->text(), text);
    // Full width, and the screen height less 64: a screen 568 high would give a text view of 504.
    EXPECT_EQ(page->textView->frame(), ui::Rect(0, 0, 320, ui::Window::screenHeight() - 64));
    EXPECT_FALSE(page->textView->isEditable());
    EXPECT_EQ(page->dic.value(QStringLiteral("content")), text);
    grab(window(), QStringLiteral("mydoctor_record_text"));
    back();

    // Missing or unreadable ids go as 0; a reply without a text shows an empty page.
    api.script(QStringLiteral("HT001011"), ok());
    tapRow(screen->TableList, {0, 1});
    // Until this assignment the pointer still refers to the page that was popped, so it must be
    // renewed before use.
    page = waitForTop<MyDoctorOperationDetailController>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return isShown(page->textView); }));
    // The null content_id and the "x" in accept_id both end up as 0, and the request is sent all
    // the same.
    EXPECT_EQ(sent(QStringLiteral("HT001011")).value("content_id"), 0);
    EXPECT_EQ(sent(QStringLiteral("HT001011")).value("accept_id"), 0);
    EXPECT_EQ(sent(QStringLiteral("HT001011")).value("type"), QStringLiteral("6"));
    EXPECT_EQ(page->textView->text(), QString());
    back();

    // A refused request: the notice, and the page stays blank under its title.
    api.script(QStringLiteral("HT001011"), refused(404, QStringLiteral("该记录不存在")));
    tapRow(screen->TableList, {0, 2});
    page = waitForTop<MyDoctorOperationDetailController>();
    ASSERT_TRUE(page);
    // This relies on the two earlier pages having raised no notice; one left over would end the
    // wait at once.
    ASSERT_TRUE(waitUntil([] { return !seen().notices.empty(); }));
    settle();
    EXPECT_EQ(seen().notices.back().details, QStringLiteral("该记录不存在"));
    EXPECT_FALSE(isShown(page->textView));
    // The title comes from the record's kind, so it stands even though no content arrived.
    EXPECT_EQ(page->navigationItem().title(), QStringLiteral("宣教"));
}

}  // namespace
}  // namespace mydoctor_test
