// The read-only thread of an answered question: its request, its rows and the picture viewer;
// and who may read a thread on the sample server.
#include "ConsultTestSupport.h"

#include "SampleServer.h"

#include "consult/OnlineAskDetail.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/ListShape.h"
#include "core/Globals.h"

#include "ui/ImageView.h"
#include "ui/ZoomScrollView.h"

namespace consult_test {
namespace {

using HistoryPage = ConsultTest;

// The thread has seven rows: the question at row 0, then the six messages in reply order, so
// message n is row n + 1. Each message has a different type, to show what marker or height that
// type gives.
TEST_F(HistoryPage, ShowsTheQuestionAndItsMessagesWithMarkers)
{
    // Signing in is what puts 100001 into the request's user_id; the signed-out test below sends
    // 0.
    signIn();
    // Repeated three times so the text must wrap over several lines, which the row height and the
    // time's position are checked against.
    const QString longText = QStringLiteral("建议每天测两次血压并记录一周，低盐饮食，规律作息，避免熬夜，一周后带记录来门诊复诊。").repeated(3);
    // pic1 and pic2 are filled and pic3 is empty, so the question ends in exactly two picture
    // markers. Type 09 is one the page has no marker for, and the 01 picture has an address from
    // which no image comes.
    api.script(QStringLiteral("HT002005"),
               ok({{QStringLiteral("data"),
                    QVariantMap{{QStringLiteral("question"), QStringLiteral("头晕乏力怎么办？")},
                                {QStringLiteral("pic1"), QStringLiteral("a.png")},
                                {QStringLiteral("pic2"), QStringLiteral("b.png")},
                                {QStringLiteral("pic3"), QString()},
                                {QStringLiteral("create_time"), QStringLiteral("2026-12-15 09:12")}}},
                   {QStringLiteral("consult"),
                    QVariantList{item("00", longText, 1), item("05", QStringLiteral("7"), 1, api.url()),
                                 item("01", QString(), 0, api.url() + QStringLiteral("/none.png")),
                                 item("02", QString(), 0), item("03", QString(), 0), item("09", QStringLiteral("x"), 0)}},
                   {QStringLiteral("page_count"), 3}}));
    auto page = std::make_shared<OnlineAskDetail>();
    page->setId(5001);
    open(page);
    EXPECT_EQ(page->title(), QStringLiteral("咨询历史"));
    ASSERT_TRUE(waitUntil([&] { return rows(page->TableList) == 7; }));
    const QVariantMap sentDict = sent(QStringLiteral("HT002005"));
    // Compares the full set of keys, so a field added to or dropped from the request fails here
    // even if the values below still match.
    EXPECT_EQ(callerKeys(QStringLiteral("HT002005")), (QStringList{"TX", "id", "page_no", "page_size", "time", "user_id"}));
    EXPECT_EQ(sentDict.value("id"), 5001);
    EXPECT_EQ(sentDict.value("user_id"), 100001);
    EXPECT_EQ(sentDict.value("time"), 0);
    EXPECT_EQ(sentDict.value("page_size"), 100);

    // The markers follow the question's text after a space, one for each picture name that is not
    // empty.
    EXPECT_EQ(rowTexts(page->TableList, 0).value(0), QStringLiteral("头晕乏力怎么办？ 【图片】【图片】"));
    EXPECT_EQ(rowTexts(page->TableList, 2).value(0), QStringLiteral("【语音】"));
    EXPECT_EQ(rowTexts(page->TableList, 4).value(0), QStringLiteral("【化验单】"));
    EXPECT_EQ(rowTexts(page->TableList, 5).value(0), QStringLiteral("【检查单】"));
    // The content "x" of the 09 message is not shown, yet the message keeps its row. Dropping it
    // would shift later rows away from their messages.
    EXPECT_EQ(rowTexts(page->TableList, 6).value(0), QStringLiteral("2026-12-15 10:02"));  // no text, only the time
    EXPECT_DOUBLE_EQ(page->heightForRowAtIndexPath(page->TableList, {0, 2}), 80);
    EXPECT_DOUBLE_EQ(page->heightForRowAtIndexPath(page->TableList, {0, 3}), 110);
    // Voice and picture rows have fixed heights, while a text row grows with its text. The long
    // message must exceed 3 * 16 + 70 = 118.
    EXPECT_GT(page->heightForRowAtIndexPath(page->TableList, {0, 1}), 3 * 16 + 70);

    // A right-side row keeps its time on screen, under its bubble.
    auto* cell = page->TableList->cellForRowAtIndexPath({0, 1});
    ui::Label* time = labelWithText(cell, QStringLiteral("2026-12-15 10:02"));
    ASSERT_TRUE(time);
    EXPECT_DOUBLE_EQ(time->frame().right(), 318);
    ui::Label* text = labelWithText(cell, longText);
    ASSERT_TRUE(text);
    // Compares the two labels with each other and not with a fixed height, so it holds however
    // many lines the text wraps into.
    EXPECT_GE(time->frame().top(), text->frame().bottom());
    grab(window(), QStringLiteral("consult_history_page"));

    // The picture opens full screen (the placeholder when nothing comes), and a tap closes it.
    auto pictureButtons = findAll<ui::Button>(page->TableList->cellForRowAtIndexPath({0, 3}));
    ASSERT_EQ(pictureButtons.size(), 1u);
    EXPECT_EQ(pictureButtons[0]->tag(), 1003);
    // The viewer belongs to the page and is opened over it, so its state is read from page->viewer
    // and no new screen is awaited.
    tap(pictureButtons[0]);
    ASSERT_TRUE(page->viewer.isOpen());
    EXPECT_DOUBLE_EQ(page->viewer.scrollView->maximumZoomScale(), 3);
    grab(window(), QStringLiteral("consult_history_picture"));
    click(page->viewer.scrollView);
    EXPECT_FALSE(page->viewer.isOpen());
}

// With the thread refused, the table is never shown. Nobody is signed in, and the request still
// goes out, with user_id 0.
TEST_F(HistoryPage, AnEmptyPageAfterAFailure)
{
    api.script(QStringLiteral("HT002005"), refused(657, QStringLiteral("未找到该提问")));
    auto page = open(std::make_shared<OnlineAskDetail>());
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT002005")));
    // The request arriving does not mean its reply was handled, so the hidden table is checked
    // only after things settle.
    settle();
    EXPECT_FALSE(isShown(page->TableList));
    EXPECT_EQ(sent(QStringLiteral("HT002005")).value("user_id"), 0);
}

// Runs against a real sample server instead of scripted replies, because the rule under test, who
// may read which thread, is the server's own.
TEST(ThreadAccess, AnsweredQuestionsArePublicOwnQuestionsNeedTheirPatient)
{
    lanyi::server::ServerOptions options;
    options.log = [](const QString&) {};
    lanyi::server::SampleServer server(options);
    ASSERT_TRUE(server.load());
    // Port 0 lets the system pick a free port. The address is known only after the start, so the
    // client's environment is set afterwards.
    const int port = server.start(0);
    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
    ScopedEnv url("LANYI_API_URL", "http://" + host + "/api/exec/1.htm");
    ScopedEnv probe("LANYI_PROBE_PUBLIC_HOST", host);
    // The login state is global and could remain from an earlier test. Clearing it makes both
    // requests below come from a signed-out client.
    loginFlag = false;
    userInfoDict.clear();
    // Turns the callback request into a plain call: code stays -1 until either callback runs, and
    // the wait ends when it changes. Success fills reply and gives 200; a failure gives the
    // server's code and leaves reply as it was. If no answer comes, -1 is returned and matches
    // neither expected code.
    auto ask = [](qint64 id, QVariantMap* reply) {
        int code = -1;
        OKVNetRequest::request()->setOKVPostDict(
            {{QStringLiteral("TX"), QStringLiteral("HT002005")}, {QStringLiteral("id"), id},
             {QStringLiteral("user_id"), 100001}, {QStringLiteral("time"), 0}, {QStringLiteral("page_no"), 1},
             {QStringLiteral("page_size"), 100}},
            okv::Quiet,
            [&, reply](const QVariantMap& r) {
                *reply = r;
                code = 200;
            },
            [&](int c, const std::optional<QVariantMap>&) { code = c; });
        waitUntil([&] { return code != -1; });
        return code;
    };
    QVariantMap reply;
    EXPECT_EQ(ask(5001, &reply), 200);
    EXPECT_EQ(ObjectForKey(reply, QStringLiteral("data")).toMap().value(QStringLiteral("question")),
              QStringLiteral("体检发现血脂偏高，需要马上吃药吗？平时饮食应注意什么？"));
    const QVariantList items = ListForKey(reply, QStringLiteral("consult"));
    // Stops the test unless both messages are there, since items[1] is read next.
    ASSERT_EQ(items.size(), 2);
    // Only the end of the address is compared, so the check does not depend on the port, which
    // differs between runs.
    EXPECT_TRUE(items[1].toMap().value(QStringLiteral("file_address")).toString().endsWith(QStringLiteral("/voice/reply_7001_1.amr")));
    // The patient's own question, asked without that patient's session (a user_id is not enough).
    EXPECT_EQ(ask(7001, &reply), 657);
}

}  // namespace
}  // namespace consult_test
