#pragma once

#include "ui/Image.h"

#include <QByteArray>

// The form of the picture uploads.
namespace UploadForm {

inline constexpr char kBoundary[] = "AaB03x";

// A PNG from 101 KiB on (103,424 bytes) is sent as a JPEG of quality 0.7 instead.
bool sendsAsJpeg(qsizetype pngLength);
QByteArray pictureData(const ui::Image& picture);

// The multipart body: "requestData" with the request text as it is, then "attachment_1"
// ("tavik.jpg", "image/jpg") with the picture bytes; no line end after the closing delimiter.
QByteArray body(const QByteArray& requestText, const QByteArray& picture);

}  // namespace UploadForm
