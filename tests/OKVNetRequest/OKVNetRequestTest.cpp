/*
 * Drives OKVNetRequest against a loopback HTTP server and checks what is sent, which handler runs
 * and what the user is shown. Requests mostly go through start(), whose handlers fill a shared
 * Outcome, or through send(), which also waits until one of them has run. The fixture points the
 * app's settings at its own server, and a test that needs another address overrides that with a
 * ScopedEnv for a limited scope. Replies are scripted per TX code. Notices, banners and spinners
 * are process-wide, so loops that count notices reset the recorder before each request.
 */
#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "support/LoopbackApi.h"
#include "support/ScopedEnv.h"
#include "support/Screens.h"

#include "ui/Dispatch.h"
#include "ui/Recorder.h"
#include "ui/Spinner.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>
#include <cmath>

using testsupport::LoopbackApi;
using testsupport::ScopedEnv;

namespace {

// What the caller's handlers saw.
struct Outcome {
    // Both handlers set this last, so whoever sees it true finds the other fields filled in.
    bool ran = false;
    bool ranOnMainThread = false;
    // Which of success and code holds a value tells which handler ran.
    std::optional<QVariantMap> success;  // NetBlock's dictionary
    std::optional<int> code;             // NetError's code
    std::optional<QVariantMap> errorReply;
    // -1 means that no handler has run yet. A value of 1 shows that the request's own spinner is
    // still up while its handler runs.
    int spinnersDuringHandler = -1;
};

class OKVNetRequestTest : public ::testing::Test {
protected:
    // The order of these two members matters: the server must exist before use() can give out its
    // address, and it is destroyed after the settings that point at it.
    LoopbackApi api;
    std::vector<ScopedEnv> endpoint = api.use();

    // Puts up an empty screen so that requests have a window to show their spinner in.
    void SetUp() override { testsupport::showScreen(std::make_shared<ui::ViewController>()); }

    // Sends the way screens do (no reference kept to the request) and waits for a handler.
    std::shared_ptr<Outcome> start(const QVariantMap& dict, int notice = 1, int mode = 2, int process = 6)
    {
        // The handlers hold this by value, because start() returns before an asynchronous reply
        // arrives and a handler may still run after a caller has given up waiting.
        auto out = std::make_shared<Outcome>();
        OKVNetRequest::requestWithURL(QUrl(Settings::apiUrl()))
            ->setOKVPostDict(
                dict, QStringLiteral("hello"), notice, mode, process, 1, 1,
                [out](const QVariantMap& reply) {
                    out->success = reply;
                    out->spinnersDuringHandler = ui::Spinner::onScreenCount();
                    out->ranOnMainThread = ui::isMainThread();
                    out->ran = true;
                },
                [out](int code, const std::optional<QVariantMap>& reply) {
                    out->code = code;
                    out->errorReply = reply;
                    out->spinnersDuringHandler = ui::Spinner::onScreenCount();
                    out->ranOnMainThread = ui::isMainThread();
                    out->ran = true;
                });
        return out;
    }

    Outcome send(const QVariantMap& dict, int notice = 1, int mode = 2, int process = 6)
    {
        auto out = start(dict, notice, mode, process);
        // The 15 s limit is longer than the default request time-out of 10 s, so an unanswered
        // request ends by itself first. If the wait does fail, the test goes on with ran still
        // false, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(testsupport::waitUntil([&] { return out->ran; }, 15000));
        return *out;
    }

