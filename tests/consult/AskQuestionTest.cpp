// The ask form: its checks, the counter, pictures and their uploads, and the question sent.
#include "ConsultTestSupport.h"

#include "consult/AskQuestion.h"
#include "consult/ExpertOnlineAgree.h"

#include "Tools/QevActionSheet.h"
#include "core/Globals.h"

#include "ui/ImageView.h"
#include "ui/ProgressOverlay.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace consult_test {
namespace {

// A picture of one plain colour, so a single pixel is enough to tell later which picture a
// thumbnail holds.
ui::Image picture(QColor color)
{
    QImage img(60, 60, QImage::Format_RGB32);
    img.fill(color);
    return ui::Image(img);
}

// Opens a signed-in form for each test, with uploads and questions both scripted to succeed. Tests
// that need a failure script the same codes again.
class AskForm : public ConsultTest {
protected:
    std::shared_ptr<AskQuestion> form;
    int uploads = 0;

    void SetUp() override
    {
        ConsultTest::SetUp();
        signIn();
        // Numbers the addresses in the order of the uploads: the first gets p1.png, the third
        // p3.png. The question's list then shows which pictures were kept and in what order.
        api.script(QStringLiteral("HT002011"), [this](const LoopbackApi::Request&) {
            ++uploads;
            return ok({{QStringLiteral("path"), QStringLiteral("http://127.0.0.1/uploads/p%1.png").arg(uploads)}});
        });
        api.script(QStringLiteral("HT002006"), ok({{QStringLiteral("id"), 8001}}));
        form = std::make_shared<AskQuestion>();
        // Set before the form opens; it comes back as "doctor_id" in the question sent.
        form->setId(201101);
        open(form);
    }

    // The next pick is kept outside the fixture. A test that ends before using it would otherwise
    // hand its picture to the following test.
    void TearDown() override { chat::setNextPick(std::nullopt); }

    // Empties the field, then types, because only typing runs into the cut at 500; text set by
    // setText() alone goes past it.
    void write(const QString& text)
    {
        form->testview->setText(QString());
        form->testview->typeText(text);
    }

    // Passes over a sheet that is on its way out. It can still be in the window when the next one
    // is asked for, and a tap would land on the wrong sheet. Null when no sheet is up.
    QevActionSheet* sheet()
    {
        for (auto* s : findAll<QevActionSheet>(window()))
            if (!s->isDismissing())
                return s;
        return nullptr;
    }

    // Taps the add button and picks "来自照片" with the picture handed in.
    void addPicture(const ui::Image& pick)
    {
        chat::setNextPick(pick);
        settle(Awaiting::ScreensOnly);  // an earlier sheet has gone
        tap(buttonAt(10, 286));
        // A failed ASSERT leaves only this function, not the test that called it, so callers wait
        // for the result of the pick themselves.
        ASSERT_TRUE(waitUntil([&] { return sheet(); }));
        settle(Awaiting::ScreensOnly);  // slid up
        tap(buttonTitled(sheet(), QStringLiteral("来自照片")));
    }

    // Finds a button by the exact top left corner of its frame. The add button is looked up at
    // (10, 286), so moving it in the form means changing the tests too.
    ui::Button* buttonAt(double x, double y)
    {
        for (auto* b : findAll<ui::Button>(form->view()))
            if (b->frame().left() == x && b->frame().top() == y)
                return b;
        return nullptr;
    }

