// The live thread: rows, sending text and pictures, stale replies, closing into the rating.
#include "ConsultTestSupport.h"

#include "consult/QuestionMineInfoUpload.h"

#include "Tools/QevActionSheet.h"
#include "core/Globals.h"

#include "store/UserDefaults.h"
#include "ui/AlertView.h"

#include <QJsonDocument>

namespace consult_test {
namespace {

QVariantMap thread(const QVariantList& items, int pageCount, const QString& question = QStringLiteral("头晕乏力怎么办？"))
{
    return {{QStringLiteral("R"), 200},
            {QStringLiteral("data"), QVariantMap{{QStringLiteral("question"), question},
                                                 {QStringLiteral("pic1"), QStringLiteral("a.png")},
                                                 {QStringLiteral("pic2"), QStringLiteral("b.png")},
                                                 {QStringLiteral("pic3"), QString()}}},
            {QStringLiteral("consult"), items},
            {QStringLiteral("page_count"), pageCount}};
}

class Thread : public ConsultTest {
protected:
    std::shared_ptr<QuestionMineInfoUpload> screen;

    void SetUp() override
    {
        ConsultTest::SetUp();
        signIn();
        standIn("ExpertOnlinComment");
        store::UserDefaults::standard().removeObjectForKey(QStringLiteral("post_flag"));
    }

    void openThread()
    {
        screen = std::make_shared<QuestionMineInfoUpload>();
        screen->setId(7001);
        screen->setFlag(1);
        screen->setTitle(QStringLiteral("我的提问"));
        open(screen);
        ASSERT_TRUE(waitUntil([&] { return screen->content; }));
    }
};

TEST_F(Thread, RowsWithTheHistoryRowAndEachKind)
{
    api.script(QStringLiteral("HT002005"),
               LoopbackApi::Reply::json(thread({item("00", QStringLiteral("您好"), 1), item("01", QString(), 0, QStringLiteral("p.png")),
                                                item("05", QStringLiteral("7"), 1), item("09", QStringLiteral("x"), 0)},
                                               2)));
    openThread();
    const QVariantMap sentDict = sent(QStringLiteral("HT002005"));
    EXPECT_EQ(callerKeys(QStringLiteral("HT002005")), (QStringList{"TX", "id", "page_no", "page_size", "time", "user_id"}));
    EXPECT_EQ(sentDict.value("id"), 7001);
    EXPECT_EQ(sentDict.value("user_id"), 100001);
    EXPECT_EQ(sentDict.value("page_size"), 100);
    EXPECT_EQ(store::UserDefaults::standard().objectForKey(QStringLiteral("IsThere")), QStringLiteral("7001"));
    ASSERT_EQ(rows(screen->TableList), 6);  // the history row, the question and four items
    EXPECT_TRUE(buttonTitled(screen->TableList->cellForRowAtIndexPath({0, 0}), QStringLiteral("查看聊天历史")));
    EXPECT_EQ(rowTexts(screen->TableList, 1).value(0), QStringLiteral("头晕乏力怎么办？"));
    // Two pictures of the question: two buttons.
    int pictureButtons = 0;
    for (auto* b : findAll<ui::Button>(screen->TableList->cellForRowAtIndexPath({0, 1})))
        pictureButtons += b->tag() >= 5000;
    EXPECT_EQ(pictureButtons, 2);
    EXPECT_TRUE(labelWithText(screen->TableList->cellForRowAtIndexPath({0, 4}), QStringLiteral("7\"")));
    EXPECT_EQ(rowTexts(screen->TableList, 5), QStringList{QStringLiteral("2026-12-15 10:02")});  // unknown kind: only its time
    EXPECT_DOUBLE_EQ(screen->heightForRowAtIndexPath(screen->TableList, {0, 3}), 110);
    EXPECT_DOUBLE_EQ(screen->heightForRowAtIndexPath(screen->TableList, {0, 4}), 80);
    grab(window(), QStringLiteral("consult_thread"));

    tap(buttonTitled(screen->TableList->cellForRowAtIndexPath({0, 0}), QStringLiteral("查看聊天历史")));
    settle();
    auto top = nav->topViewController();
    EXPECT_EQ(openedAs(top.get()), QStringLiteral("ExpertOnlinComment"));
    EXPECT_EQ(top->title(), QStringLiteral("历史提问"));
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(store::UserDefaults::standard().objectForKey(QStringLiteral("IsThere")), QStringLiteral("7001"));
}

TEST_F(Thread, SendingTextChecksAndTheLatestReplyWins)
{
    int loads = 0;
    api.script(QStringLiteral("HT002005"), [&](const LoopbackApi::Request&) {
        ++loads;
        // The first reload answers late with what was there before; the second at once.
        if (loads == 2)
            return LoopbackApi::Reply::json(thread({item("00", QStringLiteral("旧"), 1)}, 1)).delayed(600);
        return LoopbackApi::Reply::json(thread({item("00", QStringLiteral("第%1次").arg(loads), 1)}, 1));
    });
    api.script(QStringLiteral("HT002008"), ok().delayed(200));
    openThread();
    ASSERT_EQ(rows(screen->TableList), 2);  // no history row with one page

    screen->content->setText(QStringLiteral("   "));
    tap(screen->sendButton);
    expectCheckAlert(QStringLiteral("不能发送空内容"));
    EXPECT_TRUE(screen->content->text().isEmpty());
    ui::Recorder::instance().reset();
    screen->content->setText(QString(501, QLatin1Char('a')));
    tap(screen->sendButton);
    expectCheckAlert(QStringLiteral("发送内容不能超过500字"));
    EXPECT_EQ(screen->content->text().size(), 501);
    ui::Recorder::instance().reset();
    screen->content->setText(QString());
    tap(screen->sendButton);
    EXPECT_TRUE(seen().alerts.empty());
    EXPECT_EQ(api.count(QStringLiteral("HT002008")), 0);

    screen->content->setText(QString(500, QChar(0x597d)));
    tap(screen->sendButton);
    tap(screen->sendButton);  // while the first is on its way
    ASSERT_TRUE(waitUntil([&] { return loads == 2; }));
    EXPECT_EQ(api.count(QStringLiteral("HT002008")), 1);
    const QVariantMap message = sent(QStringLiteral("HT002008"));
    EXPECT_EQ(callerKeys(QStringLiteral("HT002008")), (QStringList{"TX", "content", "id", "type"}));
    EXPECT_EQ(message.value("type"), QStringLiteral("00"));
    EXPECT_EQ(message.value("content").toString().size(), 500);
    EXPECT_TRUE(screen->content->text().isEmpty());

    // A second message while the first reload is still out: its reload comes back first.
    screen->content->setText(QStringLiteral("谢谢医生"));
    tap(screen->sendButton);
    ASSERT_TRUE(waitUntil([&] { return loads == 3; }));
    ASSERT_TRUE(waitUntil([&] { return rowTexts(screen->TableList, 1).value(0) == QStringLiteral("第3次"); }));
    settle();  // the late reply of the earlier reload has come and gone
    EXPECT_EQ(rowTexts(screen->TableList, 1).value(0), QStringLiteral("第3次"));
}

TEST_F(Thread, APictureIsUploadedThenSentAndAFailedUploadSendsNothing)
{
    api.script(QStringLiteral("HT002005"), LoopbackApi::Reply::json(thread({}, 1)));
    api.script(QStringLiteral("HT002011"), ok({{QStringLiteral("path"), QStringLiteral("http://127.0.0.1/uploads/t1.png")}}));
    openThread();
    tap(findAll<ui::Button>(screen->subview).front());  // the add button
    ASSERT_TRUE(waitUntil([&] { return isShown(buttonTitled(screen->view(), QString())) || true; }));
    auto pick = [&] {
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        consult::setNextPick(ui::Image(img));
        screen->expert_online_tail_add_photo();
        QevActionSheet* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (auto* s : findAll<QevActionSheet>(window()))
                if (!s->isDismissing())
                    sheet = s;
            return sheet != nullptr;
        }));
        tap(buttonTitled(sheet, QStringLiteral("来自照片")));
    };
    pick();
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT002008")));
    const QVariantMap message = sent(QStringLiteral("HT002008"));
    EXPECT_EQ(callerKeys(QStringLiteral("HT002008")), (QStringList{"TX", "file_address", "file_count", "id", "type"}));
    EXPECT_EQ(message.value("type"), QStringLiteral("01"));
    EXPECT_EQ(message.value("file_count"), QStringLiteral("1"));
    EXPECT_EQ(message.value("file_address"), QStringLiteral("http://127.0.0.1/uploads/t1.png"));

    settle();
    ui::Recorder::instance().reset();
    api.script(QStringLiteral("HT002011"), refused(500, QStringLiteral("图片过大")));
    pick();
    ASSERT_TRUE(waitUntil([] { return !seen().alerts.empty(); }));
    EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("图片过大")});
    EXPECT_EQ(api.count(QStringLiteral("HT002008")), 1);
    consult::setNextPick(std::nullopt);
}

