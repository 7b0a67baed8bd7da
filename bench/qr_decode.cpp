// Reading a QR code in a 1280 × 720 camera-sized frame with the pairing reader's scanner
// (`media::BarcodeScanner`, Interleaved 2 of 5 off) beside a plain zbar program at zbar's
// defaults (the frame made grey and handed to zbar's C interface, one scanner kept for every
// frame, I2/5 off as well), in turns in one loop. Frames: the sample invitation code (8-pixel
// modules), the same code with 2-pixel modules, and no code (zbar looking at every line and
// finding nothing). Counters: each side's median in ms, "ratio" ours / plain, "of_goal" ours as
// a fraction of the 30 ms goal a frame.
#include "Paired.h"
#include "SampleServer.h"
#include "media/BarcodeReader.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <zbar.h>

namespace {

constexpr double kGoalMs = 30;

enum class Code { Modules8, Modules2, None };

QImage frame(Code code)
{
    QImage f(1280, 720, QImage::Format_RGB32);
    f.fill(QColor(120, 130, 140));
    if (code != Code::None) {
        QImage qr(lanyi::server::SampleServer::defaultDataDir() + QStringLiteral("/www/consult/invite_qr_1101.png"));
        if (code == Code::Modules2)
            qr = qr.scaled(qr.size() / 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QPainter p(&f);
        p.drawImage(QPoint(701, 201), qr);
    }
    return f;
}

// A plain program reading camera frames with zbar: one scanner at its defaults (I2/5 off).
class PlainZbar {
public:
    PlainZbar() : scanner_(zbar::zbar_image_scanner_create())
    {
        zbar::zbar_image_scanner_set_config(scanner_, zbar::ZBAR_I25, zbar::ZBAR_CFG_ENABLE, 0);
    }
    ~PlainZbar() { zbar::zbar_image_scanner_destroy(scanner_); }
    PlainZbar(const PlainZbar&) = delete;
    PlainZbar& operator=(const PlainZbar&) = delete;

    int scan(const QImage& picture)
    {
        using namespace zbar;  // its C interface, as C++ sees it
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        QByteArray bytes;
        bytes.reserve(grey.width() * grey.height());
        for (int y = 0; y < grey.height(); ++y)
            bytes.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
        zbar_image_t* image = zbar_image_create();
        zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
        zbar_image_set_size(image, unsigned(grey.width()), unsigned(grey.height()));
        zbar_image_set_data(image, bytes.constData(), unsigned(bytes.size()), nullptr);
        const int found = zbar_scan_image(scanner_, image);
        zbar_image_destroy(image);
        return found;
    }

private:
    zbar::zbar_image_scanner_t* scanner_;
};

void scanFrames(benchmark::State& state, Code code)
{
    const QImage picture = frame(code);
    media::BarcodeScanner scanner;
    scanner.setSymbologyEnabled(media::Symbology::Interleaved2of5, false);
    PlainZbar plain;
    const bool expected = code != Code::None;
    bench::Paired times;
    for (auto _ : state) {
        std::size_t ours = 0;
        int theirs = 0;
        times.measure([&] { return bench::millisecondsOf([&] { ours = scanner.scan(picture).size(); }); },
                      [&] { return bench::millisecondsOf([&] { theirs = plain.scan(picture); }); });
        if (expected != (ours > 0) || expected != (theirs > 0))
            state.SkipWithError(expected ? "a code not read" : "a code read where there is none");
        state.SetIterationTime(times.app.back() / 1000.0);
    }
    times.report(state);
    state.counters["of_goal"] = bench::percentile(times.app, 0.5) / kGoalMs;
}

void BM_QrIn1280x720(benchmark::State& state) { scanFrames(state, Code::Modules8); }
void BM_Qr2PixelModulesIn1280x720(benchmark::State& state) { scanFrames(state, Code::Modules2); }
void BM_NoCodeIn1280x720(benchmark::State& state) { scanFrames(state, Code::None); }

BENCHMARK(BM_QrIn1280x720)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qr2PixelModulesIn1280x720)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoCodeIn1280x720)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