    // Counts the thumbnails on show rather than the size of the array, since the array may hold
    // image views that are hidden.
    int thumbsShown() const
    {
        int n = 0;
        for (const auto& t : form->image_view_array)
            n += isShown(t);
        return n;
    }
};

// The cases fix the order of the checks: agreement, empty text, blanks only, length. The second
// case has a good text but no agreement, and must still get the message about the terms.
TEST_F(AskForm, ChecksComeInOrderAndSendNothing)
{
    EXPECT_EQ(form->title(), QStringLiteral("免费提问"));
    const struct {
        bool agree;
        const char* text;
        const char* message;
    } cases[] = {
        {false, "", "请同意相关条款"},
        {false, "头痛", "请同意相关条款"},
        {true, "", "请描述您的病情"},
        {true, "   ", "不能发送空内容"},
    };
    for (const auto& c : cases) {
        ui::Recorder::instance().reset();
        // The button toggles, so it is tapped only when the state differs. Over the four cases
        // that is once, before the third.
        if (bool(form->agree_state) != c.agree)
            tap(form->agreeButton);
        write(QString::fromUtf8(c.text));
        tap(form->submitButton);
        expectCheckAlert(QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(form->testview->text().isEmpty());  // the blanks are cleared
    // Over 500 (set in code, past the counter's cut).
    ui::Recorder::instance().reset();
    form->testview->setText(QString(501, QLatin1Char('a')));
    tap(form->submitButton);
    expectCheckAlert(QStringLiteral("发送内容不能超过500字"));
    // Covers all five attempts, the four cases and the long text.
    EXPECT_EQ(api.count(QStringLiteral("HT002006")), 0);
}

TEST_F(AskForm, CounterCutsAt500UnlessAnInputMethodIsComposing)
{
    EXPECT_EQ(form->number_label->text(), QStringLiteral("500/500"));
    EXPECT_TRUE(isShown(form->label));
    write(QStringLiteral("头痛三天"));
    // The counter shows what is left: four characters typed, 500 - 4 = 496. The label over the
    // field is hidden as soon as there is text.
    EXPECT_EQ(form->number_label->text(), QStringLiteral("496/500"));
    EXPECT_FALSE(isShown(form->label));

    write(QString(499, QChar(0x75db)));
    EXPECT_EQ(form->number_label->text(), QStringLiteral("1/500"));
    // A pinyin syllable committed while another is still being composed: nothing is cut yet.
    form->testview->becomeFirstResponder();
    // One event both commits two characters and leaves "tou" in composition. 499 + 2 = 501, one
    // over the limit, yet the text stays whole and the counter stops at 0 instead of showing -1.
    QInputMethodEvent composing(QStringLiteral("tou"), {});
    composing.setCommitString(QStringLiteral("头痛"));
    QCoreApplication::sendEvent(form->testview->editor(), &composing);
    EXPECT_EQ(form->testview->text().size(), 501);
    EXPECT_EQ(form->number_label->text(), QStringLiteral("0/500"));
    // Once composing ends, the text is cut back to 500.
    QInputMethodEvent done;
    // Commits one more character with nothing left in composition: 501 + 1 = 502, which is now cut
    // to 500.
    done.setCommitString(QStringLiteral("头"));
    QCoreApplication::sendEvent(form->testview->editor(), &done);
    EXPECT_EQ(form->testview->text().size(), 500);
    EXPECT_EQ(form->number_label->text(), QStringLiteral("0/500"));

    // The return key ends editing and adds no line.
    form->testview->typeText(QStringLiteral("\n"));
    EXPECT_FALSE(form->testview->isFirstResponder());
    EXPECT_FALSE(form->testview->text().contains(QLatin1Char('\n')));
}

// Typed as a person types: the cut at 500 leaves the caret after the text, and the long text
// scrolls without a desktop scroll bar.
TEST_F(AskForm, TypingPastTheCutKeepsTheCaretAtTheEnd)
{
    click(form->testview);
    // 499 and "y" make 500, so only "z" is cut off. Had the cut sent the caret to the start, the
    // backspace below would remove nothing.
    pressKeys(QString(499, QLatin1Char('x')) + QStringLiteral("yz"));
    EXPECT_EQ(form->testview->text(), QString(499, QLatin1Char('x')) + QLatin1Char('y'));
    EXPECT_EQ(form->number_label->text(), QStringLiteral("0/500"));
    pressKey(Qt::Key_Backspace);  // takes the last character, not nothing at the start
    EXPECT_EQ(form->testview->text(), QString(499, QLatin1Char('x')));
    EXPECT_EQ(form->number_label->text(), QStringLiteral("1/500"));
    EXPECT_FALSE(form->testview->editor()->verticalScrollBar()->isVisible());
}

TEST_F(AskForm, ThreePicturesAtMostAndTheQuestionCarriesTheirAddressesInOrder)
{
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        addPicture(picture(colors[i]));
        // Waits for each thumbnail before the next pick, so red, green and blue surely belong to
        // p1, p2 and p3.
        ASSERT_TRUE(waitUntil([&] { return thumbsShown() == i + 1; }));
    }
    EXPECT_TRUE(ui::ProgressOverlay::onScreen().empty() || waitUntil([] { return ui::ProgressOverlay::onScreen().empty(); }));
    // The upload text, member for member.
    const auto upload = api.last(QStringLiteral("HT002011"));
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->requestData,
              QStringLiteral(R"({"TX":"HT002011","T":"3","V":"%1","S":"session-1","file_count":"1"})").arg(LANYI_BUNDLE_VERSION));
    grab(window(), QStringLiteral("consult_ask_three_pictures"));

    ui::Recorder::instance().reset();
    settle(Awaiting::ScreensOnly);  // the last sheet has gone down
    tap(buttonAt(10, 286));
    expectCheckAlert(QStringLiteral("最多上传3张图片"));
    EXPECT_EQ(uploads, 3);

    // Deleting the second moves the third up.
    tap(form->btn_array[1]);
    EXPECT_EQ(thumbsShown(), 2);
    // The array held red, green, blue; without green, the second place must show blue.
    EXPECT_EQ(form->image_view_array[1]->image().qimage().pixelColor(5, 5), QColor(Qt::blue));

    ui::Recorder::instance().reset();
    tap(form->agreeButton);
    // The blank inside the text must arrive unchanged; only a text made of nothing but blanks is
    // refused.
    write(QStringLiteral("头痛 三天"));
    tap(form->submitButton);
    EXPECT_FALSE(form->submitButton->isEnabled());  // while the question is on its way
    // A second tap while the button is disabled must do nothing, which the count of one below
    // confirms.
    tap(form->submitButton);
    ASSERT_TRUE(waitUntil([&] { return form->submitButton->isEnabled(); }));
    EXPECT_EQ(api.count(QStringLiteral("HT002006")), 1);
    const QVariantMap q = sent(QStringLiteral("HT002006"));
    EXPECT_EQ(q.value("doctor_id"), 201101);
    EXPECT_EQ(q.value("question"), QStringLiteral("头痛 三天"));
    // p2.png went with the deleted picture, and p3.png follows p1.png. The text is compared
    // exactly, with the keys in the sorted order QJsonObject writes.
    EXPECT_EQ(QJsonDocument::fromVariant(q.value("list")).toJson(QJsonDocument::Compact),
              QByteArray(R"([{"file_address":"http://127.0.0.1/uploads/p1.png","type":"01"},)"
                         R"({"file_address":"http://127.0.0.1/uploads/p3.png","type":"01"}])"));
    expectCheckAlert(QStringLiteral("您的提问已提交，请耐心等待医生回复。您可以在“个人中心－我的提问记录”中找到本次提问记录"));
    EXPECT_TRUE(events().contains(QStringLiteral("133")));

    // Again: a second question with the same pictures; the form keeps everything.
    ui::Recorder::instance().reset();
    tap(form->submitButton);
    // Needs both conditions: the count rises when the request arrives, but the button is enabled
    // again only once the reply has been handled.
    ASSERT_TRUE(waitUntil([&] { return api.count(QStringLiteral("HT002006")) == 2 && form->submitButton->isEnabled(); }));
    EXPECT_EQ(sent(QStringLiteral("HT002006")).value("list").toList().size(), 2);
    EXPECT_EQ(form->testview->text(), QStringLiteral("头痛 三天"));
}

// Failed uploads must leave no thumbnail and no entry behind, so the question at the end still
// sends "list", as an empty array.
TEST_F(AskForm, NoPicturesSendAnEmptyListAndAFailedUploadSaysSo)
{
    api.script(QStringLiteral("HT002011"), refused(500, QStringLiteral("存储失败")));
    addPicture(picture(Qt::red));
    ASSERT_TRUE(waitUntil([] { return !seen().alerts.empty(); }));
    settle();
    ASSERT_EQ(seen().alerts.size(), 1u);
    EXPECT_EQ(seen().alerts[0].message, QStringLiteral("请求服务器出错"));
    EXPECT_EQ(thumbsShown(), 0);
    tapAlertButton(0);

    // An error status: what the upload class itself shows, then the form's own word.
    ui::Recorder::instance().reset();
    api.script(QStringLiteral("HT002011"), LoopbackApi::Reply::raw("busy", 503));
    addPicture(picture(Qt::red));
    ASSERT_TRUE(waitUntil([] { return alertMessages().size() == 3; }));
    settle();
    EXPECT_EQ(alertMessages(), (QStringList{QStringLiteral("请求超时"), QStringLiteral("请求错误"), QStringLiteral("请求服务器出错")}));
    EXPECT_EQ(thumbsShown(), 0);
    // The three alerts have to be closed one by one, or they would still be up when the add button
    // is tapped next.
    while (topAlert())
        tapAlertButton(0);

    // The camera is not there.
    ui::Recorder::instance().reset();
    tap(buttonAt(10, 286));
    ASSERT_TRUE(waitUntil([&] { return sheet(); }));
    settle(Awaiting::ScreensOnly);  // slid up
    tap(buttonTitled(sheet(), QStringLiteral("拍照")));
    ASSERT_TRUE(waitUntil([] { return !seen().alerts.empty(); }));
    expectCheckAlert(QStringLiteral("设备无摄像头或者摄像头不可用"));
    settle(Awaiting::ScreensOnly);  // the sheet has gone down

    tap(form->agreeButton);
    write(QStringLiteral("咳嗽"));
    tap(form->submitButton);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT002006")));
    // "[]" shows that the key was sent with an array; a missing "list" would give an empty text
    // here.
    EXPECT_EQ(QJsonDocument::fromVariant(sent(QStringLiteral("HT002006")).value("list")).toJson(QJsonDocument::Compact),
              QByteArray("[]"));
}

// The value holds quotes and a TX member of its own. Pasted in as it is, it would end S early and
// add a second TX; escaped, it comes back from the parser unchanged and TX keeps its code.
TEST_F(AskForm, TheSessionValueCannotBreakOutOfTheUploadText)
{
    userInfoDict.insert(QStringLiteral("S"), QStringLiteral(R"(a","TX":"X)"));
    const QJsonDocument doc = QJsonDocument::fromJson(chat::pictureUploadText().toUtf8());
    // fromJson() gives a null document for text it cannot parse, so this also checks that the
    // upload text is valid JSON.
    ASSERT_TRUE(doc.isObject());
    EXPECT_EQ(doc.object().value(QStringLiteral("TX")).toString(), QStringLiteral("HT002011"));
    EXPECT_EQ(doc.object().value(QStringLiteral("S")).toString(), QStringLiteral(R"(a","TX":"X)"));
}

TEST_F(AskForm, TheTermsLinkOpensTheAgreement)
{
    tap(buttonTitled(form->view(), QStringLiteral("我已阅读并同意相关条款>>")));
    auto* agree = waitForTop<ExpertOnlineAgree>();
    ASSERT_TRUE(agree);
    EXPECT_EQ(agree->title(), QStringLiteral("专家在线服务协议"));
}

}  // namespace
}  // namespace consult_test
