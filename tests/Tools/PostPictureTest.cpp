/*
 * Checks the picture upload from the bytes of its form to the reply and the alerts it leaves. Most
 * tests script an answer on a loopback api, let Post_pic() send a picture there and wait, then
 * look at the returned map, the request received and the alerts in the shared ui::Recorder. The
 * address comes from LANYI_API_URL, which a test overrides to provoke a failed connection. The
 * last test signs in to the sample server and uploads to that instead.
 */
#include "Tools/PostPicture/PostPic.h"
#include "Tools/PostPicture/SynchronousPostPic.h"
#include "core/Settings.h"
#include "support/LoopbackApi.h"
#include "support/ScopedEnv.h"
#include "support/Screens.h"

#include "SampleServer.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include "ui/Dispatch.h"
#include "ui/Recorder.h"
#include "ui/ViewController.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <httplib.h>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::LoopbackApi;
using testsupport::ScopedEnv;

namespace {

// The fixed parts of the form, written out here rather than taken from the upload code, so a
// changed line break, boundary or header shows up as a difference. The request text goes between
// the two heads, the picture between the second head and the tail.
const QByteArray kHead1 = "--AaB03x\r\nContent-Disposition: form-data; name=\"requestData\"\r\n\r\n";
const QByteArray kHead2 =
    "\r\n--AaB03x\r\nContent-Disposition: form-data; name=\"attachment_1\"; filename=\"tavik.jpg\"\r\n"
    "Content-Type: image/jpg\r\n\r\n";
const QByteArray kTail = "\r\n--AaB03x--";

QByteArray expectedBody(const QByteArray& requestText, const QByteArray& picture)
{
    return kHead1 + requestText + kHead2 + picture + kTail;
}

// The picture bytes inside a body built with the request text "x".
QByteArray attachmentOf(const ui::Image& picture)
{
    const QByteArray body = SynchronousPostPic::multipartBody(picture, QStringLiteral("x"));
    // The 1 is the length of the request text "x"; another text there needs its own UTF-8 length
    // here.
    const qsizetype start = kHead1.size() + 1 + kHead2.size();
    return body.mid(start, body.size() - start - kTail.size());
}

// A noise picture whose PNG is exactly `size` bytes: short text chunks (13 bytes + key + value
// each) pad the file byte by byte without touching the pixels.
ui::Image pictureWithPngSize(qsizetype size)
{
    // Random pixels hardly compress, so the file is about 183 x 183 x 3 = 100467 bytes plus
    // overhead, a little below the sizes asked for. The padding can only add bytes, so the picture
    // must start out smaller than the target.
    QImage img(183, 183, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on each call, so two pictures of different sizes differ
    // only in their padding.
    QRandomGenerator rng(20240601);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, 0xff000000u | (rng.generate() & 0xffffffu));
    const qsizetype missing = size - ui::Image(img).pngData().size();
    // The 13 bytes are length, type and checksum at 4 each, plus the zero byte between key and
    // value.
    const qsizetype perChunk = 13 + 3, maxValue = 39;  // keys "k00" …; from 40 characters on Qt compresses
    // Rounded up, so that the values never need more than 39 characters each. With 120 bytes
    // missing this gives (120 + 54) / 55 = 3 chunks; they cost 48 bytes themselves, and the
    // remaining 72 are spread as values of 39, 33 and 0 characters. It works for up to 100 chunks,
    // k00 to k99, as a longer key would add a byte that is not counted.
    const qsizetype chunks = (missing + perChunk + maxValue - 1) / (perChunk + maxValue);
    qsizetype rest = missing - chunks * perChunk;
    for (qsizetype i = 0; i < chunks; ++i) {
        const qsizetype n = std::min(rest, maxValue);
        // The keys must differ, because setText() with a key already in use replaces its value
        // instead of adding a chunk.
        img.setText(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), QString(n, QLatin1Char('a')));
        rest -= n;
    }
    return ui::Image(img);
}

