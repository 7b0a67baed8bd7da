// One api round trip through OKVNetRequest (envelope, JSON, form, spinner, reply sorting, handler
// on the main thread) against the same form POST made with plain Qt HTTP, both to a loopback
// server on this machine. The ratio of the two is the cost of the request class.
#include "OKVNetRequest/OKVNetRequest.h"
#include "core/Settings.h"
#include "support/LoopbackApi.h"

#include "ui/ViewController.h"
#include "ui/Window.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <benchmark/benchmark.h>

namespace {

testsupport::LoopbackApi* api = nullptr;

const QVariantMap kParams{{"TX", "Z003001"}, {"dept_id", "1001"}, {"page_no", 1}, {"page_size", 20}};

QVariantMap listReply()
{
    QVariantList list;
    for (int i = 0; i < 20; ++i)
        list << QVariantMap{{"doctor_id", QString::number(2000 + i)}, {"name", QStringLiteral("医生%1").arg(i)},
                            {"title", QStringLiteral("主任医师")}, {"dept_name", QStringLiteral("心血管内科")}};
    return {{"R", 200}, {"I", ""}, {"list", list}, {"page_count", 3}};
}

void BM_PlainHttp(benchmark::State& state)
{
    QNetworkAccessManager manager;
    const QUrl url(api->url());
    const QByteArray key = Settings::clientKey().toUtf8();
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(kParams)).toJson();
    const QByteArray body = "requestData=" + QUrl::toPercentEncoding(QString::fromUtf8(json));
    for (auto _ : state) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded; charset=utf-8");
        request.setRawHeader("K", key);
        QNetworkReply* reply = manager.post(request, body);
        bool done = false;
        QObject::connect(reply, &QNetworkReply::finished, [&] {
            benchmark::DoNotOptimize(QJsonDocument::fromJson(reply->readAll()).object().toVariantMap());
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        delete reply;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_PlainHttp)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_OKVNetRequest(benchmark::State& state)
{
    const QUrl url(Settings::apiUrl());
    const int spinner = static_cast<int>(state.range(0));
    for (auto _ : state) {
        bool done = false;
        OKVNetRequest::requestWithURL(url)->setOKVPostDict(
            kParams, QStringLiteral("hello"), 1, 2, spinner, 1, 1,
            [&](const QVariantMap& reply) {
                benchmark::DoNotOptimize(reply);
                done = true;
            },
            [&](int, const std::optional<QVariantMap>&) { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // What the app's event loop does between events: objects let go of are deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
// Spinner style 6, as screens ask; 11 shows none.
BENCHMARK(BM_OKVNetRequest)->Arg(6)->Arg(11)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::LoopbackApi loopback({.keepAlive = true, .tls = false});
    api = &loopback;
    const auto endpoint = loopback.use();
    loopback.script("Z003001", testsupport::LoopbackApi::Reply::json(listReply()));
    ui::Window window;  // the spinner's home
    window.setRootViewController(std::make_shared<ui::ViewController>());
    window.makeKeyAndVisible();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