    static std::vector<ui::ShownNotice> notices() { return ui::Recorder::instance().notices; }
};

// A repeated key keeps its last value, as insert() overwrites.
QVariantMap map(std::initializer_list<std::pair<QString, QVariant>> items)
{
    QVariantMap m;
    for (const auto& [k, v] : items)
        m.insert(k, v);
    return m;
}

// T, V, S and D are added to the caller's keys and win over values the caller gave for them. S
// comes from the session in userInfoDict and is an empty text when nobody is signed in.
TEST_F(OKVNetRequestTest, SendsTheEnvelopeAsAFormWithTheClientKey)
{
    struct Case {
        const char* name;
        QVariantMap caller;
        QVariantMap session;  // userInfoDict
        QVariantMap sent;     // the envelope the server must get
    };
    const QString kind = Settings::clientKind(), version = Settings::bundleVersion();
    const std::vector<Case> cases = {
        {"nobody signed in", map({{"TX", "Z001001"}}), {},
         map({{"TX", "Z001001"}, {"T", kind}, {"V", version}, {"S", ""}, {"D", ""}})},
        {"signed in", map({{"TX", "U001004"}}), map({{"S", "sess-77"}, {"name", "张三"}}),
         map({{"TX", "U001004"}, {"T", kind}, {"V", version}, {"S", "sess-77"}, {"D", ""}})},
        {"caller's envelope keys are replaced", map({{"TX", "G002001"}, {"T", "9"}, {"V", "0"}, {"S", "x"}, {"D", "y"}}),
         map({{"S", "s1"}}), map({{"TX", "G002001"}, {"T", kind}, {"V", version}, {"S", "s1"}, {"D", ""}})},
        {"values keep their types, texts their characters",
         map({{"TX", "HT003001"}, {"page_no", 2}, {"ratio", 1.5}, {"note", "头痛 \"3天\"&=+%"},
              {"list", QVariantList{1, "二"}}, {"nested", map({{"a", QVariant::fromValue(nullptr)}})}}),
         {},
         map({{"TX", "HT003001"}, {"page_no", 2}, {"ratio", 1.5}, {"note", "头痛 \"3天\"&=+%"},
              {"list", QVariantList{1, "二"}}, {"nested", map({{"a", QVariant::fromValue(nullptr)}})},
              {"T", kind}, {"V", version}, {"S", ""}, {"D", ""}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        api.clearReceived();
        // The session is a global, so it is set before the send, and a signed-out case assigns an
        // empty map to remove the one before it. The last case is signed out too, which leaves no
        // session behind for later tests.
        userInfoDict = c.session;
        const QVariantMap callerBefore = c.caller;
        ASSERT_TRUE(send(c.caller).success);
        // The envelope keys must go into a copy; a caller may use its dictionary again.
        EXPECT_EQ(c.caller, callerBefore);

        const auto got = api.last();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->method, "POST");
        EXPECT_EQ(got->header("K"), Settings::clientKey());
        EXPECT_EQ(got->header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
        // One form field, its JSON pretty-printed from UTF-8.
        const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(c.sent)).toJson(QJsonDocument::Indented);
        // Comparing the text byte for byte works because QJsonObject writes its keys in sorted
        // order, whatever order they were inserted in.
        EXPECT_EQ(got->requestData, QString::fromUtf8(json));
        // The note holds characters that have a meaning in a form body. Sent raw, & would end the
        // field and + would be read as a space, so they must travel as %26 and %2B.
        EXPECT_EQ(got->body, "requestData=" + QUrl::toPercentEncoding(QString::fromUtf8(json)));
        EXPECT_EQ(got->envelope, QJsonDocument::fromJson(json).object().toVariantMap());
    }
}

// The flat list is read in pairs, key then value. For TX, a, page_no, 1, TX, Z003001 the third
// pair overwrites the first, which leaves TX = Z003001 and page_no = 1.
TEST_F(OKVNetRequestTest, ItemListBuildsThePostDictionary)
{
    struct Case {
        const char* name;
        QVariantList items;
        QVariantMap expected;
    };
    const std::vector<Case> cases = {
        {"odd last item dropped", {"TX", "Z001001", "page_no"}, map({{"TX", "Z001001"}})},
        {"repeated key keeps its last value", {"TX", "a", "page_no", 1, "TX", "Z003001"},
         map({{"TX", "Z003001"}, {"page_no", 1}})},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OKVNetRequest::initWithURL(QUrl(Settings::apiUrl()), c.items)->postDictionary, c.expected);
    }
    EXPECT_TRUE(OKVNetRequest::requestWithURL(QUrl(Settings::apiUrl()))->postDictionary.isEmpty());

    // setOKVPostNotice sends the collected dictionary.
    auto out = std::make_shared<Outcome>();
    // Both handlers just mark the end, since this part checks what was sent and not how it was
    // answered.
    OKVNetRequest::initWithURL(QUrl(Settings::apiUrl()), {"TX", "Z001001", "page_no", 3, "page_size"})
        ->setOKVPostNotice(1, 2, 6, 1, 1, [out](const QVariantMap&) { out->ran = true; },
                           [out](int, const std::optional<QVariantMap>&) { out->ran = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return out->ran; }));
    const auto got = api.last("Z001001");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->envelope.value("page_no"), 3);
    EXPECT_FALSE(got->envelope.contains("page_size"));
    // The collected dictionary has no T of its own, so finding it here shows that this route adds
    // the envelope as well.
    EXPECT_EQ(got->envelope.value("T"), Settings::clientKind());
}

