#pragma once

#include <QImage>
#include <QString>
#include <optional>

// The barcode reader of the pairing screen, over zbar: the text of the first symbol found in a
// picture (or a camera frame), reading every symbology zbar reads by default except
// Interleaved 2 of 5.
namespace media {

std::optional<QString> readBarcode(const QImage& picture);

// Tests: the next read gives this text (or nothing) without looking at the picture.
void setNextDecodedText(std::optional<QString> text);

}  // namespace media
