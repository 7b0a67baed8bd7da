#include "BarcodeReader.h"

#include <zbar.h>

#include <cstring>

#include <mutex>

namespace media {

namespace {
std::mutex injectedLock;
std::optional<std::optional<QString>> injected;
}  // namespace

void setNextDecodedText(std::optional<QString> text)
{
    std::lock_guard lock(injectedLock);
    injected = std::move(text);
}

std::optional<QString> readBarcode(const QImage& picture)
{
    {
        std::lock_guard lock(injectedLock);
        if (injected) {
            std::optional<QString> text = *injected;
            injected.reset();
            return text;
        }
    }
    if (picture.isNull())
        return std::nullopt;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // zbar wants the rows packed, without the padding QImage keeps.
    QByteArray pixels(qsizetype(grey.width()) * grey.height(), Qt::Uninitialized);
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(pixels.data() + qsizetype(y) * grey.width(), grey.constScanLine(y), grey.width());

    using namespace zbar;  // the C interface, which zbar.h puts in a namespace for C++
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_I25, ZBAR_CFG_ENABLE, 0);
    // Every second line across and down: a code held up to a camera spans far more than that.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_X_DENSITY, 2);
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_Y_DENSITY, 2);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(grey.width()), static_cast<unsigned>(grey.height()));
    zbar_image_set_data(image, pixels.constData(), static_cast<unsigned long>(pixels.size()), nullptr);

    std::optional<QString> text;
    if (zbar_scan_image(scanner, image) > 0) {
        if (const zbar_symbol_t* symbol = zbar_image_first_symbol(image))
            text = QString::fromUtf8(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol)));
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return text;
}

}  // namespace media
