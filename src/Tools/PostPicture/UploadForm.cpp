#include "UploadForm.h"

#include <QBuffer>
#include <QImageWriter>

namespace UploadForm {

namespace {

constexpr qsizetype kJpegFrom = 101 << 10;

// Takes bytes until the PNG is known to be too long to send; then refuses, which ends the
// encoding early. A camera picture is thus never encoded as a whole PNG just to be measured.
class CappedBuffer : public QBuffer {
public:
    explicit CappedBuffer(QByteArray* bytes) : QBuffer(bytes) {}
    bool overflowed = false;

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        if (size() + len >= kJpegFrom) {
            overflowed = true;
            return -1;
        }
        return QBuffer::writeData(data, len);
    }
};

}  // namespace

bool sendsAsJpeg(qsizetype pngLength) { return pngLength >= kJpegFrom; }

QByteArray pictureData(const ui::Image& picture)
{
    // The same encoder and settings as ui::Image::pngData, so a PNG that fits is those bytes.
    QByteArray png;
    CappedBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "PNG");
    writer.write(picture.qimage());
    return out.overflowed ? picture.jpegData(0.7) : png;
}

QByteArray body(const QByteArray& requestText, const QByteArray& picture)
{
    const QByteArray boundary = QByteArrayLiteral("--") + kBoundary;
    QByteArray out;
    out.reserve(picture.size() + requestText.size() + 256);
    out += boundary + "\r\n";
    out += "Content-Disposition: form-data; name=\"requestData\"\r\n\r\n";
    out += requestText + "\r\n";
    out += boundary + "\r\n";
    out += "Content-Disposition: form-data; name=\"attachment_1\"; filename=\"tavik.jpg\"\r\n";
    out += "Content-Type: image/jpg\r\n\r\n";
    out += picture;
    out += "\r\n" + boundary + "--";
    return out;
}

}  // namespace UploadForm
