// The request class over the HTTP client against servers that misbehave: a kept-alive connection
// dropped without a reply, redirects, replies past the size limit, and very large lists.
#include "OKVNetRequest/OKVNetRequest.h"
#include "core/Settings.h"
#include "net/HttpClient.h"
#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "DroppingServer.h"

#include "ui/Dispatch.h"
#include "ui/Recorder.h"
#include "ui/ViewController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using testsupport::LoopbackApi;
using testsupport::DroppingServer;
using testsupport::ScopedEnv;

namespace {

// How one request ended. A callback fills either success or code, and when neither runs within the
// wait both stay empty and ran stays false.
struct Outcome {
    bool ran = false;
    bool onMainThread = false;
    std::optional<QVariantMap> success;
    std::optional<int> code;
};

class RequestSafetyTest : public ::testing::Test {
protected:
    // Each test starts with a plain controller on screen, because send() asks for a NoticeOverlay
    // with every request.
    void SetUp() override { testsupport::showScreen(std::make_shared<ui::ViewController>()); }

    static Outcome send(const QVariantMap& dict, int mode = okv::Asynchronous)
    {
        // The callbacks share ownership of the result, so one that runs after the wait below has
        // given up still writes to live memory.
        auto out = std::make_shared<Outcome>();
        OKVNetRequest::request()->setOKVPostDict(
            dict, QString(), okv::NoticeOverlay, mode, okv::SpinnerDefault, okv::NoEncrypt, okv::NoCache,
            [out](const QVariantMap& reply) {
                // ran is set last in both callbacks: once the wait sees it, the other fields are
                // filled.
                out->success = reply;
                out->onMainThread = ui::isMainThread();
                out->ran = true;
            },
            [out](int code, const std::optional<QVariantMap>&) {
                out->code = code;
                out->onMainThread = ui::isMainThread();
                out->ran = true;
            });
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        // After a timeout the caller gets an Outcome with no success and no code, so its own
        // checks fail too.
        EXPECT_TRUE(testsupport::waitUntil([&] { return out->ran; }, 15000));
        return *out;
    }

