// The developer screens: the push test (no push service is reachable from here),
// the shortcut panel and the JSON-like text builder.
#include "account/AccountTestSupport.h"

#include "app/AppDelegate.h"  // its field RootViewController must live beside the class
#include "app/PushViewController.h"
#include "app/RootViewController.h"

#include "Tools/NSString_JSON.h"
#include "push/PushHub.h"
#include "ui/ClassRegistry.h"

#include <QFile>
#include <QJsonArray>
#include <QTcpServer>

using namespace testsupport;
using namespace accounttest;

// ---- NSString_JSON ----

TEST(NSStringJSON, WritesTextsListsAndDictionariesByHand)
{
    // An empty out means the writer gives no text at all, which differs from the texts "[]" and
    // "{}" for containers with nothing to write.
    struct Case {
        const char* name;
        QVariant in;
        std::optional<QString> out;
    };
    // Numbers and booleans have no text form here. Inside a container such an entry is dropped
    // with its key and leaves no stray comma: the list a, 1, [b] becomes ["a",["b"]]. A semicolon
    // turns into a comma, while quotes and line feeds are escaped. Dictionary keys come out
    // sorted, because QVariantMap keeps them so.
    const Case cases[] = {
        {"nothing", QVariant(), std::nullopt},
        {"number", 5, std::nullopt},
        {"bool", true, std::nullopt},
        {"text", QStringLiteral("ab"), QStringLiteral("\"ab\"")},
        {"semicolon", QStringLiteral("a;b"), QStringLiteral("\"a,b\"")},
        {"line feed", QStringLiteral("a\nb"), QStringLiteral("\"a\\nb\"")},
        {"quote", QStringLiteral("say \"hi\""), QStringLiteral("\"say \\\"hi\\\"\"")},
        {"list", QVariantList{QStringLiteral("a"), 1, QVariantList{QStringLiteral("b")}}, QStringLiteral("[\"a\",[\"b\"]]")},
        {"empty list", QVariantList{}, QStringLiteral("[]")},
        {"dictionary", QVariantMap{{"k", "v"}, {"n", 3}, {"l", QVariantList{"x"}}},
         QStringLiteral("{\"k\":\"v\",\"l\":[\"x\"]}")},
        {"only a number", QVariantMap{{"n", 3}}, QStringLiteral("{}")},
        {"nested", QVariantMap{{"d", QVariantMap{{"a", "1;2"}}}}, QStringLiteral("{\"d\":{\"a\":\"1,2\"}}")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NSString_JSON::jsonStringWithObject(c.in), c.out) << c.name;
    // The input holds the characters a\"b\\c. All three backslashes go, the doubled pair included,
    // and the quote stays, which leaves a"bc.
    EXPECT_EQ(NSString_JSON::replaceString(QStringLiteral("a\\\"b\\\\c")), QStringLiteral("a\"bc"));
}

// ---- the push test screen ----

namespace {

// env starts empty: a test adds its own settings before open() and connecting. It is declared
// first and so destroyed last, after the screen and the navigation controller have been released.
class PushScreen : public ::testing::Test {
protected:
    std::vector<ScopedEnv> env;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<PushViewController> screen;

    // Presented modally, as the screen expects.
    void open()
    {
        // A plain controller lies underneath, so the push screen has something to be dismissed to;
        // the Done test checks exactly that.
        nav = showScreen(std::make_shared<ui::ViewController>());
        // Made through the class registry by name, so this also fails if the class is not
        // registered under that name or makes another type.
        screen = std::dynamic_pointer_cast<PushViewController>(ui::classFromString(QStringLiteral("PushViewController"))());
        ASSERT_TRUE(screen);
        // Wrapped in a navigation controller of its own, which gives its navigation item, with the
        // Done button, a bar to appear in.
        nav->presentViewController(ui::NavigationController::create(screen), false);
        settle(Awaiting::ScreensOnly);
    }

    // Uses the Connect button as the progress sign: it must be disabled right after the tap and is
    // enabled again when the attempt ends. The tap therefore has to return while the attempt is
    // still running. True means only that the attempt is over within 15 seconds, not that it
    // succeeded; callers read the outcome from the label and the Push button.
    bool connectAndWait()
    {
        tap(screen->_connectButton);
        EXPECT_FALSE(screen->_connectButton->isEnabled());  // while it tries
        return waitUntil([&] { return screen->_connectButton->isEnabled(); }, 15000);
    }
};

}  // namespace

TEST_F(PushScreen, LooksAsDesigned)
{
    open();
    EXPECT_EQ(screen->view()->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(screen->_connectButton->frame(), ui::Rect(20, 20, 280, 40));
    EXPECT_EQ(screen->_connectButton->title(), QStringLiteral("Connect"));
    EXPECT_EQ(screen->_textField->frame().height(), 26);
    EXPECT_EQ(screen->_textField->text(), QStringLiteral("Testing.."));
    EXPECT_EQ(screen->_pushButton->frame().height(), 40);
    EXPECT_EQ(screen->_pushButton->title(), QStringLiteral("Push"));
    // Push stays disabled until there is a connection, and a fresh screen has none.
    EXPECT_FALSE(screen->_pushButton->isEnabled());
    EXPECT_EQ(screen->_infoLabel->frame().height(), 26);
    EXPECT_EQ(screen->_infoLabel->font().pointSizeF(), ui::systemFont(12).pointSizeF());
    auto done = screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->customView()->frame().size(), ui::Size(80, 30));
    tap(done);
    // Polled, since the dismissal may still be under way when the tap returns.
    EXPECT_TRUE(waitUntil([&] { return !nav->presentedViewController(); }));
}

TEST_F(PushScreen, ConnectingFailsCleanlyWhenNoPushServiceListens)
{
    // A loopback port that nobody listens on.
    QTcpServer probe;
    // Listening without a port number lets the system pick a free one. Closing the probe again
    // leaves a port where a connection is refused quickly, so the test need not sit through a
    // timeout.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    // Set before the screen is opened, as "host:port" in one value.
    env.emplace_back("LANYI_PUSH_GATEWAY", QByteArray("127.0.0.1:") + QByteArray::number(port));
    open();
    ASSERT_TRUE(connectAndWait());
    EXPECT_EQ(screen->_connectButton->title(), QStringLiteral("Connect"));
    EXPECT_FALSE(screen->_pushButton->isEnabled());
    // A failed attempt must leave no hub behind, in step with the disabled Push button.
    EXPECT_FALSE(screen->_hub);
    // Waited for separately from the button, so the test does not depend on which of the two
    // changes first.
    ASSERT_TRUE(waitUntil([&] { return !screen->_infoLabel->text().isEmpty(); }));
    // Only the fixed part is looked for, because the message may go on with the gateway and the
    // reason.
    EXPECT_TRUE(screen->_infoLabel->text().contains(QStringLiteral("无法连接推送服务"))) << screen->_infoLabel->text().toStdString();
    EXPECT_EQ(screen->_infoLabel->textColor(), QColor(Qt::red));
    // The password is never shown.
    EXPECT_FALSE(screen->_infoLabel->text().contains(Settings::pushCertificatePassword()));
    tap(screen->_pushButton);  // disabled: nothing
    EXPECT_TRUE(screen->_connectButton->isEnabled());
}

TEST_F(PushScreen, AWrongCertificatePasswordOrAMissingCertificateIsSaid)
{
    // Only the password is overridden, so the certificate itself is still found and the failure
    // must come from opening it.
    env.emplace_back("LANYI_PUSH_CERTIFICATE_PASSWORD", QByteArray("wrong"));
    open();
    ASSERT_TRUE(connectAndWait());
    ASSERT_TRUE(waitUntil([&] { return !screen->_infoLabel->text().isEmpty(); }));
    EXPECT_EQ(screen->_infoLabel->text(), QStringLiteral("推送证书无法读取（证书或密码不对）"));
    EXPECT_FALSE(screen->_pushButton->isEnabled());
    // The next open() presents a new screen with a label of its own; the wait for a text below
    // then cannot be satisfied by the message of the first attempt.
    closeAllScreens();

    // The wrong password is still in force, yet the message must now be about the missing file:
    // the certificate is looked up before the password is tried.
    env.emplace_back("LANYI_PUSH_CERTIFICATE", QByteArray("no_such_certificate.p12"));
    open();
    ASSERT_TRUE(connectAndWait());
    ASSERT_TRUE(waitUntil([&] { return !screen->_infoLabel->text().isEmpty(); }));
    EXPECT_EQ(screen->_infoLabel->text(), QStringLiteral("找不到推送证书"));
}

TEST(PushHub, TheShippedCertificateOpensWithThePasswordOfTheSettings)
{
    // Read from the Qt resources built into the program, so the test does not depend on the
    // working directory.
    QFile f(QStringLiteral(":/certificates/") + Settings::pushCertificate());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray p12 = f.readAll();
    push::Hub hub({});
    QString error;
    // Past the certificate, the connection is what fails: nothing listens on port 9 of loopback.
    EXPECT_FALSE(hub.connectWithCertificate(p12, Settings::pushCertificatePassword(), &error, QStringLiteral("127.0.0.1:9"), 2000));
    // Only the start is compared, since the reason for the failure may follow. A certificate that
    // did not open would give the message checked further down, so this text shows that the
    // password fitted.
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法连接推送服务 127.0.0.1:9"))) << error.toStdString();
    EXPECT_FALSE(hub.isConnected());
    // The gateway is as unreachable as before, but the error is now the certificate's: the
    // certificate is opened before the connection can fail. The same error string is reused, so
    // each failing call must overwrite it.
    EXPECT_FALSE(hub.connectWithCertificate(p12, QStringLiteral("wrong"), &error, QStringLiteral("127.0.0.1:9"), 2000));
    EXPECT_EQ(error, QStringLiteral("推送证书无法读取（证书或密码不对）"));
    // Nothing can be pushed while not connected.
    EXPECT_FALSE(hub.pushPayload("{}", Settings::pushDeviceToken(), &error));
    EXPECT_EQ(error, QStringLiteral("尚未连接推送服务"));
    // The hub is still not connected, yet the token is what gets reported: its form is checked
    // before the connection. A token has 64 hex digits, which make 32 bytes.
    EXPECT_FALSE(hub.pushPayload("{}", QStringLiteral("abc"), &error));
    EXPECT_EQ(error, QStringLiteral("设备标识不是64位十六进制数"));
    // Neither refused push may be kept as a failed one, so there is nothing to flush.
    EXPECT_EQ(hub.flushFailed(0), 0);
}

TEST(PushHub, TheFrameOfANotification)
{
    // "00ff" and sixty times "1" make the required 64 digits, so the token becomes the bytes 00 ff
    // 11 11 and so on, 32 in all.
    push::Notification n{7, QStringLiteral("00ff") + QString(60, QLatin1Char('1')), QByteArray("{\"aps\":{}}")};
    // The four bytes of the second argument all differ, so a wrong byte order would show.
    const QByteArray f = push::Hub::frame(n, 0x01020304);
    // The fixed parts take 1 + 4 + 4 + 2 + 32 + 2 = 45 bytes and the payload 10, so 55 in all.
    // This is also why the payload is expected from offset 45.
    ASSERT_EQ(f.size(), 1 + 4 + 4 + 2 + 32 + 2 + n.payload.size());
    EXPECT_EQ(quint8(f[0]), 1);
    // Numbers go out with the highest byte first. The length is passed explicitly because the
    // literal contains zero bytes, at which a plain C string would end.
    EXPECT_EQ(f.mid(1, 4), QByteArray("\x00\x00\x00\x07", 4));
    EXPECT_EQ(f.mid(5, 4), QByteArray("\x01\x02\x03\x04", 4));
    EXPECT_EQ(f.mid(9, 2), QByteArray("\x00\x20", 2));
    EXPECT_EQ(f.mid(11, 2), QByteArray("\x00\xff", 2));
    // The payload length, 10, sits right after the token: 11 + 32 = 43.
    EXPECT_EQ(f.mid(43, 2), QByteArray("\x00\x0a", 2));
    EXPECT_EQ(f.mid(45), n.payload);
}

TEST(PushPayload, IsWrittenByTheJsonWriterWithoutThePassword)
{
    // Chosen for the characters that need care: quotes, a line feed and a backslash, which must be
    // escaped, and a semicolon, which NSString_JSON would turn into a comma. Reading the text back
    // unchanged shows that the payload comes from a real JSON writer.
    const QString alert = QStringLiteral("测试 \"引号\"; 换行\n和 \\ 反斜杠");
    const QByteArray payload = PushViewController::payloadWithAlert(alert);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &err);
    // Stops on a parse error: the document would then be empty, and the checks below would fail
    // without saying why.
    ASSERT_EQ(err.error, QJsonParseError::NoError);
    EXPECT_EQ(doc.object().keys(), QStringList{QStringLiteral("aps")});
    const QJsonObject aps = doc.object().value("aps").toObject();
    EXPECT_EQ(keysOf(aps), (QStringList{"alert", "badge", "sound"}));
    EXPECT_EQ(aps.value("alert").toString(), alert);  // inserted unchanged
    EXPECT_EQ(aps.value("badge").toInt(), 1);
    EXPECT_EQ(aps.value("sound").toString(), QStringLiteral("default"));
    EXPECT_FALSE(payload.contains("password"));
    EXPECT_FALSE(payload.contains(Settings::pushCertificatePassword().toUtf8()));
}