ui::Image smallPicture()
{
    QImage img(3, 2, QImage::Format_ARGB32);
    img.fill(QColor(200, 30, 40));
    // One half-transparent pixel: JPEG has no alpha channel, so only the PNG can carry this
    // picture unchanged.
    img.setPixel(1, 1, qRgba(0, 128, 255, 128));
    return ui::Image(img);
}

class PostPictureTest : public ::testing::Test {
protected:
    LoopbackApi api;
    // Must stay below api: members are initialised in the order of their declaration, and this one
    // calls api.use().
    std::vector<ScopedEnv> endpoint = api.use();

    void SetUp() override { testsupport::showScreen(std::make_shared<ui::ViewController>()); }

    // Checks the title and the button of each alert on the way, so a test that compares only the
    // messages covers these too. The checks are EXPECT because the ASSERT macros need a function
    // that returns void.
    static QStringList alertMessages()
    {
        QStringList out;
        for (const auto& a : ui::Recorder::instance().alerts) {
            EXPECT_EQ(a.title, "提示");
            EXPECT_EQ(a.buttons, QStringList{"确定"});
            out << a.message;
        }
        return out;
    }
};

TEST_F(PostPictureTest, SendsTheFormByteForByte)
{
    // In the raw string the backslashes before the quotes are part of the text and must arrive as
    // they are. The nine Chinese characters take 27 bytes in UTF-8, so a Content-Length counted in
    // characters would come out 18 too small.
    const QString request = QStringLiteral(
        R"({"TX":"HT002006","T":"3","V":"100","S":"s-1","content":"头痛三天，\"夜里\"加重","file_count":"1"})");
    const ui::Image picture = smallPicture();
    const QByteArray png = picture.pngData();
    const QByteArray expected = expectedBody(request.toUtf8(), png);
    EXPECT_EQ(SynchronousPostPic::multipartBody(picture, request), expected);

    api.script("HT002006", LoopbackApi::Reply::json({{"R", 200}, {"file_id", "f-9"}}));
    SynchronousPostPic upload;
    const auto reply = upload.Post_pic(picture, request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->value("file_id"), "f-9");
    EXPECT_TRUE(upload.isFinish);
    EXPECT_TRUE(alertMessages().isEmpty());

    const auto got = api.last("HT002006");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, expected);
    EXPECT_EQ(got->header("Content-Type"), "multipart/form-data; boundary=AaB03x");
    EXPECT_EQ(got->header("Content-Length"), QString::number(expected.size()));
    // What a multipart parser makes of it.
    ASSERT_TRUE(got->part("requestData"));
    EXPECT_EQ(got->part("requestData")->bytes, request.toUtf8());
    const auto* attachment = got->part("attachment_1");
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->filename, "tavik.jpg");
    EXPECT_EQ(attachment->contentType, "image/jpg");
    EXPECT_EQ(attachment->bytes, png);
}

TEST_F(PostPictureTest, SendsAJpegFromAPngOf103424BytesOn)
{
    const ui::Image below = pictureWithPngSize(103423);
    const ui::Image at = pictureWithPngSize(103424);
    // Both sizes are confirmed first; if the padding missed by a byte, the two checks below would
    // no longer stand on either side of the limit.
    ASSERT_EQ(below.pngData().size(), 103423);
    ASSERT_EQ(at.pngData().size(), 103424);

    EXPECT_EQ(attachmentOf(below), below.pngData());
    const QByteArray jpeg = attachmentOf(at);
    EXPECT_EQ(jpeg, at.jpegData(0.7));
    // ff d8 is the marker every JPEG file begins with.
    EXPECT_TRUE(jpeg.startsWith("\xff\xd8"));
}

