#pragma once

#include "net/HttpClient.h"
#include "ui/Image.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

// The blocking picture upload: one picture and the caller's request text as a multipart form to
// the api endpoint. One object per upload.
class SynchronousPostPic {
public:
    SynchronousPostPic() = default;
    virtual ~SynchronousPostPic() = default;
    SynchronousPostPic(const SynchronousPostPic&) = delete;
    SynchronousPostPic& operator=(const SynchronousPostPic&) = delete;

    // Returns once the upload has ended (10 seconds at most without progress): the reply as a
    // dictionary, or nothing when there was no reply, an error status or no JSON object.
    std::optional<QVariantMap> Post_pic(const ui::Image& picture, const QString& postStr);

    // The exact body Post_pic sends.
    static QByteArray multipartBody(const ui::Image& picture, const QString& postStr);

    QByteArray receivedData;        // the reply body
    bool isFinish = false;          // the upload has ended, in any way
    net::HttpResponse httpResponse; // the response head (and body), when one came

protected:
    std::optional<QVariantMap> upload(const QByteArray& body);

private:
    void _stopReceiveWithStatus(const QString& status);
    void _receiveDidStopWithStatus(const std::optional<QString>& status);
};