// ---- the shortcut panel ----

namespace {

// api comes before env, which is filled from it. panel is only borrowed: the navigation controller
// owns the screen, so the pointer is good as long as nav keeps it on its stack.
class Shortcuts : public ::testing::Test {
protected:
    LoopbackApi api;
    std::vector<ScopedEnv> env = api.use();
    std::shared_ptr<ui::NavigationController> nav;
    ::RootViewController* panel = nullptr;

    void open()
    {
        nav = showScreen(ui::classFromString(QStringLiteral("RootViewController"))());
        panel = dynamic_cast<::RootViewController*>(nav->topViewController().get());
        ASSERT_NE(panel, nullptr);
    }
    // Finds a numbered button by tag and also demands the "--" title, so another button such as
    // ZoomIn is not picked up if it has the same tag. Returns null if there is none.
    ui::Button* numbered(int tag)
    {
        for (auto* b : findAll<ui::Button>(panel->view()))
            if (b->tag() == tag && b->title().startsWith(QLatin1String("--")))
                return b;
        return nullptr;
    }
};

}  // namespace

TEST_F(Shortcuts, TheClassAndTheAppDelegatesFieldOfTheSameNameLiveSideBySide)
{
    AppDelegate app;
    app.RootViewController = std::make_shared<ui::ViewController>();  // the field: a plain view controller
    auto panelVc = std::make_shared<::RootViewController>();          // the class: the shortcut panel
    EXPECT_EQ(panelVc->className(), QStringLiteral("RootViewController"));
    // The field holds any view controller and has no tie to the class of the same name, so the
    // cast to the class fails for a plain one.
    EXPECT_EQ(dynamic_cast<::RootViewController*>(app.RootViewController.get()), nullptr);
}