// R in the body decides the outcome, not the HTTP status: R 200 under a 503 is a success, while R
// 500 under a 200 goes to NetError. A text R counts by its leading number, so "402 busy" gives
// 402, and a missing or null R gives 0. A body that is not a JSON object also gives 0, but then
// NetError gets no reply, which is how a caller can tell the two apart.
TEST_F(OKVNetRequestTest, SortsRepliesByTheirResultCode)
{
    struct Case {
        const char* name;
        LoopbackApi::Reply reply;
        bool success;
        int code;                     // NetError's code when not
        bool errorGetsReply;          // NetError's reply is the parsed body
        QString noticeText;           // the "提示" notice's text when not
    };
    const auto json = [](const char* text, int status = 200) { return LoopbackApi::Reply::raw(text, status, "application/json"); };
    const std::vector<Case> cases = {
        {"R 200", json(R"({"R":200,"list":[{"id":1}],"page_count":3})"), true, 0, false, ""},
        {"R as the text 200", json(R"({"R":"200","I":"ok"})"), true, 0, false, ""},
        {"R 200 under an error status", json(R"({"R":200})", 503), true, 0, false, ""},
        {"compressed reply", json(R"({"R":200,"name":"澜一医"})").gzipped(), true, 0, false, ""},
        {"R 500 with a message", json(R"({"R":500,"I":"该号源已约满"})"), false, 500, true, "该号源已约满"},
        {"R as text with trailing words", json(R"({"R":"402 busy","I":"请稍候"})"), false, 402, true, "请稍候"},
        {"no R", json(R"({"I":"缺少参数"})"), false, 0, true, "缺少参数"},
        {"no R and no I", json(R"({"list":[]})"), false, 0, true, ""},
        {"R null", json(R"({"R":null,"I":null})"), false, 0, true, ""},
        {"HTML error page", LoopbackApi::Reply::raw("<html><body>Internal error</body></html>", 500), false, 0, false, ""},
        {"empty body", LoopbackApi::Reply::raw("", 200), false, 0, false, ""},
        {"JSON that is no object", json("[200]"), false, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The notice counts below are per case, so what the previous case left must go first.
        ui::Recorder::instance().reset();
        api.script("C001001", c.reply);
        const Outcome out = send(map({{"TX", "C001001"}}));
        EXPECT_EQ(out.spinnersDuringHandler, 1);
        // The spinner outlasts the handler but must be gone by the time send() returns.
        EXPECT_EQ(ui::Spinner::onScreenCount(), 0);
        const QJsonDocument body = QJsonDocument::fromJson(c.reply.body);
        if (c.success) {
            ASSERT_TRUE(out.success);
            EXPECT_EQ(*out.success, body.object().toVariantMap());
            EXPECT_FALSE(out.code);
            EXPECT_TRUE(notices().empty());
            continue;
        }
        EXPECT_FALSE(out.success);
        EXPECT_EQ(out.code, c.code);
        if (c.errorGetsReply)
            EXPECT_EQ(out.errorReply, std::optional<QVariantMap>(body.object().toVariantMap()));
        else
            EXPECT_FALSE(out.errorReply);
        ASSERT_EQ(notices().size(), 1u);
        EXPECT_EQ(notices()[0].title, "提示");
        EXPECT_EQ(notices()[0].details, c.noticeText);
        EXPECT_EQ(notices()[0].style, 0);
    }
}

TEST_F(OKVNetRequestTest, NoticeTypeChoosesBannerOverlayOrNothing)
{
    api.script("C001002", LoopbackApi::Reply::json({{"R", 300}, {"I", "查询失败"}}));
    for (int notice : {0, 1, 2, -1}) {
        SCOPED_TRACE(notice);
        ui::Recorder::instance().reset();
        const Outcome out = send(map({{"TX", "C001002"}}), notice);
        EXPECT_EQ(out.code, 300);  // the handler runs whatever is shown
        const auto& rec = ui::Recorder::instance();
        // Both lists are checked for each type, which also rules out a notice shown twice in
        // different forms: type 0 must give one banner and no overlay.
        EXPECT_EQ(rec.notices.size(), notice == 1 ? 1u : 0u);
        ASSERT_EQ(rec.banners.size(), notice == 0 ? 1u : 0u);
        if (notice == 0) {
            EXPECT_EQ(rec.banners[0].title, "提示");
            EXPECT_EQ(rec.banners[0].message, "查询失败");
            EXPECT_EQ(rec.banners[0].style, 0);
        }
    }
}

TEST_F(OKVNetRequestTest, SpinnerStyleOnlyZeroToSixShowsARedSpinnerInTheMiddle)
{
    // The delay keeps the request open while its spinner is inspected.
    api.script("Z012001", LoopbackApi::Reply::json({{"R", 200}}).delayed(200));
    for (int style : {0, 3, 6, 7, 11, -1}) {
        SCOPED_TRACE(style);
        ui::Recorder::instance().reset();
        auto out = start(map({{"TX", "Z012001"}}), 1, 2, style);
        // Both ends of the range count: 0 and 6 show a spinner, 7 and -1 do not. A style outside
        // it leaves out the spinner alone; the request is still sent and answered.
        const bool shown = style >= 0 && style <= 6;
        ASSERT_EQ(ui::Spinner::onScreenCount(), shown ? 1 : 0);
        if (shown) {
            auto* spinner = testsupport::window()->findChildren<ui::Spinner*>().back();
            EXPECT_EQ(spinner->style(), style);
            EXPECT_EQ(spinner->color(), QColor(Qt::red));
            // 160 is the middle of the 320 wide screen, while the vertical centre follows the
            // window's height.
            EXPECT_EQ(spinner->center(), ui::Point(160, ui::Window::key()->height() / 2.0));
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return out->ran; }));
        EXPECT_EQ(out->spinnersDuringHandler, shown ? 1 : 0);
        EXPECT_EQ(ui::Spinner::onScreenCount(), 0);
    }
}

