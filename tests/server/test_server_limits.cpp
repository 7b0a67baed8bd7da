// What the server accepts: bodies and texts within their caps (with a reply saying so, not
// "format error"), pictures within theirs, and ids at their full width.
#include "ServerHarness.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lanyi::server::test {
namespace {

// A raw connection, for requests no HTTP client would send.
class RawConnection {
public:
    // Connects to the server on the loopback address. A failure is not thrown but kept in
    // connected_, which the test has to ask before it sends.
    explicit RawConnection(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        // Twenty seconds without data end a read, so a server that neither answers nor closes
        // fails the test instead of hanging it.
        timeval tv{20, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    // The object owns the descriptor and closes it here; the server sees the connection end at
    // that point.
    ~RawConnection() { ::close(fd_); }
    bool connected() const { return connected_; }
    // Makes a single call and counts a partial write as a failure, which is enough for the short
    // requests here. MSG_NOSIGNAL turns a connection closed by the server into an error, where a
    // SIGPIPE would end the whole test program.
    bool send(const std::string& bytes) { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }
    // Everything until the server closes (or the receive time-out).
    std::string readAll()
    {
        std::string all;
        char buf[4096];
        ssize_t n;
        // Zero means that the server has closed, and a negative value an error or the time-out.
        // Both end the loop, and what has arrived until then is returned.
        while ((n = ::recv(fd_, buf, sizeof buf, 0)) > 0)
            all.append(buf, static_cast<size_t>(n));
        return all;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// Takes the body from behind the first blank line of a raw response. With no blank line, or with a
// body that is not a JSON object, it returns an empty object, so a missing answer shows up in the
// caller's check of the result.
QJsonObject replyIn(const std::string& response)
{
    const size_t body = response.find("\r\n\r\n");
    return body == std::string::npos ? QJsonObject() : QJsonDocument::fromJson(QByteArray::fromStdString(response.substr(body + 4))).object();
}

class LimitsTest : public ServerTest {
protected:
    // The picture cap can only be tried on a code that takes uploads, so the test brings one
    // along. It just reports how many pictures it was given.
    void beforeStart() override
    {
        server->registry().add(
            QStringLiteral("TEST01"), [](const ApiCall& c, ServerContext&) { return ok({{QStringLiteral("n"), static_cast<int>(c.attachments.size())}}); },
            Access::Upload);
    }

    QJsonObject feedback(const QString& content)
    {
        return call({{QStringLiteral("TX"), QStringLiteral("Z011001")},
                     {QStringLiteral("content"), content},
                     {QStringLiteral("contact_way"), QStringLiteral("zhangxm@example.com")}});
    }
};

TEST_F(LimitsTest, OversizedBodiesAndTextsGetATooLargeReply)
{
    // The limit counts characters and not bytes: these 5000 take 15000 bytes in UTF-8 and still
    // pass, while one more is refused.
    EXPECT_EQ(R(feedback(QString(5000, u'意'))), 200);
    const QJsonObject longText = feedback(QString(5001, u'意'));
    EXPECT_EQ(R(longText), 413);
    EXPECT_EQ(I(longText), QStringLiteral("内容过长，请控制在5000字以内"));

    // 9 MB of feedback: refused whole, as too large rather than as a format error.
    const QJsonObject huge = feedback(QString(9 * 1024 * 1024, u'x'));
    EXPECT_EQ(R(huge), 413);
    // The wording differs from that of the 5000-character limit, which shows that the body as a
    // whole was refused before its content was weighed.
    EXPECT_EQ(I(huge), QStringLiteral("提交的内容过多，请删减后再试"));

    // A body that only claims to be huge is answered without being waited for.
    RawConnection raw(port);
    ASSERT_TRUE(raw.connected());
    // Announces 1000000000 bytes but sends just the 12 of "requestData=". A server that waited for
    // the rest would stay silent until the time-out. The key is right, so it cannot be the reason
    // for the refusal.
    ASSERT_TRUE(raw.send("POST /api/exec/1.htm HTTP/1.1\r\nHost: 127.0.0.1\r\nK: " + toStd(SampleServer::builtInClientKey()) +
                         "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 1000000000\r\n\r\nrequestData="));
    const QJsonObject claimed = replyIn(raw.readAll());
    EXPECT_EQ(R(claimed), 413);

    // A picture over the cap, on an upload code.
    ASSERT_EQ(R(login()), 200);
    QByteArray picture("\x89PNG\r\n\x1a\n", 8);
    // The filler alone is one byte more than 4 * 1024 * 1024 = 4194304, and the signature adds
    // another 8. The whole is still far below the 9 MB refused above, so the reply must speak of
    // the picture and not of the body.
    picture.append(QByteArray(4 * 1024 * 1024 + 1, '\x01'));
    const httplib::MultipartFormDataItems items{
        {"requestData", envelopeText({{QStringLiteral("TX"), QStringLiteral("TEST01")}, {QStringLiteral("file_count"), QStringLiteral("1")}}, session), "", ""},
        {"attachment_1", std::string(picture.constData(), static_cast<size_t>(picture.size())), "tavik.jpg", "image/jpg"},
    };
    auto c = client();
    const QJsonObject bigPicture = parse(c.Post("/api/exec/1.htm", httplib::Headers{}, items, "AaB03x"));
    EXPECT_EQ(R(bigPicture), 413);
    EXPECT_EQ(I(bigPicture), QStringLiteral("图片过大，请选择4MB以内的图片"));

    // And the server goes on answering.
    EXPECT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("Z012001")}})), 200);
}

