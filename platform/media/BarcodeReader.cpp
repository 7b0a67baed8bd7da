/*
 * Finds bar codes in a picture with zbar. scan first uses up a text set by setNextDecodedText,
 * otherwise it turns the picture into tightly packed grey rows and runs the shared Engine on them
 * under its lock. Changing a symbology swaps in a new Engine instead of altering the shared one.
 * readBarcode keeps one scanner of its own for all calls.
 */
#include "BarcodeReader.h"

#include <zbar.h>

#include <cstring>

#include <mutex>

namespace media {

namespace {
std::mutex injectedLock;
// The outer optional says whether an answer is waiting; the inner one is that answer, where empty
// stands for a picture without a code.
std::optional<std::optional<QString>> injected;

std::optional<std::optional<QString>> takeInjected()
{
    std::lock_guard lock(injectedLock);
    auto text = std::move(injected);
    // Moving from an optional leaves it engaged, so without the reset the next scan would take an
    // answer again.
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
    explicit Engine(const std::set<Symbology>& off) : scanner(zbar::zbar_image_scanner_create())
    {
        for (Symbology s : off)
            zbar::zbar_image_scanner_set_config(scanner, static_cast<zbar::zbar_symbol_type_t>(s), zbar::ZBAR_CFG_ENABLE, 0);
    }
    ~Engine() { zbar::zbar_image_scanner_destroy(scanner); }
    // A copy would destroy the same zbar scanner twice.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    std::mutex lock;  // a zbar scanner looks at one picture at a time
    zbar::zbar_image_scanner_t* scanner;
};

BarcodeScanner::BarcodeScanner() : engine_(std::make_shared<Engine>(off_)) {}

void BarcodeScanner::setSymbologyEnabled(Symbology symbology, bool enabled)
{
    // True only if the set really changed, so repeating a setting keeps the present engine and its
    // sharing with copies.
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
    // A picture 101 pixels wide has rows of 104 bytes; read as packed, each row would start 3
    // bytes further off than the last.
    if (grey.bytesPerLine() != grey.width()) {
        packed = QByteArray(qsizetype(grey.width()) * grey.height(), Qt::Uninitialized);
        for (int y = 0; y < grey.height(); ++y)
            std::memcpy(packed.data() + qsizetype(y) * grey.width(), grey.constScanLine(y), grey.width());
        pixels = reinterpret_cast<const uchar*>(packed.constData());
    }

    using namespace zbar;  // the C interface, which zbar.h puts in a namespace for C++
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(grey.width()), static_cast<unsigned>(grey.height()));
    // Without a cleanup handler zbar does not free the pixels. They belong to grey or packed,
    // which must outlive the image.
    zbar_image_set_data(image, pixels, static_cast<unsigned long>(grey.width()) * static_cast<unsigned long>(grey.height()),
                        nullptr);

    std::vector<Symbol> found;
    {
        std::lock_guard hold(engine_->lock);
        // A negative result is an error and is treated like 0, nothing found.
        if (zbar_scan_image(engine_->scanner, image) > 0) {
            for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image); symbol;
                 symbol = zbar_symbol_next(symbol)) {
                // The text is copied into a QString here, because zbar's own data does not outlast
                // the image and the next scan.
                found.push_back(
                    Symbol{QString::fromUtf8(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol))),
                           QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(symbol)))});
            }
        }
        // The symbols belong to the scanner's last result: let go of them before another scan.
        zbar_image_destroy(image);
    }
    return found;
}

std::optional<QString> readBarcode(const QImage& picture)
{
    // Built once, on the first call, and const afterwards, so calls from several threads share
    // fixed settings and take turns at the engine's lock.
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