TEST_F(OKVNetRequestTest, EachRequestHasItsOwnSpinner)
{
    // The replies are due 300 ms apart, which leaves a moment when the first request is done and
    // the second is not. The spinner count then goes from 2 to 1 to 0.
    api.script("Z003001", LoopbackApi::Reply::json({{"R", 200}}).delayed(300));
    api.script("Z003002", LoopbackApi::Reply::json({{"R", 200}}).delayed(600));
    auto first = start(map({{"TX", "Z003001"}}));
    auto second = start(map({{"TX", "Z003002"}}));
    EXPECT_EQ(ui::Spinner::onScreenCount(), 2);
    ASSERT_TRUE(testsupport::waitUntil([&] { return first->ran; }));
    // Inside the first handler its own spinner has not been removed yet, so both are still
    // counted.
    EXPECT_EQ(first->spinnersDuringHandler, 2);
    EXPECT_EQ(ui::Spinner::onScreenCount(), 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return second->ran; }));
    EXPECT_EQ(ui::Spinner::onScreenCount(), 0);
}

TEST_F(OKVNetRequestTest, StartModes)
{
    // With the reply held back 100 ms, a handler that has already run when start() returns proves
    // that the call waited for it.
    api.script("U001003", LoopbackApi::Reply::json({{"R", 200}}).delayed(100));
    // 0 and 1: the handler has run when the call returns.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        auto out = start(map({{"TX", "U001003"}}), 1, mode);
        EXPECT_TRUE(out->ran);
        EXPECT_TRUE(out->success);
        EXPECT_EQ(ui::Spinner::onScreenCount(), 0);
    }
    // 2 and 3: it runs later.
    for (int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        auto out = start(map({{"TX", "U001003"}}), 1, mode);
        EXPECT_FALSE(out->ran);
        EXPECT_TRUE(testsupport::waitUntil([&] { return out->ran; }));
    }
    // Any other mode never starts: nothing sent, nothing shown, no handler.
    api.clearReceived();
    // With the server's record cleared too, no trace is left of the four requests above, so the
    // zero counts below speak for modes 4 and -1 alone.
    ui::Recorder::instance().reset();
    auto never = start(map({{"TX", "U001003"}}), 1, 4);
    auto negative = start(map({{"TX", "U001003"}}), 1, -1);
    EXPECT_EQ(ui::Spinner::onScreenCount(), 0);
    // Absence means something only after a wait: right after start() an asynchronous request would
    // not have called its handler either.
    testsupport::settle();
    EXPECT_FALSE(never->ran);
    EXPECT_FALSE(negative->ran);
    EXPECT_EQ(api.count(), 0);
    EXPECT_TRUE(notices().empty());
}

