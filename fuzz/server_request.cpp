// Requests of any shape to the sample server, running in this process: a form, a JSON envelope
// in the form, a multipart upload, or the whole HTTP request as it stands. Each goes over
// loopback and the reply is read to the end, so whatever the server's reader does with it runs.
#include "SampleServer.h"

#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

int serverPort()
{
    // Never destroyed: its workers would end after Qt's SQL connection table is gone at exit,
    // which the real server avoids by stopping before main returns.
    static lanyi::server::SampleServer* server = nullptr;
    static const int port = [] {
        lanyi::server::ServerOptions options;
        options.log = [](const QString&) {};
        options.sms = [](const QString&, const QString&, const QString&) {};
        server = new lanyi::server::SampleServer(options);
        if (!server->load())
            std::abort();
        return server->start(0);
    }();
    return port;
}

void exchange(int port, const QByteArray& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return;
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        (void)::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        char buffer[16384];
        while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
    }
    ::close(fd);
}

QByteArray post(const QByteArray& type, const QByteArray& body)
{
    return "POST /api/exec/1.htm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nK: " +
           lanyi::server::SampleServer::builtInClientKey().toLatin1() + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 256 * 1024)
        return 0;
    const int port = serverPort();
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (data[0] % 4) {
    case 0:  // a form as it stands
        exchange(port, post("application/x-www-form-urlencoded", rest));
        break;
    case 1:  // a JSON envelope in the form field
        exchange(port, post("application/x-www-form-urlencoded; charset=utf-8", "requestData=" + QUrl::toPercentEncoding(QString::fromUtf8(rest))));
        break;
    case 2:  // a picture upload
        exchange(port, post("multipart/form-data; boundary=AaB03x", rest));
        break;
    default:  // the whole request
        exchange(port, rest);
        break;
    }
    return 0;
}
