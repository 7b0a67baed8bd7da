// One api round trip through OKVNetRequest (envelope, JSON, form, spinner, reply sorting, handler
// on the main thread) against the same form POST made with plain Qt HTTP, both to a loopback
// server on this machine, and both again to the sample api server (in-process, on its own
// threads, as `./run` uses it). The ratio of the two is the cost of the request class.
#include "OKVNetRequest/OKVNetRequest.h"
#include "core/Settings.h"
#include "support/LoopbackApi.h"

#include "SampleServer.h"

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
QString sampleUrl;
QString sampleUrlWithDelay;  // a second sample server that leaves TCP_NODELAY off, as before

const QVariantMap kParams{{"TX", "Z003001"}, {"dept_id", "1001"}, {"page_no", 1}, {"page_size", 20}};
// On the sample server: the doctor search with no keyword, a list of 20 doctors.
const QVariantMap kSampleParams{{"TX", "Z003003"}, {"hospital_id", "626"}, {"keyword", ""}, {"page_no", 1}, {"page_size", 20}};

// The envelope as the request class sends it, so both sides post the same bytes.
QVariantMap enveloped(QVariantMap params)
{
    params.insert("T", Settings::clientKind());
    params.insert("V", Settings::bundleVersion());
    params.insert("S", "");
    params.insert("D", "");
    return params;
}

QVariantMap listReply()
{
    QVariantList list;
    for (int i = 0; i < 20; ++i)
        list << QVariantMap{{"doctor_id", QString::number(2000 + i)}, {"name", QStringLiteral("医生%1").arg(i)},
                            {"title", QStringLiteral("主任医师")}, {"dept_name", QStringLiteral("心血管内科")}};
    return {{"R", 200}, {"I", ""}, {"list", list}, {"page_count", 3}};
}

void plainHttp(benchmark::State& state, const QUrl& url, const QVariantMap& params)
{
    QNetworkAccessManager manager;
    const QByteArray key = Settings::clientKey().toUtf8();
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(params)).toJson();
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

void requestClass(benchmark::State& state, const QUrl& url, const QVariantMap& params)
{
    const int spinner = static_cast<int>(state.range(0));
    for (auto _ : state) {
        bool done = false;
        OKVNetRequest::requestWithURL(url)->setOKVPostDict(
            params, QStringLiteral("hello"), 1, 2, spinner, 1, 1,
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

void BM_PlainHttp(benchmark::State& state) { plainHttp(state, QUrl(api->url()), kParams); }
BENCHMARK(BM_PlainHttp)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_OKVNetRequest(benchmark::State& state) { requestClass(state, QUrl(api->url()), kParams); }
// Spinner style 6, as screens ask; 11 shows none.
BENCHMARK(BM_OKVNetRequest)->Arg(6)->Arg(11)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_PlainHttpSampleServer(benchmark::State& state) { plainHttp(state, QUrl(sampleUrl), enveloped(kSampleParams)); }
BENCHMARK(BM_PlainHttpSampleServer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_PlainHttpSampleServerWithoutNoDelay(benchmark::State& state)
{
    plainHttp(state, QUrl(sampleUrlWithDelay), enveloped(kSampleParams));
}
BENCHMARK(BM_PlainHttpSampleServerWithoutNoDelay)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_OKVNetRequestSampleServer(benchmark::State& state) { requestClass(state, QUrl(sampleUrl), kSampleParams); }
BENCHMARK(BM_OKVNetRequestSampleServer)->Arg(6)->Arg(11)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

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
    lanyi::server::ServerOptions options;
    options.log = [](const QString&) {};
    lanyi::server::SampleServer sample(options);
    if (!sample.load() || sample.start(0) < 0)
        return 1;
    sampleUrl = QStringLiteral("http://127.0.0.1:%1/api/exec/1.htm").arg(sample.port());
    options.connections.tcpNoDelay = false;
    lanyi::server::SampleServer delayed(options);
    if (!delayed.load() || delayed.start(0) < 0)
        return 1;
    sampleUrlWithDelay = QStringLiteral("http://127.0.0.1:%1/api/exec/1.htm").arg(delayed.port());
    ui::Window window;  // the spinner's home
    window.setRootViewController(std::make_shared<ui::ViewController>());
    window.makeKeyAndVisible();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