TEST_F(OKVNetRequestTest, StartedOffTheMainThreadTheHandlersStillRunOnIt)
{
    std::shared_ptr<Outcome> out;
    // Guards out, which the background thread writes and this one reads. It is set after out is
    // assigned and tested before out is used, and being atomic it makes the finished assignment
    // visible here.
    std::atomic<bool> started = false;
    ui::dispatchBackground([&] {
        out = start(map({{"TX", "HT001001"}}));
        started = true;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return started && out->ran; }));
    // Handlers work on screens, which belong to the main thread, so they must arrive there
    // whichever thread made the call.
    EXPECT_TRUE(out->ranOnMainThread);
    EXPECT_TRUE(out->success);
    EXPECT_EQ(out->spinnersDuringHandler, 1);
    EXPECT_EQ(api.count("HT001001"), 1);
}

// After a failed transfer, probes of a public host and of the server choose the text. If neither
// answers the network is off; if just the public host answers, the server is under maintenance; if
// the server answers, the transfer itself failed, whether or not the public host can be reached.
TEST_F(OKVNetRequestTest, NoReplyCallsNetErrorWithOneThenTellsWhatIsUnreachable)
{
    struct Case {
        const char* name;
        QString api, publicHost, serverHost;  // empty server host: the api's own host and port
        QString title, text;
    };
    const QString refusedUrl = LoopbackApi::refusedUrl(), refused = LoopbackApi::refusedHostPort();
    const std::vector<Case> cases = {
        {"network off", refusedUrl, refused, "", "网络断开", "请检查您的网络连接！"},
        {"server down", refusedUrl, api.hostPort(), "", "系统提示", "系统正在维护中。。。"},
        {"server reachable, internet not", refusedUrl, refused, api.hostPort(), "提示", "数据传输失败！"},
        {"endpoint that is no URL", "::not a url::", api.hostPort(), api.hostPort(), "提示", "数据传输失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Recorder::instance().reset();
        // These three override the fixture's settings for one pass of the loop and are undone at
        // its end, so no case sees another's addresses.
        ScopedEnv url("LANYI_API_URL", c.api.toUtf8());
        ScopedEnv publicHost("LANYI_PROBE_PUBLIC_HOST", c.publicHost.toUtf8());
        // An empty host is passed as nullopt, not as an empty text, so that the probe falls back
        // to the api's own address. In the first case that address refuses connections, which
        // makes both probes fail.
        ScopedEnv serverHost("LANYI_PROBE_SERVER_HOST", c.serverHost.isEmpty() ? std::nullopt : std::optional(c.serverHost.toUtf8()));
        const Outcome out = send(map({{"TX", "U001003"}}));
        EXPECT_EQ(out.code, 1);
        EXPECT_FALSE(out.errorReply);
        EXPECT_FALSE(out.success);
        EXPECT_EQ(out.spinnersDuringHandler, 1);
        EXPECT_EQ(ui::Spinner::onScreenCount(), 0);
        // NetError runs first and the notice follows once the probes are done, so it needs a wait
        // of its own after send().
        ASSERT_TRUE(testsupport::waitUntil([] { return !ui::Recorder::instance().notices.empty(); }));
        ASSERT_EQ(notices().size(), 1u);
        EXPECT_EQ(notices()[0].title, c.title);
        EXPECT_EQ(notices()[0].details, c.text);
        EXPECT_EQ(notices()[0].style, 0);
    }
}

TEST_F(OKVNetRequestTest, NoticeTypeTwoStaysSilentAfterATransportFailure)
{
    ScopedEnv url("LANYI_API_URL", LoopbackApi::refusedUrl().toUtf8());
    const Outcome out = send(map({{"TX", "U001003"}}), 2);
    EXPECT_EQ(out.code, 1);
    // A notice would come later than the handler, so checking straight after send() could pass
    // with one still on its way.
    testsupport::settle();
    EXPECT_TRUE(notices().empty());
    EXPECT_TRUE(ui::Recorder::instance().banners.empty());
}

TEST_F(OKVNetRequestTest, TheTimeOutIsTenSecondsUnlessSetOtherwise)
{
    EXPECT_EQ(Settings::requestTimeoutMs(), 10000);
    // A text that is no number, a negative value, zero and a value that is too large all fall back
    // to the default; the large one is ignored, not cut down to a maximum.
    for (const char* unreadable : {"x", "-1", "0", "100000"}) {
        testsupport::ScopedEnv env("LANYI_REQUEST_TIMEOUT", QByteArray(unreadable));
        EXPECT_EQ(Settings::requestTimeoutMs(), 10000) << unreadable;
    }
    // The variable is in seconds and takes fractions, so 0.5 becomes 500 ms.
    testsupport::ScopedEnv env("LANYI_REQUEST_TIMEOUT", QByteArray("0.5"));
    EXPECT_EQ(Settings::requestTimeoutMs(), 500);
}

TEST_F(OKVNetRequestTest, ASlowServerTimesOut)
{
    // The limit is 1 s and the answer takes 4 s, so the time-out wins by a wide margin even on a
    // slow machine.
    testsupport::ScopedEnv shortWait("LANYI_REQUEST_TIMEOUT", QByteArray("1"));
    api.script("G002005", LoopbackApi::Reply::json({{"R", 200}}).delayed(4000));
    const Outcome out = send(map({{"TX", "G002005"}}));
    // A time-out counts as no reply at all: the code is 1, as for a refused connection, and there
    // is no dictionary.
    EXPECT_EQ(out.code, 1);
    EXPECT_FALSE(out.errorReply);
    ASSERT_TRUE(testsupport::waitUntil([] { return !ui::Recorder::instance().notices.empty(); }));
    EXPECT_EQ(notices()[0].title, "提示");  // both ends reachable: the transfer itself failed
    EXPECT_EQ(notices()[0].details, "数据传输失败！");
}

namespace {
// Qt takes a plain function as message handler, which cannot capture anything, so the list to fill
// is reached through this global. While it is null, messages are dropped.
QStringList* capturedLog = nullptr;
void captureLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // Other categories are left out so that unrelated messages cannot change the number of lines
    // the test counts.
    if (capturedLog && QByteArray(context.category) == "lanyi.api")
        capturedLog->append(message);
}
}  // namespace

