#include "BarcodeReader.h"

#include "Devices.h"


#include <cstring>

#include <mutex>

namespace media {

namespace {
std::mutex injectedLock;
std::optional<std::optional<QString>> injected;

std::optional<std::optional<QString>> takeInjected()
{
    std::lock_guard lock(injectedLock);
    auto text = std::move(injected);
    injected.reset();
    return text;
}
}  // namespace

void setNextDecodedText(std::optional<QString> text)
{
    std::lock_guard lock(injectedLock);
    injected = std::move(text);
}

struct BarcodeScanner::Engine {
    explicit Engine(const std::set<Symbology>& off) : off(off) {}
    // Made at the first scan, so that a reader merely built loads no zbar. Called under the lock.
    devices::Scanner* scanner()
    {
        if (!made) {
            made = true;
            if (const devices::Backend* b = devices::backend())
                zbar = b->scanner(off);
        }
        return zbar.get();
    }
    const std::set<Symbology> off;
    std::mutex lock;  // a zbar scanner looks at one picture at a time
    bool made = false;
    std::unique_ptr<devices::Scanner> zbar;
};

BarcodeScanner::BarcodeScanner() : engine_(std::make_shared<Engine>(off_)) {}

void BarcodeScanner::setSymbologyEnabled(Symbology symbology, bool enabled)
{
    const bool changed = enabled ? off_.erase(symbology) > 0 : off_.insert(symbology).second;
    // Copies made before keep the scanner they were made with.
    if (changed)
        engine_ = std::make_shared<Engine>(off_);
}

std::vector<Symbol> BarcodeScanner::scan(const QImage& picture) const
{
    if (auto text = takeInjected()) {
        if (!*text)
            return {};
        return {Symbol{**text, QStringLiteral("QR-Code")}};
    }
    if (picture.isNull())
        return {};
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // zbar wants the rows packed: QImage pads each to 4 bytes, so only then are they copied.
    QByteArray packed;
    const uchar* pixels = grey.constBits();
    if (grey.bytesPerLine() != grey.width()) {
        packed = QByteArray(qsizetype(grey.width()) * grey.height(), Qt::Uninitialized);
        for (int y = 0; y < grey.height(); ++y)
            std::memcpy(packed.data() + qsizetype(y) * grey.width(), grey.constScanLine(y), grey.width());
        pixels = reinterpret_cast<const uchar*>(packed.constData());
    }

    std::lock_guard hold(engine_->lock);
    devices::Scanner* zbar = engine_->scanner();
    return zbar ? zbar->scan(pixels, grey.width(), grey.height()) : std::vector<Symbol>();
}

std::optional<QString> readBarcode(const QImage& picture)
{
    static const BarcodeScanner scanner = [] {
        BarcodeScanner s;
        s.setSymbologyEnabled(Symbology::Interleaved2of5, false);
        return s;
    }();
    const std::vector<Symbol> symbols = scanner.scan(picture);
    if (symbols.empty())
        return std::nullopt;
    return symbols.front().data;
}

}  // namespace media