TEST_F(PostPictureTest, FailedUploadsGiveNothingWithTheirAlerts)
{
    struct Case {
        const char* name;
        std::optional<LoopbackApi::Reply> reply;  // none: the endpoint below
        QString endpoint;
        QStringList alerts;
    };
    // The alerts depend on how the request failed. An HTTP error status gives two, whatever its
    // body says; a 200 whose body is not a JSON object gives none, only the missing result; a
    // connection that never came about gives one.
    const std::vector<Case> cases = {
        {"error status, even with R 200", LoopbackApi::Reply::raw(R"({"R":200})", 500, "application/json"), {},
         {"请求超时", "请求错误"}},
        {"not found", LoopbackApi::Reply::raw("<html>404</html>", 404), {}, {"请求超时", "请求错误"}},
        {"empty 200", LoopbackApi::Reply::raw("", 200), {}, {}},
        {"no JSON", LoopbackApi::Reply::raw("<html>ok</html>", 200), {}, {}},
        {"JSON but no object", LoopbackApi::Reply::raw("[1]", 200, "application/json"), {}, {}},
        // Refused at once: a failed request, not a time-out.
        {"connection refused", std::nullopt, LoopbackApi::refusedUrl(), {"请求错误"}},
        {"unusable endpoint", std::nullopt, "nonsense:::", {"请求错误"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared and keeps its alerts, so without the reset a row would also see
        // those of the rows before it.
        ui::Recorder::instance().reset();
        if (c.reply)
            api.script("HT003005", *c.reply);
        // Rows with a scripted reply leave the endpoint empty and go to the loopback api; the
        // others never reach it.
        ScopedEnv url("LANYI_API_URL", (c.endpoint.isEmpty() ? api.url() : c.endpoint).toUtf8());
        SynchronousPostPic upload;
        EXPECT_EQ(upload.Post_pic(smallPicture(), R"({"TX":"HT003005","file_count":"1"})"), std::nullopt);
        EXPECT_TRUE(upload.isFinish);
        EXPECT_EQ(alertMessages(), c.alerts);
    }
}

TEST_F(PostPictureTest, NoReplyWithinTheTimeOutEndsWithOneAlert)
{
    testsupport::ScopedEnv shortWait("LANYI_REQUEST_TIMEOUT", QByteArray("1"));
    // The delay has to stay well beyond the time-out set above, or the reply would arrive and no
    // alert would appear. Unlike an error status, running out of time brings only the first of the
    // two alerts.
    api.script("HT003005", LoopbackApi::Reply::json({{"R", 200}}).delayed(4000));
    SynchronousPostPic upload;
    EXPECT_EQ(upload.Post_pic(smallPicture(), R"({"TX":"HT003005"})"), std::nullopt);
    EXPECT_EQ(alertMessages(), QStringList{"请求超时"});
}

TEST_F(PostPictureTest, TimersGoOnWhileItWaits)
{
    api.script("HT002006", LoopbackApi::Reply::json({{"R", 200}}).delayed(400));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    EXPECT_TRUE(SynchronousPostPic().Post_pic(smallPicture(), R"({"TX":"HT002006"})"));
    // Five ticks are 100 ms of the 20 ms timer, which leaves room for a slow machine. A wait that
    // blocked the thread without handling events would leave the count at 0.
    EXPECT_GE(ticks, 5);
}

TEST_F(PostPictureTest, WorksFromABackgroundQueue)
{
    api.script("HT002006", LoopbackApi::Reply::json({{"R", 200}}));
    std::optional<QVariantMap> reply;
    std::optional<QVariantMap> refused;
    std::atomic<int> done = 0;
    ui::dispatchBackground([&] {
        reply = SynchronousPostPic().Post_pic(smallPicture(), R"({"TX":"HT002006"})");
        // Raised only after the reply is written; the atomic counter is what lets the test's
        // thread read the reply once it sees 1.
        ++done;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done == 1; }));
    EXPECT_EQ(reply, std::optional(QVariantMap{{"R", 200}}));

    ScopedEnv url("LANYI_API_URL", LoopbackApi::refusedUrl().toUtf8());
    ui::dispatchBackground([&] {
        refused = SynchronousPostPic().Post_pic(smallPicture(), R"({"TX":"HT002006"})");
        ++done;
    });
    // The alert is waited for as well, since the counter says only that the call has returned, not
    // that the alert has been recorded.
    ASSERT_TRUE(testsupport::waitUntil([&] { return done == 2 && !ui::Recorder::instance().alerts.empty(); }));
    EXPECT_EQ(refused, std::nullopt);
    EXPECT_EQ(alertMessages(), QStringList{"请求错误"});
}

TEST_F(PostPictureTest, TemplateUploadSendsItsOwnRequestText)
{
    // Set before requestText() is called, because the text below has to contain this very value.
    ScopedEnv key("LANYI_UPLOAD_APP_KEY", QByteArray("QUJDREVGR0hJSktMTU5PUFFS"));
    const QByteArray text =
        R"({"app_id":"qmtt_iphone","app_key":"QUJDREVGR0hJSktMTU5PUFFS","api_Channel":"3","api_name":"api.file.upload","params":{}})";
    EXPECT_EQ(PostPic::requestText(), text);

    const ui::Image picture = smallPicture();
    PostPic upload;
    // Nothing is scripted in this test, so the R of 200 is what the loopback api answers by
    // itself.
    EXPECT_EQ(upload.Post_pic(picture), std::optional(QVariantMap{{"R", 200}}));
    // Asked for without a code, as this request text has no "TX" entry to find it by.
    const auto got = api.last();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, expectedBody(text, picture.pngData()));
    EXPECT_EQ(got->header("Content-Length"), QString::number(got->body.size()));
}

}  // namespace

