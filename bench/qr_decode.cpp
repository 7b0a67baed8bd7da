// Reading the sample invitation QR code inside a 1280 × 720 camera-sized picture with zbar, as the
// pairing reader looks at a camera frame (Interleaved 2 of 5 off), beside the same frame without
// a code (the floor: zbar looking at every line and finding nothing). Each reports its time as a
// fraction of the 30 ms goal per frame ("of_goal").
#include "SampleServer.h"
#include "media/BarcodeReader.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr double kGoalMs = 30;

QImage frame(bool withCode)
{
    QImage f(1280, 720, QImage::Format_RGB32);
    f.fill(QColor(120, 130, 140));
    if (withCode) {
        const QImage qr(lanyi::server::SampleServer::defaultDataDir() +
                        QStringLiteral("/www/consult/invite_qr_1101.png"));
        QPainter p(&f);
        p.drawImage(QPoint(700, 200), qr);
    }
    return f;
}

void scanFrames(benchmark::State& state, bool withCode)
{
    const QImage picture = frame(withCode);
    media::BarcodeScanner scanner;
    scanner.setSymbologyEnabled(media::Symbology::Interleaved2of5, false);
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto symbols = scanner.scan(picture);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (withCode != !symbols.empty())
            state.SkipWithError(withCode ? "no code read" : "a code read where there is none");
        benchmark::DoNotOptimize(symbols);
    }
    if (state.iterations() > 0)
        state.counters["of_goal"] = totalMs / double(state.iterations()) / kGoalMs;
}

void BM_QrIn1280x720(benchmark::State& state) { scanFrames(state, true); }
void BM_NoCodeIn1280x720(benchmark::State& state) { scanFrames(state, false); }

BENCHMARK(BM_QrIn1280x720)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoCodeIn1280x720)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
