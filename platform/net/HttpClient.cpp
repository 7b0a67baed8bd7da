#include "HttpClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <memory>

namespace net {

namespace {

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// One manager for the main thread keeps its connections alive between api calls. Other threads
// get a manager of their own per request.
QNetworkAccessManager* mainManager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

// Network-layer, proxy and protocol failures leave no usable response, even when a status line
// had come in before the transfer broke off.
bool isTransportError(QNetworkReply::NetworkError e)
{
    const int code = static_cast<int>(e);
    return (code >= 1 && code < 200) || (code >= 301 && code < 400);
}

void start(QNetworkAccessManager* manager, const HttpRequest& request, HttpClient::Completion done)
{
    QNetworkRequest req(request.url);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setTransferTimeout(request.timeoutMs);
    if (!request.contentType.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    for (const auto& [name, value] : request.headers)
        req.setRawHeader(name, value);

    QNetworkReply* reply = request.get ? manager->get(req) : manager->post(req, request.body);
    auto ended = std::make_shared<bool>(false);
    auto finish = [reply, ended, done = std::move(done)](HttpResponse response) {
        if (*ended)
            return;
        *ended = true;
        reply->deleteLater();
        if (done)
            done(response);
    };

    if (request.stopOnErrorStatus) {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, finish] {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!status.isValid() || reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
                return;
            const int code = status.toInt();
            if (code >= 200 && code <= 299)
                return;
            HttpResponse response;
            response.received = true;
            response.status = code;
            response.headers = reply->rawHeaderPairs();
            finish(response);  // the reply goes with deleteLater(), which ends the transfer
        });
    }

    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, finish] {
        HttpResponse response;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && !isTransportError(reply->error())) {
            response.received = true;
            response.status = status.toInt();
            response.headers = reply->rawHeaderPairs();
            response.body = reply->readAll();
        } else {
            response.error = reply->errorString();
        }
        finish(response);
    });
}

}  // namespace

void HttpClient::post(const HttpRequest& request, Completion done)
{
    if (onMainThread()) {
        start(mainManager(), request, std::move(done));
        return;
    }
    auto* manager = new QNetworkAccessManager();
    start(manager, request, [manager, done = std::move(done)](const HttpResponse& response) {
        manager->deleteLater();
        if (done)
            done(response);
    });
}

HttpResponse HttpClient::postAndWait(const HttpRequest& request)
{
    std::unique_ptr<QNetworkAccessManager> own;
    QNetworkAccessManager* manager = nullptr;
    if (onMainThread()) {
        manager = mainManager();
    } else {
        own = std::make_unique<QNetworkAccessManager>();
        manager = own.get();
    }
    QEventLoop loop;
    HttpResponse result;
    bool ended = false;
    start(manager, request, [&](const HttpResponse& response) {
        result = response;
        ended = true;
        loop.quit();
    });
    if (!ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

QByteArray HttpClient::formBody(const QList<QPair<QString, QString>>& fields)
{
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name);
        out += '=';
        out += QUrl::toPercentEncoding(value);
    }
    return out;
}

}  // namespace net
