// Draws the sample server's pictures into data/www/: a portrait card per doctor (the
// surname on a coloured disc) and the banner pictures. Our own artwork, made from the fixtures.
//
//   lanyi-server-pictures [DATA_DIR]
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

namespace {

QFont cjkFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("sans-serif")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QColor departmentColour(int deptId)
{
    return QColor::fromHsv((deptId * 47) % 360, 150, 200);
}

bool save(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// 98 × 140 pixels: the 49 × 70 point picture frame of the doctor rows at 2×.
QImage portrait(const QString& name, int deptId)
{
    QImage image(98, 140, QImage::Format_RGB32);
    image.fill(QColor(238, 242, 247));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor colour = departmentColour(deptId);
    p.setPen(Qt::NoPen);
    p.setBrush(colour.lighter(150));
    p.drawRect(0, 104, 98, 36);
    p.setBrush(colour);
    p.drawEllipse(QRectF(9, 18, 80, 80));
    p.setPen(Qt::white);
    p.setFont(cjkFont(42, true));
    p.drawText(QRectF(9, 18, 80, 80), Qt::AlignCenter, name.left(1));
    p.setPen(colour.darker(160));
    p.setFont(cjkFont(15, false));
    p.drawText(QRectF(0, 106, 98, 32), Qt::AlignCenter, name);
    return image;
}

QImage banner(const QString& caption, const QString& line, const QColor& from, const QColor& to)
{
    QImage image(640, 280, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 640, 280);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QPointF(560, 60), 130, 130);
    p.drawEllipse(QPointF(80, 260), 90, 90);
    // A plain cross, the hospital's sign.
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRoundedRect(QRectF(524, 96, 24, 72), 4, 4);
    p.drawRoundedRect(QRectF(500, 120, 72, 24), 4, 4);
    p.setPen(Qt::white);
    p.setFont(cjkFont(34, true));
    p.drawText(QRectF(36, 80, 460, 60), Qt::AlignLeft | Qt::AlignVCenter, caption);
    p.setFont(cjkFont(22, false));
    p.drawText(QRectF(36, 146, 460, 40), Qt::AlignLeft | Qt::AlignVCenter, line);
    return image;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dataDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(LANYI_SERVER_DATA_DIR);
    const QDir www(QDir(dataDir).filePath(QStringLiteral("www")));

    QFile file(QDir(dataDir).filePath(QStringLiteral("doctors.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        return 1;
    }
    int written = 0;
    for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject d = v.toObject();
        const QString photo = d.value(QStringLiteral("photo")).toString();
        if (photo.isEmpty() || photo.contains(QStringLiteral("..")))
            continue;
        if (!save(portrait(d.value(QStringLiteral("name")).toString(), d.value(QStringLiteral("dept_id")).toInt()), www.filePath(photo)))
            return 1;
        ++written;
    }

    const struct {
        const char* file;
        const char* caption;
        const char* line;
        QColor from;
        QColor to;
    } banners[] = {
        {"banner/banner1.png", "满意服务在澜川市第一医院", "手机预约 · 凭短信直接就诊", QColor(0, 63, 152), QColor(39, 146, 202)},
        {"banner/banner2.png", "报告单随时查", "检验检查结果 · 免于排队等待", QColor(0, 120, 140), QColor(70, 180, 170)},
        {"banner/banner3.png", "专家在线", "实名医生在线咨询 · 沟通零距离", QColor(242, 157, 45), QColor(230, 100, 60)},
    };
    for (const auto& b : banners) {
        if (!save(banner(QString::fromUtf8(b.caption), QString::fromUtf8(b.line), b.from, b.to), www.filePath(QLatin1String(b.file))))
            return 1;
        ++written;
    }
    std::printf("%d pictures written under %s\n", written, qPrintable(www.absolutePath()));
    return 0;
}