TEST_F(OKVNetRequestTest, AFailedCallLeavesItsCodeAndStatusInTheLogButNoSecret)
{
    QStringList log;
    capturedLog = &log;
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    userInfoDict = map({{"S", "session-7f3a9c"}});
    api.script("U001004", LoopbackApi::Reply::json({{"R", 500}, {"I", "服务器忙"}}));
    send(map({{"TX", "U001004"}, {"password", "pw-secret-42"}}));
    {
        // The short limit is scoped to the second call, so the first one runs with the usual
        // time-out.
        testsupport::ScopedEnv shortWait("LANYI_REQUEST_TIMEOUT", QByteArray("1"));
        api.script("G002005", LoopbackApi::Reply::json({{"R", 200}}).delayed(3000));
        send(map({{"TX", "G002005"}}));
    }
    // Lines that come late must arrive while the capture is still installed, or the count below
    // would miss them.
    testsupport::settle();
    // The old handler returns and the global is cleared before the first ASSERT, which could leave
    // the test early. The global would otherwise point at a list that no longer exists.
    qInstallMessageHandler(previous);
    capturedLog = nullptr;
    userInfoDict.clear();

    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    // A line starts with the TX code. After it comes either the HTTP status with R, here 200 and
    // 500, or the reason why there was no reply.
    EXPECT_EQ(log[0], "U001004 HTTP 200 R 500");
    EXPECT_EQ(log[1], "G002005 no reply: timed out");
    for (const QString& line : log) {
        // The session and the password both went out with the first call and the message came back
        // in its reply, so its log line had all three within reach.
        EXPECT_FALSE(line.contains("session-7f3a9c"));
        EXPECT_FALSE(line.contains("pw-secret-42"));
        EXPECT_FALSE(line.contains("服务器忙"));
    }
}

