#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

class QSslSocket;

// The push-notification sender of the platform: a connection to the push service with a
// client certificate (PKCS#12 and its password), notifications pushed to a device token, and
// the service's refusals read back on flush. The service is a setting (host:port); none is
// reachable from here, so connecting fails cleanly with a reason.
namespace push {

// Status codes of the push service's error responses.
enum class Result : int {
    Ok = 0,
    ProcessingError = 1,
    MissingToken = 2,
    MissingTopic = 3,
    MissingPayload = 4,
    InvalidTokenSize = 5,
    InvalidTopicSize = 6,
    InvalidPayloadSize = 7,
    InvalidToken = 8,
    Shutdown = 10,
    Unknown = 255,
};

struct Notification {
    quint32 identifier = 0;
    QString deviceToken;  // 64 hex digits
    QByteArray payload;   // UTF-8 JSON text
};

class HubDelegate {
public:
    virtual ~HubDelegate() = default;
    // A notification the service refused (found by flushFailed).
    virtual void notificationDidFailWithResult(const Notification& notification, Result result) = 0;
};

// Blocking operations: call them off the main thread (a serial queue), except disconnect(),
// which may be called from any thread.
class Hub {
public:
    explicit Hub(std::weak_ptr<HubDelegate> delegate);
    ~Hub();
    Hub(const Hub&) = delete;
    Hub& operator=(const Hub&) = delete;

    // Reads the certificate and connects to the service (TLS with the certificate as client
    // identity). False, with the reason in *error, when the certificate or its password is
    // wrong or the service cannot be reached within the time-out.
    bool connectWithCertificate(const QByteArray& pkcs12, const QString& password, QString* error,
                                const QString& gateway, int timeoutMs = 5000);
    bool isConnected() const;
    void disconnect();

    // Sends one notification; false (and why) when not connected, the token is not 64 hex
    // digits or the payload is larger than the service takes.
    bool pushPayload(const QByteArray& payload, const QString& deviceToken, QString* error);
    // Reads the service's refusals of earlier notifications and tells the delegate of each.
    // Returns how many were refused.
    int flushFailed(int waitMs = 200);

    static constexpr int kMaxPayload = 2048;
    // The binary frame of one notification (command 1: id, expiry, token, payload).
    static QByteArray frame(const Notification& n, quint32 expiry);

private:
    std::weak_ptr<HubDelegate> delegate_;
    mutable std::mutex mutex_;
    QSslSocket* socket_ = nullptr;  // lives on the thread that connected
    quint32 nextId_ = 1;
    std::vector<Notification> sent_;
};

}  // namespace push
