// Reading the sample invitation QR code inside a 1280 × 720 camera-sized picture with zbar, as the
// pairing reader looks at a camera frame (Interleaved 2 of 5 off), beside the same frame without
// a code (the floor: zbar looking at every line and finding nothing). Each reports its time as a
// fraction of the 30 ms goal per frame ("of_goal") and beside a plain zbar program in the same loop
// (the frame made grey and handed to zbar's C interface, I2/5 off): "vs_plain" is ours / plain.
#include "SampleServer.h"
#include "media/BarcodeReader.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <zbar.h>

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

// What a plain program does with a frame: grey it and let zbar look; the number of symbols.
int plainZbar(const QImage& picture)
{
    using namespace zbar;  // its C interface, as C++ sees it
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray bytes;
    bytes.reserve(grey.width() * grey.height());
    for (int y = 0; y < grey.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_I25, ZBAR_CFG_ENABLE, 0);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(grey.width()), unsigned(grey.height()));
    zbar_image_set_data(image, bytes.constData(), unsigned(bytes.size()), nullptr);
    const int found = zbar_scan_image(scanner, image);
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return found;
}

void scanFrames(benchmark::State& state, bool withCode)
{
    const QImage picture = frame(withCode);
    media::BarcodeScanner scanner;
    scanner.setSymbologyEnabled(media::Symbology::Interleaved2of5, false);
    double totalMs = 0, plainMs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto symbols = scanner.scan(picture);
        const double ours = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        totalMs += ours;
        if (withCode != !symbols.empty())
            state.SkipWithError(withCode ? "no code read" : "a code read where there is none");
        benchmark::DoNotOptimize(symbols);
        start = std::chrono::steady_clock::now();
        const int plain = plainZbar(picture);
        plainMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(plain);
        state.SetIterationTime(ours / 1000.0);
    }
    if (state.iterations() > 0) {
        state.counters["of_goal"] = totalMs / double(state.iterations()) / kGoalMs;
        state.counters["vs_plain"] = plainMs > 0 ? totalMs / plainMs : 0;
    }
}

void BM_QrIn1280x720(benchmark::State& state) { scanFrames(state, true); }
void BM_NoCodeIn1280x720(benchmark::State& state) { scanFrames(state, false); }

BENCHMARK(BM_QrIn1280x720)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoCodeIn1280x720)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