// JSON has no form for dates, raw bytes or NaN. The check must also look inside containers, as the
// last case hides its date in a map within a list.
TEST_F(OKVNetRequestTest, ADictionaryThatIsNoJsonIsNeverSent)
{
    const std::vector<std::pair<const char*, QVariant>> unwritable = {
        {"a date", QDateTime::currentDateTime()},
        {"bytes", QByteArray("\x01\x02")},
        {"not a number", std::nan("")},
        {"a date deep inside", QVariantList{map({{"when", QDate(2024, 1, 1)}})}},
    };
    for (const auto& [name, value] : unwritable) {
        SCOPED_TRACE(name);
        ui::Recorder::instance().reset();
        const QVariantMap dict = map({{"TX", "Z011001"}, {"x", value}});
        EXPECT_FALSE(OKVNetRequest::ChangeIntoJSON(dict));
        const Outcome out = send(dict);
        // The caller sees the same result as after a failed transfer, code 1 and no reply, so it
        // needs no separate branch for this.
        EXPECT_EQ(out.code, 1);
        EXPECT_FALSE(out.errorReply);
        EXPECT_EQ(ui::Spinner::onScreenCount(), 0);
        // There is no extra wait here, so the notice must already be up when send() returns.
        ASSERT_EQ(notices().size(), 1u);
        EXPECT_EQ(notices()[0].title, "提示");
        EXPECT_EQ(notices()[0].details, "数据传输失败！");
    }
    // The server's record is not cleared inside the loop, so this one check covers all four
    // values.
    EXPECT_EQ(api.count(), 0);
}

