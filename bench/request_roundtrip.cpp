// One api round trip through OKVNetRequest (envelope, JSON, form, spinner, reply sorting, handler
// on the main thread) against the same form POST made with plain Qt HTTP, both to a loopback
// server on this machine, and both again to the sample api server (in-process, on its own
// threads, as `./run` uses it), in turns. "ratio", request class / plain, is the cost of the
// request class; the counters "app" and "plain" are each side's median call in ms.
#include "OKVNetRequest/OKVNetRequest.h"
#include "Paired.h"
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

// One plain form POST, its reply parsed to a QVariantMap; milliseconds.
double plainCall(QNetworkAccessManager& manager, const QUrl& url, const QByteArray& body)
{
    static const QByteArray key = Settings::clientKey().toUtf8();
    return bench::millisecondsOf([&] {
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
    });
}

// One call through the request class with the spinner style; milliseconds.
double requestClassCall(const QUrl& url, const QVariantMap& params, int spinner)
{
    return bench::millisecondsOf([&] {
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
    });
}

QByteArray formBody(const QVariantMap& params)
{
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(params)).toJson();
    return "requestData=" + QUrl::toPercentEncoding(QString::fromUtf8(json));
}

// The request class and the plain POST in turns; the plain one posts the very bytes the request
// class sends (envelope included). Arg: spinner style (6 as screens ask; 11 shows none).
void roundTrips(benchmark::State& state, const QUrl& url, const QVariantMap& params)
{
    QNetworkAccessManager manager;
    const QByteArray body = formBody(enveloped(params));
    const int spinner = int(state.range(0));
    bench::Paired calls;
    for (auto _ : state) {
        calls.measure([&] { return requestClassCall(url, params, spinner); }, [&] { return plainCall(manager, url, body); });
        state.SetIterationTime(calls.app.back() / 1000.0);
    }
    calls.report(state);
}

void BM_RoundTrip(benchmark::State& state) { roundTrips(state, QUrl(api->url()), kParams); }
BENCHMARK(BM_RoundTrip)->Arg(6)->Arg(11)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RoundTripSampleServer(benchmark::State& state) { roundTrips(state, QUrl(sampleUrl), kSampleParams); }
BENCHMARK(BM_RoundTripSampleServer)->Arg(6)->Arg(11)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The plain POST alone against a sample server that leaves TCP_NODELAY off, as it once did.
void BM_PlainHttpSampleServerWithoutNoDelay(benchmark::State& state)
{
    QNetworkAccessManager manager;
    const QByteArray body = formBody(enveloped(kSampleParams));
    for (auto _ : state)
        state.SetIterationTime(plainCall(manager, QUrl(sampleUrlWithDelay), body) / 1000.0);
}
BENCHMARK(BM_PlainHttpSampleServerWithoutNoDelay)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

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
