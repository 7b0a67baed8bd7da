#include "BarcodeReader.h"

#include <zbar.h>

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

void BarcodeScanner::setSymbologyEnabled(Symbology symbology, bool enabled)
{
    if (enabled)
        off_.erase(symbology);
    else
        off_.insert(symbology);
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
    // zbar wants the rows packed, without the padding QImage keeps.
    QByteArray pixels(qsizetype(grey.width()) * grey.height(), Qt::Uninitialized);
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(pixels.data() + qsizetype(y) * grey.width(), grey.constScanLine(y), grey.width());

    using namespace zbar;  // the C interface, which zbar.h puts in a namespace for C++
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    for (Symbology s : off_)
        zbar_image_scanner_set_config(scanner, static_cast<zbar_symbol_type_t>(s), ZBAR_CFG_ENABLE, 0);
    // Every second line across and down: a code held up to a camera spans far more than that.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_X_DENSITY, 2);
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_Y_DENSITY, 2);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(grey.width()), static_cast<unsigned>(grey.height()));
    zbar_image_set_data(image, pixels.constData(), static_cast<unsigned long>(pixels.size()), nullptr);

    std::vector<Symbol> found;
    if (zbar_scan_image(scanner, image) > 0) {
        for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image); symbol;
             symbol = zbar_symbol_next(symbol)) {
            found.push_back(
                Symbol{QString::fromUtf8(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol))),
                       QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(symbol)))});
        }
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return found;
}

std::optional<QString> readBarcode(const QImage& picture)
{
    BarcodeScanner scanner;
    scanner.setSymbologyEnabled(Symbology::Interleaved2of5, false);
    const std::vector<Symbol> symbols = scanner.scan(picture);
    if (symbols.empty())
        return std::nullopt;
    return symbols.front().data;
}

}  // namespace media