TEST_F(OKVNetRequestTest, AnHttpsEndpointAnswersOnlyWithACertificateThatChecksOut)
{
    // Two servers, as the HTTP client keeps a connection's TLS settings per host and port.
    const LoopbackApi::Options tls{.keepAlive = false, .tls = true};
    LoopbackApi untrusted(tls), trusted(tls);
    const LoopbackApi::Reply reply = LoopbackApi::Reply::json({{"R", 200}, {"version", "2.0"}});
    untrusted.script("Z012001", reply);
    trusted.script("Z012001", reply);

    {  // Self-signed, trusted by nobody: no reply.
        ScopedEnv url("LANYI_API_URL", untrusted.url().toUtf8());
        const Outcome out = send(map({{"TX", "Z012001"}}));
        EXPECT_EQ(out.code, 1);
        EXPECT_FALSE(out.errorReply);
        // The TLS handshake fails before an HTTP request can be sent, so the server has none on
        // record.
        EXPECT_EQ(untrusted.count(), 0);
    }

    // The default TLS configuration is shared by the whole process. It is saved here and put back
    // right after the send, ahead of the ASSERT that might end the test.
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    // A self-signed certificate is its own issuer, so adding it as a CA lets this server pass
    // while verification stays on.
    trusting.addCaCertificates(QSslCertificate::fromData(trusted.certificatePem()));
    QSslConfiguration::setDefaultConfiguration(trusting);
    ScopedEnv url("LANYI_API_URL", trusted.url().toUtf8());
    const Outcome out = send(map({{"TX", "Z012001"}}));
    QSslConfiguration::setDefaultConfiguration(before);
    ASSERT_TRUE(out.success);
    EXPECT_EQ(out.success->value("version"), "2.0");
    EXPECT_EQ(trusted.count("Z012001"), 1);
}

}  // namespace

// A list screen's reply keeps its rows as read: each still reads as the map it was, through
// toMap() and the null-safe helpers; only "list" is kept so, and everything else is as before.
TEST(ReplyRowsAsRead, ReadLikeMapsAndLeaveTheRestAsItWas)
{
    // "list" appears at the top and again inside "data", and the top one mixes two objects with a
    // text, a number and a null, so both the reach of the flag and its effect on odd rows can be
    // seen.
    const QByteArray body = R"({"R":200,"page_count":"2","data":{"list":[{"id":9}]},
        "list":[{"id":1,"name":"感冒","note":null},{"id":2,"name":"发热","sub":{"k":[1,2]}},"text",7,null]})";
    const std::optional<QVariantMap> plain = OKVNetRequest::parseReplyBody(body);
    const std::optional<QVariantMap> read = OKVNetRequest::parseReplyBody(body, true);
    ASSERT_TRUE(plain && read);
    EXPECT_EQ(read->keys(), plain->keys());
    // "data" has a list of its own, which must be converted as usual: the flag applies to the
    // top-level one.
    for (const char* key : {"R", "page_count", "data"})
        EXPECT_EQ(read->value(key), plain->value(key)) << key;
    const QVariantList rows = ListForKey(*read), before = ListForKey(*plain);
    ASSERT_EQ(rows.size(), 5);
    // The text, the number and the null have no map form, so for those rows both sides are empty
    // maps.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ObjectAtIndex(rows, i).toMap(), ObjectAtIndex(before, i).toMap()) << i;
    EXPECT_EQ(rows.at(0).typeId(), QMetaType::QJsonObject);  // no map made until one is read
    EXPECT_EQ(StringForKey(rows.at(1).toMap(), "name"), QStringLiteral("发热"));
    EXPECT_EQ(StringForKey(rows.at(0).toMap(), "note"), QString());
    EXPECT_EQ(ObjectForKey(rows.at(1), "name").toString(), QStringLiteral("发热"));
    // Asking a text row for a key gives an empty value, so a screen can read rows without checking
    // their type first.
    EXPECT_EQ(ObjectForKey(rows.at(2), "name").toString(), QString());
    EXPECT_EQ(ObjectAtIndex(rows, 2).toString(), QStringLiteral("text"));
    EXPECT_EQ(ObjectAtIndex(rows, 4).toString(), QString());
}