// The sample hospital server takes the upload exactly as the app sends it.
TEST(PostPictureOnSampleServer, TheServerReadsTheAppsUpload)
{
    lanyi::server::ServerOptions options;
    options.log = [](const QString&) {};
    lanyi::server::SampleServer server(options);
    ASSERT_TRUE(server.load());
    std::vector<lanyi::server::Attachment> seen;
    // A handler just for this test: it copies the attachments the server has parsed, so they can
    // be compared with the picture after the reply.
    server.registry().add(
        QStringLiteral("TEST01"),
        [&seen](const lanyi::server::ApiCall& c, lanyi::server::ServerContext&) {
            seen = c.attachments;
            return lanyi::server::ok({});
        },
        lanyi::server::Access::Upload);
    // Port 0 lets the system pick a free one; the address below is built from the port returned.
    const int port = server.start(0);
    ASSERT_GT(port, 0);
    // The server takes pictures only from a signed-in patient.
    httplib::Client signIn("127.0.0.1", port);
    // The password goes out as its SHA-256 in hex. The raw string stops inside the JSON value, and
    // the last piece closes the quote and the brace.
    const auto login = signIn.Post(
        "/api/exec/1.htm", {{"K", lanyi::server::SampleServer::builtInClientKey().toStdString()}},
        httplib::Params{{"requestData", R"({"TX":"U001003","login_name":"13800138000","password":")"
                                            + lanyi::server::Accounts::sha256Hex(QStringLiteral("lanyi123")).toStdString() + "\"}"}});
    ASSERT_TRUE(login);
    const QString session = QJsonDocument::fromJson(QByteArray::fromStdString(login->body)).object().value("S").toString();
    ASSERT_FALSE(session.isEmpty());
    ScopedEnv url("LANYI_API_URL", "http://127.0.0.1:" + QByteArray::number(port) + "/api/exec/1.htm");
    testsupport::showScreen(std::make_shared<ui::ViewController>());

    const ui::Image picture = smallPicture();
    // %1 becomes the app's version and %2 the session from the sign-in, which is what marks the
    // upload as coming from a signed-in patient.
    const auto reply = SynchronousPostPic().Post_pic(
        picture, QStringLiteral(R"({"TX":"TEST01","T":"3","V":"%1","S":"%2","file_count":"1"})").arg(Settings::bundleVersion(), session));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->value("R").toInt(), 200);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().data, picture.pngData());
    EXPECT_TRUE(ui::Recorder::instance().alerts.empty());
}
