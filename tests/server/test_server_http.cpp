// The envelope and the HTTP side: client key, sessions, request parsing, uploads, pages,
// static files and what the log may hold.
#include "ServerHarness.h"

#include <QUrl>

#include <cctype>

namespace lanyi::server::test {
namespace {

// A request that a public code answers with 200, so it serves where the test is about the envelope
// around it and not about the fields inside.
const QJsonObject VersionCheck{{QStringLiteral("TX"), QStringLiteral("Z012001")},
                               {QStringLiteral("version_num"), QStringLiteral("100")},
                               {QStringLiteral("id"), 88}};

TEST_F(ServerTest, ClientKeyMustMatch)
{
    const std::string right = toStd(SampleServer::builtInClientKey());
    // The lower-case copy checks that the key is compared by case. It needs a built-in key with at
    // least one capital letter; otherwise this copy equals the right key and the 401 below fails.
    std::string lower = right;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // One key for each way of being wrong: empty, unrelated, right but for the case, and right
    // with one character too many, which a comparison by prefix would let through.
    for (const std::string& key : {std::string(), std::string("0000"), lower, right + "0"}) {
        const QJsonObject reply = call(VersionCheck, QString(), key);
        EXPECT_EQ(R(reply), 401) << key;
        EXPECT_EQ(I(reply), QStringLiteral("客户端校验失败")) << key;
    }
    // The same request with the right key passes, so the refusals above came from the key and not
    // from the request.
    EXPECT_EQ(R(call(VersionCheck, QString(), right)), 200);
}

TEST_F(ServerTest, MalformedRequestsAreRefusedWithAMessage)
{
    const std::string key = toStd(SampleServer::builtInClientKey());
    auto c = client();
    // The key is right in each case, so a refusal can only come from reading requestData.
    const httplib::Headers headers{{"K", key}};
    // The first three bodies yield no usable request object and get 400. The last one is well
    // formed but names a code the server does not know, which is 404.
    const struct {
        const char* what;
        httplib::Params params;
        int code;
    } cases[] = {
        {"no requestData", {{"other", "{}"}}, 400},
        {"not JSON", {{"requestData", "{\"TX\":"}}, 400},
        {"a JSON list", {{"requestData", "[\"U001003\"]"}}, 400},
        {"unknown code", {{"requestData", "{\"TX\":\"X999999\"}"}}, 404},
    };
    for (const auto& tc : cases) {
        const QJsonObject reply = parse(c.Post("/api/exec/1.htm", headers, tc.params));
        EXPECT_EQ(R(reply), tc.code) << tc.what;
        EXPECT_FALSE(I(reply).isEmpty()) << tc.what;
    }
}

// Form bodies well past the 8 KB the HTTP library allows for its own form parsing.
TEST_F(ServerTest, LongFormBodiesAndBlanksSurviveTheFormEncoding)
{
    // Six characters repeated 600 times make 3600. Each Chinese character is three bytes in UTF-8
    // and so nine characters when percent-encoded: (5 * 9 + 3) * 600 = 28800.
    const QString opinion = QString(QStringLiteral("挂号很方便 ")).repeated(600);
    // Guards the point of the test: if someone shortens the text to under 8192 encoded bytes, the
    // test stops here instead of passing without having tried a long body.
    ASSERT_GT(QUrl::toPercentEncoding(opinion).size(), 8192);
    const QJsonObject reply = call({{QStringLiteral("TX"), QStringLiteral("Z011001")},
                                    {QStringLiteral("content"), opinion},
                                    {QStringLiteral("contact_way"), QStringLiteral("a+b@example.com")}});
    EXPECT_EQ(R(reply), 200);
    EXPECT_EQ(I(reply), QStringLiteral("您的反馈我们已经收录。"));
}

TEST_F(ServerTest, PersonalCodesNeedALiveSession)
{
    ASSERT_EQ(R(login()), 200);
    const QString live = session;
    for (const char* code : {"U001005", "U001006", "G002007", "G002008", "G002009", "G002010"}) {
        // No session, one of a plausible form that was not handed out, and the live one with a
        // character added, which must not match by its beginning.
        for (const QString& bad : {QString(), QStringLiteral("0123456789abcdef0123456789abcdef"), live + QLatin1Char('x')}) {
            const QJsonObject reply = call({{QStringLiteral("TX"), QLatin1String(code)}}, bad);
            EXPECT_EQ(R(reply), 403) << code << " S=" << bad.toStdString();
            EXPECT_EQ(I(reply), QStringLiteral("登录已失效，请重新登录"));
        }
        // The request carries no other fields, so a code may well refuse it for that. What counts
        // is that the refusal is not 403. It also shows that the bad attempts before it did not
        // end the live session.
        EXPECT_NE(R(call({{QStringLiteral("TX"), QLatin1String(code)}}, live)), 403) << code;
    }
    // Public codes answer whoever asks.
    for (const char* code : {"G002001", "G002012", "Z007002", "C001004", "Z012001"})
        EXPECT_EQ(R(call({{QStringLiteral("TX"), QLatin1String(code)}}, QString())), 200) << code;
}

TEST_F(ServerTest, LogHoldsCodesAndResultsButNoSecretsOrPersonalData)
{
    ASSERT_EQ(R(login()), 200);
    // A failed login must leave the first session usable: the G002009 call after it still has to
    // be logged with 200.
    ASSERT_EQ(R(login(SamplePhone, QStringLiteral("wrong-password"))), 601);
    call({{QStringLiteral("TX"), QStringLiteral("G002009")}});
    call({{QStringLiteral("TX"), QStringLiteral("C001004")},
          {QStringLiteral("name"), QStringLiteral("张晓明")},
          {QStringLiteral("patient_id"), QStringLiteral("MZ1020345")}});
    const QStringList lines = logged();
    // Four requests were made above. Without this check an empty log would pass the search for
    // secrets.
    ASSERT_GE(lines.size(), 4);
    // The password is looked for as its digest, the form in which the server knows it. No entry
    // may be empty, since an empty text is contained in every line and would fail the test.
    const QStringList secrets{session, SampleServer::builtInClientKey(), digest(SamplePassword), SamplePhone,
                              QStringLiteral("张晓明"), QStringLiteral("MZ1020345")};
    for (const QString& line : lines) {
        for (const QString& s : secrets)
            EXPECT_FALSE(line.contains(s)) << line.toStdString();
    }
    // The blank in front ties the match to the start of the code, and the count of one shows that
    // a request is logged once. The two logins differ in their result alone.
    EXPECT_TRUE(lines.filter(QStringLiteral(" U001003 200")).size() == 1);
    EXPECT_TRUE(lines.filter(QStringLiteral(" U001003 601")).size() == 1);
    EXPECT_TRUE(lines.filter(QStringLiteral(" G002009 200")).size() == 1);
}

// Picture uploads arrive as the app builds them: boundary "AaB03x", the envelope first,
// then the picture, and no client key; a signed-in handler sees the picture and the server
// serves it back.
class UploadTest : public ServerTest {
protected:
    // Adds an upload code of the test's own before the server starts. Its handler copies what it
    // was given into the fixture, and the tests look at that copy after the reply has come in.
    void beforeStart() override
    {
        server->registry().add(
            QStringLiteral("TEST01"),
            [this](const ApiCall& c, ServerContext&) {
                seen = c.attachments;
                fileCount = c.integer(QStringLiteral("file_count"));
                // The address goes back to the caller so that the test can fetch the picture from
                // it; without a picture it is an empty text.
                return ok({{QStringLiteral("url"), c.attachments.empty() ? QString() : c.attachments.front().url}});
            },
            Access::Upload);
    }

