// Building the multipart body of a picture upload: the PNG encoding, and for a picture whose PNG
// reaches 103,424 bytes (a camera picture always does) the JPEG encoding as well.
#include "Tools/PostPicture/SynchronousPostPic.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

// Something like a photograph: soft gradients, shapes and a little sensor noise.
ui::Image photo(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(90, 140, 200));
    sky.setColorAt(1, QColor(230, 220, 190));
    p.fillRect(img.rect(), sky);
    // The fixed seed gives the same shapes and noise on every run, so body sizes and times can be
    // compared.
    QRandomGenerator rng(3);
    for (int i = 0; i < 60; ++i) {
        p.setBrush(QColor::fromHsv(rng.bounded(360), 120, 200, 160));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(rng.bounded(width), rng.bounded(height)), rng.bounded(40, 300), rng.bounded(40, 300));
    }
    // Painting must be over before the loop below writes to the pixels directly.
    p.end();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // n runs from -4 to 4 and is shared by the three channels, so the noise changes
            // brightness. Without the clamp, 254 + 4 = 258 would wrap to 2 in qRgb.
            const int n = static_cast<int>(rng.bounded(9)) - 4;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
    return ui::Image(img);
}

const QString kRequest = QStringLiteral(
    R"({"TX":"HT002006","T":"3","V":"100","S":"3f2a9c","doctor_id":"2001","content":"头痛三天","file_count":"1"})");

void BM_UploadBody(benchmark::State& state)
{
    // Made before the loop, so drawing the picture is not timed.
    const ui::Image picture = photo(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray body = SynchronousPostPic::multipartBody(picture, kRequest);
        size = body.size();
        benchmark::DoNotOptimize(body.constData());
    }
    state.counters["body_KiB"] = static_cast<double>(size) / 1024.0;
    // Encoded after the timed loop. The 103,424-byte threshold is 101 on this scale, so the
    // counter shows which side of it the picture fell.
    state.counters["png_KiB"] = static_cast<double>(picture.pngData().size()) / 1024.0;
}
// The small picture stays below the threshold: even at four bytes a pixel, 120 × 90 is only 43,200
// bytes.
BENCHMARK(BM_UploadBody)->Args({2048, 1536})->Args({120, 90})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // QGuiApplication picks its platform plugin when constructed, so the default must be set
    // before it; a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