    // The last notice, once the request class has shown one.
    static ui::ShownNotice notice()
    {
        // A notice may come later than the callback, hence the wait. It returns at once if an
        // older notice is still recorded, so callers reset the Recorder before they send. With
        // none after 5 s an empty notice is returned, which fails the caller's comparison instead
        // of reading the back of an empty list.
        testsupport::waitUntil([] { return !ui::Recorder::instance().notices.empty(); }, 5000);
        const auto& all = ui::Recorder::instance().notices;
        return all.empty() ? ui::ShownNotice{} : all.back();
    }
};

TEST_F(RequestSafetyTest, ARequestDroppedOnAKeptAliveConnectionIsNeverSentAgain)
{
    // The booking and its cancellation: the first goes through and leaves the connection open;
    // the server then drops the connection on each of the next requests without answering.
    DroppingServer server;
    // The server has to exist first: the system picks its port while it starts to listen, and
    // url() and hostPort() both contain that port.
    ScopedEnv url("LANYI_API_URL", server.url().toUtf8());
    ScopedEnv probe("LANYI_PROBE_PUBLIC_HOST", server.hostPort().toUtf8());
    // One Drop per code is enough to expose a resend. The second request would find the plan used
    // up and be answered with {"R":200}, so it would show as a success and a count of 2.
    server.actions["G002008"] = {DroppingServer::Drop};
    server.actions["G002007"] = {DroppingServer::Drop};

    // Nothing is planned for G002010, so it is answered and its connection stays open for the
    // request that follows.
    ASSERT_TRUE(send({{"TX", "G002010"}}).success);
    for (const char* tx : {"G002008", "G002007"}) {
        SCOPED_TRACE(tx);
        ui::Recorder::instance().reset();
        const Outcome out = send({{"TX", tx}});
        EXPECT_EQ(out.code, 1);
        EXPECT_EQ(notice().details, "数据传输失败！");
        // Give a resend every chance to show.
        testsupport::waitUntil([&] { return server.received.count(tx) > 1; }, 300);
        EXPECT_EQ(server.received.count(tx), 1);
    }
    // The full list also catches what the counts inside the loop cannot: a late resend of G002008
    // during the second round, or a request with some other code.
    EXPECT_EQ(server.received, QStringList({"G002010", "G002008", "G002007"}));

    // The next request goes out on a fresh connection and is answered.
    EXPECT_TRUE(send({{"TX", "G002009"}}).success);
}

// send() waits for each outcome before the next request starts, so the three never overlap and one
// accepted connection can serve them all.
TEST_F(RequestSafetyTest, ConsecutiveRequestsShareOneConnection)
{
    DroppingServer server;
    ScopedEnv url("LANYI_API_URL", server.url().toUtf8());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(send({{"TX", "Z012001"}}).success);
    EXPECT_EQ(server.connections, 1);
}

TEST_F(RequestSafetyTest, RedirectsAreNotFollowedAndFailAsNoReply)
{
    LoopbackApi api, elsewhere;
    // What use() returns must stay alive for the whole test, though it is never read: these are
    // the ScopedEnv objects that point requests at this server.
    auto endpoint = api.use();
    // 307 and 308 tell a client to repeat the request with its body, while clients commonly turn a
    // 302 into a GET. The last target is the same server again, so a redirect that stays on the
    // host is covered as well.
    for (const auto& [target, status] : {std::pair{elsewhere.url(), 307}, std::pair{elsewhere.url(), 302},
                                         std::pair{api.url() + "?again=1", 308}}) {
        SCOPED_TRACE(status);
        ui::Recorder::instance().reset();
        // The count below is per round; without this the second round would find 2.
        api.clearReceived();
        api.script("U001003", LoopbackApi::Reply::redirect(target, status));
        const Outcome out = send({{"TX", "U001003"}, {"login_name", "13800138000"}, {"password", "digest"}});
        EXPECT_FALSE(out.success);
        EXPECT_EQ(out.code, 1);
        EXPECT_EQ(notice().title, "提示");
        EXPECT_EQ(notice().details, "数据传输失败！");
        EXPECT_EQ(api.count("U001003"), 1);
    }
    // The login name, digest and client key never reached the other host.
    EXPECT_EQ(elsewhere.count(), 0);
}

TEST_F(RequestSafetyTest, AReplyPastTheSizeLimitIsRefusedWithItsOwnNotice)
{
    LoopbackApi api;
    auto endpoint = api.use();
    // The limit is lowered to 4096 bytes so that small replies can cross it: the short list comes
    // to a little over 3000 bytes, the long one to a little over 8000.
    ScopedEnv limit("LANYI_MAX_REPLY_BYTES", "4096");
    const QByteArray filler(8000, 'a');
    const QVariantMap big{{"R", 200}, {"list", QVariantList{QString::fromLatin1(filler)}}};
    const QVariantMap small{{"R", 200}, {"list", QVariantList{QString::fromLatin1(filler.left(3000))}}};

    const struct {
        const char* name;
        LoopbackApi::Reply reply;
        bool accepted;
    } cases[] = {
        {"under the limit", LoopbackApi::Reply::json(small), true},
        {"over it", LoopbackApi::Reply::json(big), false},
        {"small when compressed, over it inflated", LoopbackApi::Reply::json(big).gzipped(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Recorder::instance().reset();
        api.script("G002009", c.reply);
        const Outcome out = send({{"TX", "G002009"}});
        EXPECT_EQ(bool(out.success), c.accepted);
        // Accepted replies skip this part, as notice() would wait its full 5 s for a notice that
        // is not due.
        if (!c.accepted) {
            // The code is 1, the same as for a lost connection; only the notice text tells the two
            // apart.
            EXPECT_EQ(out.code, 1);
            EXPECT_EQ(notice().title, "提示");
            EXPECT_EQ(notice().details, "返回的数据过多，无法显示！");
        }
    }
}

TEST_F(RequestSafetyTest, LargeListsArriveWholeOnTheMainThreadInEitherStartMode)
{
    LoopbackApi api;
    auto endpoint = api.use();
    QJsonArray rows;
    for (int i = 0; i < 20000; ++i)
        rows.append(QJsonObject{{"doctor_id", i}, {"doctor_name", QStringLiteral("医生%1").arg(i)}});
    // R is the text "200" here and the number 500 in the next reply: both forms must be
    // understood.
    api.script("Z003003", LoopbackApi::Reply::raw(QJsonDocument(QJsonObject{{"R", "200"}, {"list", rows}}).toJson(), 200,
                                                  "application/json"));
    // The refusal carries the 20000 rows too, so the failure path also has to handle a large
    // reply. Its "I" text is what the notice must show.
    api.script("Z003006", LoopbackApi::Reply::raw(QJsonDocument(QJsonObject{{"R", 500}, {"I", "忙"}, {"list", rows}}).toJson(),
                                                  200, "application/json"));

    for (int mode : {int(okv::Asynchronous), int(okv::Synchronous)}) {
        SCOPED_TRACE(mode);
        const Outcome ok = send({{"TX", "Z003003"}}, mode);
        // ASSERT, since the lines below read through the optional; the size is asserted for the
        // same reason before last().
        ASSERT_TRUE(ok.success);
        EXPECT_TRUE(ok.onMainThread);
        const QVariantList list = ok.success->value("list").toList();
        ASSERT_EQ(list.size(), 20000);
        EXPECT_EQ(list.last().toMap().value("doctor_name"), QStringLiteral("医生19999"));

        ui::Recorder::instance().reset();
        const Outcome failed = send({{"TX", "Z003006"}}, mode);
        EXPECT_EQ(failed.code, 500);
        EXPECT_TRUE(failed.onMainThread);
        EXPECT_EQ(notice().details, "忙");
    }
}

}  // namespace