    // A PNG signature of 8 bytes followed by filler, 3008 bytes by default. It is not an image
    // that could be drawn; the tests expect the signature to be enough for the server.
    static QByteArray png(int size = 3000)
    {
        QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
        bytes.append(QByteArray(size, '\x07'));
        return bytes;
    }

    // Passes the length along, so that zero bytes inside the data are kept.
    static std::string bytes(const QByteArray& b) { return std::string(b.constData(), static_cast<size_t>(b.size())); }

    // Posts the envelope as the first part and the pictures after it as attachment_1, attachment_2
    // and so on. The file_count stays "1" however many pictures are given, so the case with two
    // pictures contradicts its own envelope.
    QJsonObject upload(const QString& code, const QString& sessionValue, const std::string& key,
                       const QList<QByteArray>& pictures)
    {
        httplib::MultipartFormDataItems items{
            {"requestData", envelopeText({{QStringLiteral("TX"), code}, {QStringLiteral("file_count"), QStringLiteral("1")}}, sessionValue), "", ""}};
        int n = 0;
        for (const QByteArray& p : pictures)
            items.push_back({"attachment_" + std::to_string(++n), bytes(p), "tavik.jpg", "image/jpg"});
        httplib::Headers headers;
        // An empty key means that no K header is sent at all, which is how the app uploads; this
        // is not the same as sending a wrong one.
        if (!key.empty())
            headers.emplace("K", key);
        auto c = client();
        return parse(c.Post("/api/exec/1.htm", headers, items, "AaB03x"));
    }

