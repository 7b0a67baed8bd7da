#pragma once

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace testsupport {

// An api server written byte by byte, on the test's own thread: it answers each request in
// turn as scripted — a reply on a kept-alive connection, or the connection closed without a
// word, as a server does that drops an idle connection just as a request comes in.
class DroppingServer : public QObject {
public:
    enum Action { Answer, Drop };

    DroppingServer()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/api/exec/1.htm").arg(server_.serverPort()); }
    QString hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

    QHash<QString, QList<Action>> actions;  // by "TX", one per request; then answered
    QHash<QString, QByteArray> replies;     // by "TX"; {"R":200} otherwise
    QStringList received;                   // the "TX" of each request, in order
    int connections = 0;

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& in = buffers_[socket];
        in += socket->readAll();
        for (;;) {
            const qsizetype headEnd = in.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QByteArray head = in.left(headEnd).toLower();
            const qsizetype at = head.indexOf("content-length:");
            const qsizetype length = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            if (in.size() < headEnd + 4 + length)
                return;
            const QByteArray body = in.mid(headEnd + 4, length);
            in.remove(0, headEnd + 4 + length);
            const QString data = QUrl::fromPercentEncoding(body.mid(body.indexOf('=') + 1).replace('+', ' '));
            const QString tx = QJsonDocument::fromJson(data.toUtf8()).object().value("TX").toString();
            received << tx;
            QList<Action>& planned = actions[tx];
            const Action action = planned.isEmpty() ? Answer : planned.takeFirst();
            if (action == Drop) {
                buffers_.remove(socket);
                socket->close();
                return;
            }
            const QByteArray reply = replies.value(tx, R"({"R":200})");
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(reply.size()) +
                          "\r\n\r\n" + reply);
        }
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

}  // namespace testsupport
