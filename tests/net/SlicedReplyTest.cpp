// A reply of megabytes is read a slice per turn of the main loop; whatever frames it (its length,
// chunks, or the end of the connection right after the last byte) it arrives byte for byte.
#include "net/HttpClient.h"
#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include <QSslCertificate>
#include <QSslConfiguration>

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

// The three ways a body can show where it ends: by a stated length, by a final empty chunk, or by
// the connection closing.
enum class Framing { Length, Chunked, UntilClose };

// Answers every connection once it has read the request's head, then closes.
class OneShotServer {
public:
    OneShotServer(Framing framing, QByteArray body) : framing_(framing), body_(std::move(body))
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            // The socket is the context of its own handler and a child of server_, so both go away
            // with the server at the latest.
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // The head may arrive in pieces, so it is gathered until the blank line. head_ and
                // answered_ belong to the server, not to the socket: one instance gives one
                // answer, and the test makes a new one for each framing.
                head_ += s->readAll();
                if (!head_.contains("\r\n\r\n") || answered_)
                    return;
                answered_ = true;
                answer(s);
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/big").arg(server_.serverPort()); }

private:
    void answer(QTcpSocket* s)
    {
        QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        if (framing_ == Framing::Length) {
            out += "Content-Length: " + QByteArray::number(body_.size()) + "\r\n\r\n" + body_;
        } else if (framing_ == Framing::Chunked) {
            out += "Transfer-Encoding: chunked\r\n\r\n";
            // Chunk sizes are written in hexadecimal. The 5242887-byte body of the test becomes 52
            // chunks of 186a0 (100000 bytes) and a last one of a787 (42887 bytes).
            for (qsizetype at = 0; at < body_.size(); at += 100000) {
                const QByteArray part = body_.mid(at, 100000);
                out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
            }
            out += "0\r\n\r\n";
        } else {
            // No length is given, so the reader has only the close to go by, and it follows
            // directly on the last byte.
            out += "Connection: close\r\n\r\n" + body_;
        }
        s->write(out);
        s->disconnectFromHost();  // after what is written has gone
    }

    QTcpServer server_;
    Framing framing_;
    QByteArray body_;
    QByteArray head_;
    bool answered_ = false;
};

TEST(SlicedReply, AMultiMegabyteReplyArrivesWholeInEveryFraming)
{
    // The extra 7 bytes keep the length off round sizes, so a reader that takes slices of some
    // power of two is left with a short last one. The loop below fills the uninitialised bytes.
    QByteArray body(5 * 1024 * 1024 + 7, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run. Noise has no repeating pattern, so a slice
    // lost, doubled or out of order changes the body.
    QRandomGenerator noise(11);
    for (char& c : body)
        c = char(noise.bounded(256));
    for (Framing framing : {Framing::Length, Framing::Chunked, Framing::UntilClose}) {
        SCOPED_TRACE(int(framing));
        OneShotServer server(framing, body);
        net::HttpRequest request;
        request.url = QUrl(server.url());
        request.method = "GET";
        std::optional<net::HttpResponse> response;
        net::HttpClient::get(request, [&](const net::HttpResponse& r) { response = r; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return response.has_value(); }, 20000));
        EXPECT_TRUE(response->received) << response->error.toStdString();
        EXPECT_EQ(response->status, 200);
        EXPECT_EQ(response->body.size(), body.size());
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes; the size check
        // above gives the readable hint.
        EXPECT_TRUE(response->body == body);
    }
}

// The decrypted and the inflated reads take the same slices.
TEST(SlicedReply, AMultiMegabyteReplyArrivesWholeOverTlsAndCompressed)
{
    using testsupport::LoopbackApi;
    LoopbackApi api({.keepAlive = true, .tls = true});
    QByteArray body;
    // The counter makes each sentence different, which shows up misplaced slices, while the
    // repeated wording still compresses well.
    for (int i = 0; body.size() < 6 * 1024 * 1024; ++i)
        body += QStringLiteral("第%1条，血糖偏高。").arg(i).toUtf8();
    // The default TLS configuration is shared by the whole process. The server's certificate is
    // added to a copy, which must be in place before the first request or the handshake would be
    // refused, and the saved one is put back at the end.
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    trusting.addCaCertificates(QSslCertificate::fromData(api.certificatePem()));
    QSslConfiguration::setDefaultConfiguration(trusting);
    // First plain and then gzipped, both over TLS; the body expected is the same, since the client
    // hands over inflated data.
    for (bool gzip : {false, true}) {
        SCOPED_TRACE(gzip);
        const LoopbackApi::Reply reply = LoopbackApi::Reply::raw(body, 200, "application/octet-stream");
        api.script(QString(), gzip ? reply.gzipped() : reply);
        net::HttpRequest request;
        request.url = QUrl(api.url());
        std::optional<net::HttpResponse> response;
        net::HttpClient::post(request, [&](const net::HttpResponse& r) { response = r; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return response.has_value(); }, 20000));
        EXPECT_TRUE(response->received) << response->error.toStdString();
        EXPECT_EQ(response->body.size(), body.size());
        EXPECT_TRUE(response->body == body);
    }
    QSslConfiguration::setDefaultConfiguration(before);
}

}  // namespace
