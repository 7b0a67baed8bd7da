// The pairing scanner's reader: the sample invitation QR picture, a picture with no code, a code
// inside a larger camera-sized frame, an injected reading, and which symbologies it reads.
#include "SampleServer.h"

#include "media/BarcodeReader.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <thread>
#include <gtest/gtest.h>

namespace {

QImage invitePicture()
{
    return QImage(lanyi::server::SampleServer::defaultDataDir() + QStringLiteral("/www/consult/invite_qr_1101.png"));
}

TEST(BarcodeReader, ReadsTheSampleInvitationAndNothingWhereThereIsNoCode)
{
    const QImage qr = invitePicture();
    ASSERT_FALSE(qr.isNull());
    EXPECT_EQ(media::readBarcode(qr), QStringLiteral("LYDOC-1101-8F3K"));

    // A 1280 × 720 frame with the code held at an angle-free spot among other things.
    QImage frame(1280, 720, QImage::Format_RGB32);
    frame.fill(QColor(120, 130, 140));
    QPainter p(&frame);
    p.fillRect(QRect(100, 100, 300, 200), QColor(200, 180, 150));
    p.drawImage(QPoint(700, 200), qr.scaled(qr.size() * 0.8, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    p.end();
    EXPECT_EQ(media::readBarcode(frame), QStringLiteral("LYDOC-1101-8F3K"));

    QImage blank(640, 480, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_FALSE(media::readBarcode(blank));
    EXPECT_FALSE(media::readBarcode(QImage()));

    media::setNextDecodedText(QStringLiteral("LYDOC-2201-ABCD"));
    EXPECT_EQ(media::readBarcode(blank), QStringLiteral("LYDOC-2201-ABCD"));
    EXPECT_FALSE(media::readBarcode(blank));  // only the next read
}

// Bars drawn from a module pattern ('1' dark), each module `unit` pixels wide, with quiet zones.
QImage bars(const QString& modules, int unit = 3, int height = 120)
{
    const int quiet = 12 * unit;
    QImage img(int(modules.size()) * unit + 2 * quiet, height + 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int i = 0; i < modules.size(); ++i)
        if (modules[i] == QLatin1Char('1'))
            p.fillRect(quiet + i * unit, 20, unit, height, Qt::black);
    return img;
}

// EAN-13 of twelve digits and their check digit.
QString ean13(const QString& digits)
{
    static const char* const L[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                    "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* const parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                         "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    auto invert = [](QString code) {
        for (QChar& c : code)
            c = c == QLatin1Char('1') ? QLatin1Char('0') : QLatin1Char('1');
        return code;
    };
    QString m = QStringLiteral("101");
    const int first = digits[0].digitValue();
    for (int i = 1; i <= 6; ++i) {
        const QString l = QString::fromLatin1(L[digits[i].digitValue()]);
        if (parity[first][i - 1] == 'L') {
            m += l;
        } else {
            QString g = invert(l);  // the right-hand code, read backwards
            std::reverse(g.begin(), g.end());
            m += g;
        }
    }
    m += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        m += invert(QString::fromLatin1(L[digits[i].digitValue()]));
    return m + QStringLiteral("101");
}

// Interleaved 2 of 5 of an even number of digits: the first of each pair in bars, the second
// in the spaces between them; wide elements three modules.
QString interleaved2of5(const QString& digits)
{
    static const char* const widths[] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                         "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    QString m = QStringLiteral("1010");
    for (int i = 0; i + 1 < digits.size(); i += 2) {
        const char* bar = widths[digits[i].digitValue()];
        const char* space = widths[digits[i + 1].digitValue()];
        for (int k = 0; k < 5; ++k) {
            m += QString(bar[k] == 'w' ? 3 : 1, QLatin1Char('1'));
            m += QString(space[k] == 'w' ? 3 : 1, QLatin1Char('0'));
        }
    }
    return m + QStringLiteral("11101");
}

TEST(BarcodeReader, ReadsEveryDefaultSymbologyButInterleaved2of5)
{
    const QImage ean = bars(ean13(QStringLiteral("6901234567892")));
    const QImage itf = bars(interleaved2of5(QStringLiteral("1234567890")));

    // The pictures are sound: a scanner with everything on reads both.
    const media::BarcodeScanner everything;
    ASSERT_EQ(everything.scan(itf).size(), 1u);
    EXPECT_EQ(everything.scan(itf).front().data, QStringLiteral("1234567890"));
    EXPECT_EQ(everything.scan(itf).front().typeName, QStringLiteral("I2/5"));

    EXPECT_EQ(media::readBarcode(ean), QStringLiteral("6901234567892"));
    EXPECT_FALSE(media::readBarcode(itf));
    media::BarcodeScanner reader;
    reader.setSymbologyEnabled(media::Symbology::Interleaved2of5, false);
    EXPECT_TRUE(reader.scan(itf).empty());
    reader.setSymbologyEnabled(media::Symbology::Interleaved2of5, true);
    EXPECT_EQ(reader.scan(itf).size(), 1u);

    // Two codes in one picture: both found, the reader takes the first zbar gives.
    QImage both(900, 500, QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter p(&both);
    p.drawImage(QPoint(20, 60), invitePicture());
    p.drawImage(QPoint(460, 150), ean);
    p.end();
    const std::vector<media::Symbol> found = everything.scan(both);
    ASSERT_EQ(found.size(), 2u);
    QStringList texts{found[0].data, found[1].data};
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"6901234567892", "LYDOC-1101-8F3K"}));
    EXPECT_EQ(media::readBarcode(both), found.front().data);
}

}  // namespace

// The invitation code with 2-pixel modules (its 8-pixel ones taken one pixel in four), at
// even and odd places of a camera-sized frame: zbar looking at every line reads it.
TEST(BarcodeReader, ReadsACodeWithTwoPixelModules)
{
    const QImage small = invitePicture().scaled(invitePicture().size() / 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    ASSERT_EQ(small.width(), 58);
    for (const QPoint at : {QPoint(300, 200), QPoint(301, 201), QPoint(300, 201), QPoint(301, 200)}) {
        SCOPED_TRACE(at.x() * 1000 + at.y());
        QImage frame(640, 480, QImage::Format_RGB32);
        frame.fill(QColor(235, 235, 235));
        QPainter p(&frame);
        p.drawImage(at, small);
        p.end();
        EXPECT_EQ(media::readBarcode(frame), QStringLiteral("LYDOC-1101-8F3K"));
    }
}

// Copies share one zbar scanner: scanning from many threads at once still reads every
// picture right, and a copy keeps the settings it was made with.
TEST(BarcodeReader, CopiesScanFromManyThreadsAtOnce)
{
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(Qt::white);
    QPainter p(&frame);
    p.drawImage(QPoint(40, 40), invitePicture());
    p.drawImage(QPoint(300, 300), bars(interleaved2of5(QStringLiteral("1234567890"))));
    p.end();

    media::BarcodeScanner reader;
    reader.setSymbologyEnabled(media::Symbology::Interleaved2of5, false);
    const media::BarcodeScanner withoutI25 = reader;
    reader.setSymbologyEnabled(media::Symbology::Interleaved2of5, true);

    std::atomic<int> right{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            const media::BarcodeScanner mine = t % 2 ? reader : withoutI25;
            for (int i = 0; i < 5; ++i)
                right += mine.scan(frame).size() == (t % 2 ? 2u : 1u);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(right, 30);
}