TEST_F(LimitsTest, StoredPatientFieldsAreCapped)
{
    ASSERT_EQ(R(login()), 200);
    const QJsonObject personal{{QStringLiteral("TX"), QStringLiteral("U001006")},
                               {QStringLiteral("name"), QStringLiteral("张晓明")},
                               {QStringLiteral("id_card"), QStringLiteral("330106198805120035")},
                               {QStringLiteral("treate_card"), QStringLiteral("620012345678")},
                               {QStringLiteral("address"), QString(201, u'路')},
                               {QStringLiteral("sex"), QStringLiteral("1")}};
    // The address has 201 characters, just past a round 200, and the reply must give the length as
    // the reason.
    EXPECT_EQ(R(call(personal)), 413);
    // The id is a mere placeholder, and still 413 is expected: the length of the name has to be
    // noticed before the id matters.
    EXPECT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("G002007")},
                      {QStringLiteral("id"), QStringLiteral("x")},
                      {QStringLiteral("name"), QString(41, u'张')}})),
              413);
}

// Ids beyond 32 bits (or 64) find nothing, never the record they would wrap to.
TEST_F(LimitsTest, IdsAreReadAtTheirFullWidth)
{
    // 4294967296 + 1101 = 4294968397. Cut down to 32 bits this is 1101 again, the id of a doctor
    // who exists, so a narrow conversion would find him.
    const qint64 wrap = (qint64(1) << 32) + 1101;
    const QJsonArray departments = call({{QStringLiteral("TX"), QStringLiteral("G002001")}}).value(QStringLiteral("list")).toArray();
    ASSERT_FALSE(departments.isEmpty());
    // This list gives the id as text, hence the conversion by way of toString().
    const qint64 dept = departments.first().toObject().value(QStringLiteral("dept_id")).toString().toLongLong();
    // The first two rows show that 1101 is found as a number and as text. The others must miss it:
    // past 32 bits, past 64 bits, and with a fraction that rounding or truncating would drop.
    const struct {
        const char* code;
        const char* key;
        QJsonValue id;
        int expected;
    } cases[] = {
        {"Z003007", "id", 1101, 200},
        {"Z003007", "id", QStringLiteral("1101"), 200},
        {"Z003007", "id", static_cast<double>(wrap), 654},
        {"Z003007", "id", QString::number(wrap), 654},
        {"Z003007", "id", QStringLiteral("18446744073709552717"), 654},  // 2^64 + 1101
        {"Z003007", "id", 1101.5, 654},
        {"G002005", "doct_id", static_cast<double>(wrap), 654},
        {"G002005", "doct_id", QString::number(wrap), 654},
    };
    for (const auto& tc : cases) {
        const QJsonObject reply = call({{QStringLiteral("TX"), QLatin1String(tc.code)}, {QLatin1String(tc.key), tc.id}});
        EXPECT_EQ(R(reply), tc.expected) << tc.code << " " << tc.id.toVariant().toString().toStdString();
    }
    // The same offset is added to a department that exists. The plain id must list doctors, or the
    // empty list for the shifted one would say nothing.
    const qint64 wrappedDept = (qint64(1) << 32) + dept;
    EXPECT_FALSE(call({{QStringLiteral("TX"), QStringLiteral("G002002")}, {QStringLiteral("dept_id"), QString::number(dept)}})
                     .value(QStringLiteral("list"))
                     .toArray()
                     .isEmpty());
    EXPECT_TRUE(call({{QStringLiteral("TX"), QStringLiteral("G002002")}, {QStringLiteral("dept_id"), QString::number(wrappedDept)}})
                    .value(QStringLiteral("list"))
                    .toArray()
                    .isEmpty());
}

}  // namespace
}  // namespace lanyi::server::test