    std::vector<Attachment> seen;
    // Starts at -1, which no request here sends, so a handler that did not run can be told from
    // one that read a count.
    qint64 fileCount = -1;
};

TEST_F(UploadTest, MultipartPictureIsAcceptedAndServedBack)
{
    ASSERT_EQ(R(login()), 200);
    const QJsonObject reply = upload(QStringLiteral("TEST01"), session, std::string(), {png()});
    ASSERT_EQ(R(reply), 200) << I(reply).toStdString();
    // Has to stop the test when it fails, because front() on an empty vector is undefined.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().partName, QStringLiteral("attachment_1"));
    EXPECT_EQ(seen.front().data, png());
    EXPECT_EQ(fileCount, 1);

    const QString url = reply.value(QStringLiteral("url")).toString();
    const QString prefix = QStringLiteral("http://127.0.0.1:%1").arg(port);
    ASSERT_TRUE(url.startsWith(prefix + QStringLiteral("/uploads/"))) << url.toStdString();
    auto c = client();
    // The client wants a path, so the scheme, host and port are cut off and the rest starts at
    // "/uploads/".
    const auto back = c.Get(toStd(url.mid(prefix.size())));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, 200);
    EXPECT_EQ(back->body, bytes(png()));

    // Kept in the state folder: a restart still serves it.
    startServer(VersionMode::Current);
    // The client is made anew after the restart. The prefix still holds the port from before,
    // which is right here, as the address being cut was made with that port.
    auto again = client();
    const auto kept = again.Get(toStd(url.mid(prefix.size())));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->body, bytes(png()));
}

// The key is checked wherever it is sent; an upload may come without it (the app's do), but
// only on an upload code and only from a signed-in user, and only with one picture.
TEST_F(UploadTest, KeySessionAndPicturesAreCheckedOnMultipart)
{
    ASSERT_EQ(R(login()), 200);
    const std::string right = toStd(SampleServer::builtInClientKey());
    const QByteArray notAPicture = "MZ\x90\x00 not a picture";
    // The cases also fix the order of the checks. A wrong key gives 401 even with a live session,
    // and a missing key gives 401 for codes that are not uploads. Then comes the session with 403,
    // and last the pictures with 400.
    const struct {
        const char* what;
        QString code;
        QString session;
        std::string key;
        QList<QByteArray> pictures;
        int expected;
    } cases[] = {
        {"the app's upload", QStringLiteral("TEST01"), session, "", {png()}, 200},
        {"an upload with the key", QStringLiteral("TEST01"), session, right, {png()}, 200},
        {"a wrong key", QStringLiteral("TEST01"), session, "0000", {png()}, 401},
        {"no session", QStringLiteral("TEST01"), QString(), "", {png()}, 403},
        {"login without a key", QStringLiteral("U001003"), QString(), "", {}, 401},
        {"version check without a key", QStringLiteral("Z012001"), QString(), "", {}, 401},
        {"a picture to a code that takes none", QStringLiteral("Z012001"), QString(), right, {png()}, 400},
        {"not a picture", QStringLiteral("TEST01"), session, "", {notAPicture}, 400},
        {"two pictures", QStringLiteral("TEST01"), session, "", {png(), png()}, 400},
    };
    for (const auto& tc : cases) {
        // Emptied for each case, since the pictures of an earlier accepted upload would otherwise
        // look as if this one had reached the handler.
        seen.clear();
        const QJsonObject reply = upload(tc.code, tc.session, tc.key, tc.pictures);
        EXPECT_EQ(R(reply), tc.expected) << tc.what << ": " << I(reply).toStdString();
        // A refusal must come before the handler runs, not merely replace its reply.
        if (tc.expected != 200) {
            EXPECT_FALSE(I(reply).isEmpty()) << tc.what;
            EXPECT_TRUE(seen.empty()) << tc.what;
        }
    }
    // A form without the key is refused as before.
    auto c = client();
    // The envelope here names no code, yet the reply is 401 and not 400: the key is checked before
    // the request is looked at.
    EXPECT_EQ(R(parse(c.Post("/api/exec/1.htm", "requestData={}", "application/x-www-form-urlencoded"))), 401);
}

