#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// The barcode reader over zbar: the symbols found in a picture or a camera frame.
namespace media {

// The kinds of code, numbered as zbar numbers them.
enum class Symbology : int {
    EAN8 = 8,
    UPCE = 9,
    ISBN10 = 10,
    UPCA = 12,
    EAN13 = 13,
    ISBN13 = 14,
    Interleaved2of5 = 25,
    DataBar = 34,
    DataBarExpanded = 35,
    Codabar = 38,
    Code39 = 39,
    PDF417 = 57,
    QR = 64,
    SQCode = 80,
    Code93 = 93,
    Code128 = 128,
};

struct Symbol {
    QString data;      // the text the code holds
    QString typeName;  // "QR-Code", "EAN-13" …, as zbar names it
};

// zbar's scanner: the symbologies it reads by default, less those switched off, every line
// looked at as zbar does by default. Copies share one zbar scanner (made when the settings
// change, not for every picture) and may scan on any thread, one picture at a time.
class BarcodeScanner {
public:
    BarcodeScanner();
    void setSymbologyEnabled(Symbology symbology, bool enabled);
    bool isSymbologyEnabled(Symbology symbology) const { return !off_.count(symbology); }
    // Every symbol found, in zbar's order (the first is the one a reader takes).
    std::vector<Symbol> scan(const QImage& picture) const;

private:
    struct Engine;
    std::set<Symbology> off_;
    std::shared_ptr<Engine> engine_;
};

// The text of the first symbol in the picture, reading every default symbology except
// Interleaved 2 of 5.
std::optional<QString> readBarcode(const QImage& picture);

// Tests: the next scan gives this text (or nothing) without looking at the picture.
void setNextDecodedText(std::optional<QString> text);

}  // namespace media
