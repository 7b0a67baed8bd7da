// Reading the sample invitation QR code inside a 1280 × 720 camera-sized picture with zbar.
#include "SampleServer.h"
#include "media/BarcodeReader.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

void BM_QrIn1280x720(benchmark::State& state)
{
    const QImage qr(lanyi::server::SampleServer::defaultDataDir() + QStringLiteral("/www/consult/invite_qr_1101.png"));
    QImage frame(1280, 720, QImage::Format_RGB32);
    frame.fill(QColor(120, 130, 140));
    QPainter p(&frame);
    p.drawImage(QPoint(700, 200), qr);
    p.end();
    for (auto _ : state) {
        auto text = media::readBarcode(frame);
        if (!text)
            state.SkipWithError("no code read");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_QrIn1280x720)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
