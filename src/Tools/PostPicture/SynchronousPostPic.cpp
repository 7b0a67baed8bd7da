/*
 * Posts a multipart form to the api endpoint and blocks the calling thread until the transfer
 * ends. Post_pic builds the body, and upload sends it, records the outcome in the public fields
 * and returns the reply as a map. A failed transfer or an error status also shows an alert, while
 * a reply that is no JSON object just gives nullopt.
 */
#include "SynchronousPostPic.h"

#include "UploadForm.h"

#include "core/Settings.h"

#include "ui/AlertView.h"
#include "ui/Dispatch.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

// Uploads may run on a background queue; alerts belong to the main thread.
void showAlert(const QString& message)
{
    // The message is captured by value, because the dispatched closure can run after this function
    // has returned.
    auto show = [message] { ui::AlertView::showSimple(QStringLiteral("提示"), message, QStringLiteral("确定")); };
    if (ui::isMainThread())
        show();
    else
        ui::dispatchMain(show);
}

}  // namespace

std::optional<QVariantMap> SynchronousPostPic::Post_pic(const ui::Image& picture, const QString& postStr)
{
    return upload(multipartBody(picture, postStr));
}

QByteArray SynchronousPostPic::multipartBody(const ui::Image& picture, const QString& postStr)
{
    return UploadForm::body(postStr.toUtf8(), UploadForm::pictureData(picture));
}

std::optional<QVariantMap> SynchronousPostPic::upload(const QByteArray& body)
{
    net::HttpRequest request;
    request.url = QUrl(Settings::apiUrl());
    // The header has to name the boundary that separates the parts in the body, or the server
    // cannot split the form.
    request.contentType = QByteArrayLiteral("multipart/form-data; boundary=") + UploadForm::kBoundary;
    request.headers = {{QByteArrayLiteral("Content-Length"), QByteArray::number(body.size())}};
    request.body = body;
    request.timeoutMs = Settings::requestTimeoutMs();
    request.stopOnErrorStatus = true;

    // Clears what an earlier call left. From here on receivedData is filled only by a 2xx reply,
    // while isFinish turns true on success and failure alike.
    isFinish = false;
    receivedData.clear();
    httpResponse = net::HttpClient::postAndWait(request);
    isFinish = true;

    if (!httpResponse.received) {
        // Bytes of a broken transfer are no reply. Only a transfer that stood still too long is
        // reported as a time-out; a refused or broken connection is a failed request.
        if (httpResponse.error == QLatin1String("timed out")) {
            _stopReceiveWithStatus(QStringLiteral("Connection failed"));
        } else {
            isFinish = true;
            showAlert(QStringLiteral("请求错误"));
        }
        return std::nullopt;
    }
    if (httpResponse.status < 200 || httpResponse.status > 299) {
        _stopReceiveWithStatus(QStringLiteral("HTTP error %1").arg(httpResponse.status));
        showAlert(QStringLiteral("请求错误"));
        return std::nullopt;
    }
    receivedData = httpResponse.body;
    // Malformed text parses to a null document, so it ends in nullopt just as a bare array such as
    // [1] does; the raw bytes stay readable in receivedData.
    const QJsonDocument doc = QJsonDocument::fromJson(receivedData);
    if (!doc.isObject())
        return std::nullopt;
    return doc.object().toVariantMap();
}

void SynchronousPostPic::_stopReceiveWithStatus(const QString& status) { _receiveDidStopWithStatus(status); }

void SynchronousPostPic::_receiveDidStopWithStatus(const std::optional<QString>& status)
{
    if (!status)
        return;
    isFinish = true;
    showAlert(QStringLiteral("请求超时"));
}