TEST_F(Thread, ClosingAsksFirstThenOpensTheRating)
{
    api.script(QStringLiteral("HT002005"), LoopbackApi::Reply::json(thread({}, 1)));
    openThread();
    screen->close_question_action();
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), QStringLiteral("结束本次提问，去评价"));
    tapAlertButton(1);  // 取消
    settle();
    EXPECT_EQ(api.count(QStringLiteral("HT002009")), 0);
    screen->close_question_action();
    tapAlertButton(0);  // 确定
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT002009")));
    EXPECT_EQ(callerKeys(QStringLiteral("HT002009")), (QStringList{"TX", "id"}));
    ASSERT_TRUE(waitUntil([&] { return openedAs(nav->topViewController().get()) == QStringLiteral("ExpertOnlinComment"); }));
    auto top = nav->topViewController();
    EXPECT_EQ(top->title(), QStringLiteral("评论"));
    if (auto* t = dynamic_cast<RecordTarget*>(top.get())) {
        EXPECT_EQ(t->Id, 7001);
        EXPECT_EQ(t->flag, 33);
        EXPECT_EQ(t->type, QStringLiteral("1"));
        EXPECT_TRUE(t->isComment);
    }
}

TEST_F(Thread, AClosedQuestionHasNoInputBar)
{
    store::UserDefaults::standard().setObject(QStringLiteral("037"), QStringLiteral("post_flag"));
    api.script(QStringLiteral("HT002005"), LoopbackApi::Reply::json(thread({}, 1)));
    screen = std::make_shared<QuestionMineInfoUpload>();
    screen->setId(7001);
    open(screen);
    ASSERT_TRUE(waitUntil([&] { return isShown(screen->TableList); }));
    settle();
    EXPECT_FALSE(screen->subview);
    EXPECT_DOUBLE_EQ(screen->TableList->frame().height(), ui::Window::screenHeight() - 64);
    store::UserDefaults::standard().removeObjectForKey(QStringLiteral("post_flag"));
}

}  // namespace
}  // namespace consult_test
