// Draws the sample doctor's invitation code as a QR picture (data/www/consult/invite_qr_1101.png)
// for trying the pairing scanner. Run by hand: ninja lanyi-server-invite-qr && build/lanyi-server-invite-qr
#include <qrencode.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const char* code = "LYDOC-1101-8F3K";
    QRcode* qr = QRcode_encodeString(code, 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!qr)
        return 1;
    const int scale = 8, quiet = 4, size = (qr->width + 2 * quiet) * scale;
    QImage img(size, size + 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x)
            if (qr->data[y * qr->width + x] & 1)
                p.fillRect((x + quiet) * scale, (y + quiet) * scale, scale, scale, Qt::black);
    p.setPen(QColor(60, 60, 60));
    p.drawText(QRect(0, size - 8, size, 40), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("王建国 医生邀请码 %1").arg(QLatin1String(code)));
    p.end();
    QRcode_free(qr);
    return img.save(QStringLiteral(LANYI_SERVER_DATA_DIR "/www/consult/invite_qr_1101.png")) ? 0 : 1;
}