TEST_F(Shortcuts, TenNumberedButtonsTheIconSampleAndZoomIn)
{
    open();
    EXPECT_FALSE(nav->navigationBar()->isTranslucent());
    EXPECT_EQ(panel->view()->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(panel->iconLabel->frame(), ui::Rect(0, 0, 320, 200));
    EXPECT_EQ(panel->iconLabel->text().size(), 8);
    // The sample is the eight characters U+E600 to U+E607 from the private use area. They have a
    // shape only in an icon font, which is why the family name is checked as well.
    EXPECT_EQ(panel->iconLabel->text().front().unicode(), 0xE600);
    EXPECT_EQ(panel->iconLabel->text().back().unicode(), 0xE607);
    EXPECT_EQ(panel->iconLabel->font().family(), QStringLiteral("icomoon"));
    EXPECT_EQ(panel->iconLabel->textColor(), QColor(Qt::red));
    EXPECT_EQ(panel->iconLabel->numberOfLines(), 10);
    for (int tag = 0; tag < 10; ++tag) {
        auto* b = numbered(tag);
        ASSERT_NE(b, nullptr) << tag;
        EXPECT_EQ(b->title(), QStringLiteral("--%1").arg(tag));
        // Four to a row, each 80 by 40. Tag 9 is column 1 of row 2, so x = 80 and y = 80.
        EXPECT_EQ(b->frame(), ui::Rect(80 * (tag % 4), 40 * (tag / 4), 80, 40));
    }
    auto* zoom = buttonTitled(panel->view(), QStringLiteral("ZoomIn"));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->frame(), ui::Rect(30, 360, 90, 35));
}

