/*
 * Sends push notifications over a TLS socket and matches the service's later refusals to what was
 * sent. Connecting loads the client certificate and stores the socket; each push then writes one
 * binary frame and remembers the notification under a running number. A flush reads the error
 * records, finds their notifications by that number and passes them to the delegate. One mutex
 * guards the socket, the number and the list of sent notifications, so pushes, flushes and
 * disconnects take turns.
 */
#include "PushHub.h"

#include <QDateTime>
#include <QMetaObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QBuffer>
#include <QRegularExpression>
#include <QThread>
#include <QtEndian>

namespace push {

Hub::Hub(std::weak_ptr<HubDelegate> delegate) : delegate_(std::move(delegate)) {}

Hub::~Hub() { disconnect(); }

bool Hub::connectWithCertificate(const QByteArray& pkcs12, const QString& password, QString* error,
                                 const QString& gateway, int timeoutMs)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (pkcs12.isEmpty())
        return fail(QStringLiteral("找不到推送证书"));
    QSslKey key;
    QSslCertificate certificate;
    QList<QSslCertificate> chain;
    QBuffer buffer;
    buffer.setData(pkcs12);
    buffer.open(QIODevice::ReadOnly);
    if (!QSslCertificate::importPkcs12(&buffer, &key, &certificate, &chain, password.toUtf8()) || key.isNull()
        || certificate.isNull())
        return fail(QStringLiteral("推送证书无法读取（证书或密码不对）"));

    const int colon = gateway.lastIndexOf(QLatin1Char(':'));
    const QString host = colon > 0 ? gateway.left(colon) : gateway;
    // "host:2196" gives port 2196 and a bare "host" gives 2195; a port that is not a number
    // becomes 0 and is refused below.
    const int port = colon > 0 ? gateway.mid(colon + 1).toInt() : 2195;
    if (host.isEmpty() || port <= 0)
        return fail(QStringLiteral("推送服务地址不正确"));

    auto* socket = new QSslSocket();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate);
    config.setPrivateKey(key);
    // The client's own certificate goes first, followed by the ones that lead to its issuer.
    if (!chain.isEmpty())
        config.setLocalCertificateChain(QList<QSslCertificate>{certificate} + chain);
    socket->setSslConfiguration(config);
    socket->connectToHostEncrypted(host, static_cast<quint16>(port));
    if (!socket->waitForEncrypted(timeoutMs)) {
        const QString why = socket->errorString();
        socket->abort();
        delete socket;
        return fail(QStringLiteral("无法连接推送服务 %1：%2").arg(gateway, why));
    }
    // Locked only after the handshake, so the wait of up to timeoutMs does not block isConnected()
    // or disconnect().
    std::lock_guard lock(mutex_);
    socket_ = socket;
    return true;
}

bool Hub::isConnected() const
{
    std::lock_guard lock(mutex_);
    return socket_ != nullptr;
}

void Hub::disconnect()
{
    QSslSocket* socket = nullptr;
    {
        std::lock_guard lock(mutex_);
        socket = socket_;
        socket_ = nullptr;
        sent_.clear();
    }
    if (!socket)
        return;
    // A socket may be used only on the thread it lives on. From elsewhere the closing is queued
    // there and happens once that thread's event loop gets to it.
    if (socket->thread() == QThread::currentThread()) {
        socket->abort();
        delete socket;
    } else {
        QMetaObject::invokeMethod(socket, [socket] {
            socket->abort();
            socket->deleteLater();
        }, Qt::QueuedConnection);
    }
}

// Numbers are big-endian, and each 16-bit length precedes its data. A 32-byte token (64 hex
// digits) and a 100-byte payload give 1+4+4+2+32+2+100 = 145 bytes.
QByteArray Hub::frame(const Notification& n, quint32 expiry)
{
    const QByteArray token = QByteArray::fromHex(n.deviceToken.toLatin1());
    QByteArray out;
    out.append(char(1));
    char word[4];
    qToBigEndian<quint32>(n.identifier, word);
    out.append(word, 4);
    qToBigEndian<quint32>(expiry, word);
    out.append(word, 4);
    char half[2];
    qToBigEndian<quint16>(static_cast<quint16>(token.size()), half);
    out.append(half, 2);
    out.append(token);
    qToBigEndian<quint16>(static_cast<quint16>(n.payload.size()), half);
    out.append(half, 2);
    out.append(n.payload);
    return out;
}

bool Hub::pushPayload(const QByteArray& payload, const QString& deviceToken, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (!hex64.match(deviceToken).hasMatch())
        return fail(QStringLiteral("设备标识不是64位十六进制数"));
    if (payload.isEmpty() || payload.size() > kMaxPayload)
        return fail(QStringLiteral("推送内容为空或过长"));
    std::lock_guard lock(mutex_);
    if (!socket_)
        return fail(QStringLiteral("尚未连接推送服务"));
    Notification n{nextId_++, deviceToken, payload};
    // One day from now, in seconds since 1970.
    const quint32 expiry = static_cast<quint32>(QDateTime::currentSecsSinceEpoch() + 86400);
    socket_->write(frame(n, expiry));
    // The lock is held during this wait, so another call on the hub may be delayed by up to five
    // seconds. Success means the bytes were written; a refusal shows up only in flushFailed().
    if (!socket_->waitForBytesWritten(5000))
        return fail(socket_->errorString());
    sent_.push_back(std::move(n));
    return true;
}

int Hub::flushFailed(int waitMs)
{
    std::vector<std::pair<Notification, Result>> failed;
    {
        std::lock_guard lock(mutex_);
        if (!socket_)
            return 0;
        socket_->waitForReadyRead(waitMs);
        // Error responses: command 8, a status byte, the notification's identifier.
        while (socket_->bytesAvailable() >= 6) {
            const QByteArray r = socket_->read(6);
            if (quint8(r[0]) != 8)
                continue;
            const Result status = static_cast<Result>(quint8(r[1]));
            // The bytes 08 08 00 00 00 05 mean InvalidToken for notification 5. A number not found
            // in sent_ is neither reported nor counted.
            const quint32 id = qFromBigEndian<quint32>(r.constData() + 2);
            for (const auto& n : sent_)
                if (n.identifier == id)
                    failed.emplace_back(n, status);
        }
    }
    // Called after the lock is released, so the delegate may use the hub again without a deadlock.
    // If the delegate is gone, the refusals are still counted.
    if (auto d = delegate_.lock())
        for (const auto& [n, status] : failed)
            d->notificationDidFailWithResult(n, status);
    return int(failed.size());
}

}  // namespace push