// The app ends its body right after the closing delimiter, with no line end.
TEST_F(UploadTest, BodyEndingAtTheClosingDelimiterIsRead)
{
    ASSERT_EQ(R(login()), 200);
    const std::string envelope =
        envelopeText({{QStringLiteral("TX"), QStringLiteral("TEST01")}, {QStringLiteral("file_count"), QStringLiteral("1")}}, session);
    // The text after the signature begins like the delimiter "--AaB03x" but departs from it after
    // "--AaB0". A reader that drops what it has half matched would return a changed picture.
    const std::string picture("\x89PNG\r\n\x1a\n--AaB0 not a delimiter", 31);
    // Put together by hand so that the body ends exactly with the two dashes of the closing
    // delimiter.
    const std::string body = "--AaB03x\r\nContent-Disposition: form-data; name=\"requestData\"\r\n\r\n" + envelope +
                             "\r\n--AaB03x\r\nContent-Disposition: form-data; name=\"attachment_1\"; filename=\"tavik.jpg\"\r\n"
                             "Content-Type: image/jpg\r\n\r\n" +
                             picture + "\r\n--AaB03x--";
    auto c = client();
    const QJsonObject reply = parse(c.Post("/api/exec/1.htm", httplib::Headers{}, body, "multipart/form-data; boundary=AaB03x"));
    ASSERT_EQ(R(reply), 200);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().fileName, QStringLiteral("tavik.jpg"));
    EXPECT_EQ(seen.front().data, QByteArray(picture.data(), static_cast<qsizetype>(picture.size())));
    EXPECT_EQ(fileCount, 1);
}

TEST_F(ServerTest, DisclaimerPageIsPlainHtmlForTheHospital)
{
    auto c = client();
    const auto page = c.Get("/hospitalDisclaimer.htm?hospitalId=626");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    const QString html = QString::fromStdString(page->body);
    EXPECT_TRUE(html.contains(QStringLiteral("免责声明")));
    EXPECT_TRUE(html.contains(QStringLiteral("澜川市第一医院")));
    EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));

    // Another hospital, no hospital and an unknown page must each end in 404 rather than in a page
    // with the wrong or no hospital on it.
    for (const char* other : {"/hospitalDisclaimer.htm?hospitalId=627", "/hospitalDisclaimer.htm", "/hospitalNothing.htm?hospitalId=626"}) {
        const auto missing = c.Get(other);
        ASSERT_TRUE(missing) << other;
        EXPECT_EQ(missing->status, 404) << other;
    }
}

TEST_F(ServerTest, StaticFilesStayInsideWww)
{
    auto c = client();
    // The paths below have to reach the server as they are written, dots and percent signs
    // included, so the client may not rewrite them.
    c.set_url_encode(false);
    // An ordinary file comes first: it shows that static files are served at all, without which
    // the refusals below would prove nothing.
    const auto photo = c.Get("/doctors/1101.png");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->status, 200);
    EXPECT_EQ(photo->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(photo->body.substr(0, 4), "\x89PNG");

    // users.json lies one folder above www/ and holds password digests.
    for (const char* path : {"/../users.json", "/%2e%2e/users.json", "/doctors/../../users.json", "/doctors/%2E%2E/%2E%2E/users.json",
                             "/..%2fusers.json", "/pages/hospitalDisclaimer.htm"}) {
        const auto res = c.Get(path);
        if (!res)
            continue;  // a refused connection gives nothing away either
        // How a path is refused is left open, so anything but 200 will do, and the body is
        // searched as well. The last path climbs nowhere: the page's own file must not be served
        // directly either.
        EXPECT_NE(res->status, 200) << path;
        EXPECT_EQ(res->body.find("password_sha256"), std::string::npos) << path;
    }
}

}  // namespace
}  // namespace lanyi::server::test