TEST_F(Shortcuts, NumberedButtonsOpenTheirScreensByName)
{
    open();
    for (int tag = 0; tag < 10; ++tag) {
        SCOPED_TRACE(tag);
        // The loop takes its expectation from the panel's own table; the fixed names after the
        // loop make sure that the table itself is right.
        const QString name = ::RootViewController::screenForTag(tag);
        tap(numbered(tag));
        settle();
        // A tap opens something only if the tag has a name and a class is registered under it. In
        // the other cases the stack must stay at the panel alone.
        if (!name.isEmpty() && ui::classFromString(name)) {
            ASSERT_EQ(nav->viewControllers().size(), 2u);
            EXPECT_EQ(nav->topViewController()->className(), name);
            auto top = nav->topViewController();
            EXPECT_TRUE(waitUntil([&] { return top->isVisible(); }, 3000));  // the push has finished
            // A loop, because answering one alert may bring up the next; an alert left open would
            // still be there for the following tag.
            while (topAlert())  // the triage screen's notice, answered
                tapAlertButton(0);
            // Back to the panel alone, without animation, so the next tag starts from a stack of
            // one.
            nav->popViewControllerAnimated(false);
            settle();
        } else {
            EXPECT_EQ(nav->viewControllers().size(), 1u);  // tags 4 to 9, and screens not built
        }
    }
    EXPECT_EQ(::RootViewController::screenForTag(0), QStringLiteral("IntelligenceViewController"));
    EXPECT_EQ(::RootViewController::screenForTag(1), QStringLiteral("FacultyDoctorFacultyList"));
    EXPECT_EQ(::RootViewController::screenForTag(2), QStringLiteral("HospitalGuidanceController"));
    EXPECT_EQ(::RootViewController::screenForTag(3), QStringLiteral("HealthKnowledgeController"));
    EXPECT_EQ(::RootViewController::screenForTag(5), QString());
    // That request belongs to ZoomIn; none of the ten numbered buttons may cause it.
    EXPECT_EQ(api.count(QStringLiteral("Z001001")), 0);
}

TEST_F(Shortcuts, ZoomInSendsZ001001TwiceWithOnlyTheCode)
{
    open();
    tap(buttonTitled(panel->view(), QStringLiteral("ZoomIn")));
    // A single tap must lead to two requests.
    ASSERT_TRUE(waitUntil([&] { return api.count(QStringLiteral("Z001001")) == 2; }));
    // Goes through everything the api received, so a request with another code would fail here
    // too.
    for (const auto& r : api.received()) {
        const QJsonObject sent = QJsonDocument::fromJson(r.requestData.toUtf8()).object();
        // These five keys are the frame that the home screen's requests carry as well; nothing
        // specific to this request may be added.
        EXPECT_EQ(keysOf(sent), (QStringList{"D", "S", "T", "TX", "V"}));
        EXPECT_EQ(sent.value("TX").toString(), QStringLiteral("Z001001"));
    }
    settle();
    if (ui::classFromString(QStringLiteral("IntelligenceViewController")))
        EXPECT_EQ(nav->topViewController()->className(), QStringLiteral("IntelligenceViewController"));
    else
        EXPECT_EQ(nav->viewControllers().size(), 1u);
}
