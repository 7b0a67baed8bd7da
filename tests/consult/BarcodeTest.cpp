// The pairing scanner's reader: the sample invitation QR picture, a picture with no code, a code
// inside a larger camera-sized frame, and an injected reading.
#include "SampleServer.h"

#include "media/BarcodeReader.h"

#include <QImage>
#include <QPainter>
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

}  // namespace
