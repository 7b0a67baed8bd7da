// Draws the sample server's pictures into data/www/: a portrait card per doctor (the
// surname on a coloured disc), the banner pictures and the "my doctor" chat pictures. Our own
// artwork, made from the fixtures.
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
#include <optional>

namespace {

// Qt tries the families in order and takes the next where one is missing. The size is in pixels
// because the drawings place their text in fixed pixel boxes; a point size would vary with the
// resolution.
QFont cjkFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("sans-serif")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Spreads departments around the colour wheel: neighbouring numbers lie 47 degrees apart, and 8
// gives 376 % 360 = 16. As 47 and 360 share no factor, hues repeat only after 360 numbers.
QColor departmentColour(int deptId)
{
    return QColor::fromHsv((deptId * 47) % 360, 150, 200);
}

bool save(const QImage& image, const QString& path)
{
    // The result of mkpath is not looked at: if the folder cannot be made, the save below fails
    // and reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// 98 × 140 pixels: the 49 × 70 point picture frame of the doctor rows at 2×. The disc sits
// whole inside the middle square (rows 21–118), which is what a square head filled from this
// picture shows (the chat, the doctor's page); the name band lies below that square.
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
    // The band's 19 rows from 121 reach exactly to the bottom edge at 140.
    p.drawRect(0, 121, 98, 19);
    p.setBrush(colour);
    // Centred in the picture: 11 + 76 + 11 = 98 across and 32 + 76 + 32 = 140 down. Moving it or
    // making it larger can break the fit in the middle square.
    const QRectF disc(11, 32, 76, 76);
    p.drawEllipse(disc);
    p.setPen(Qt::white);
    p.setFont(cjkFont(40, true));
    p.drawText(disc, Qt::AlignCenter, name.left(1));
    p.setPen(colour.darker(160));
    p.setFont(cjkFont(13, false));
    p.drawText(QRectF(0, 121, 98, 19), Qt::AlignCenter, name);
    return image;
}

// Nothing is returned only when the file cannot be opened. Text that does not parse comes back as
// a null document, whose array() and object() are empty.
std::optional<QJsonDocument> readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return std::nullopt;
    }
    return QJsonDocument::fromJson(file.readAll());
}

// A portrait for each person with a "photo" path, coloured by the number under `colourKey`.
bool drawPortraits(const QJsonArray& people, const QString& colourKey, const QDir& www, int& written)
{
    for (const QJsonValue& v : people) {
        const QJsonObject d = v.toObject();
        const QString photo = d.value(QStringLiteral("photo")).toString();
        if (photo.isEmpty() || photo.contains(QStringLiteral("..")))
            continue;
        // The first picture that cannot be written ends the run; those before it stay on disk and
        // in the count. A missing colour number counts as 0.
        if (!save(portrait(d.value(QStringLiteral("name")).toString(), d.value(colourKey).toInt()), www.filePath(photo)))
            return false;
        ++written;
    }
    return true;
}

// Draws from back to front: gradient, two faint discs, cross, text. The text boxes end at x = 496,
// just short of the cross, which begins at 500; a longer caption needs a smaller font or it will
// be cut or run into the cross.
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
    // Both discs reach past the picture's edge and are clipped there; this one would extend to x =
    // 690 in a picture 640 wide.
    p.drawEllipse(QPointF(560, 60), 130, 130);
    p.drawEllipse(QPointF(80, 260), 90, 90);
    // A plain cross, the hospital's sign.
    p.setBrush(QColor(255, 255, 255, 220));
    // The two bars share the centre (536, 132); shift them together.
    p.drawRoundedRect(QRectF(524, 96, 24, 72), 4, 4);
    p.drawRoundedRect(QRectF(500, 120, 72, 24), 4, 4);
    p.setPen(Qt::white);
    p.setFont(cjkFont(34, true));
    p.drawText(QRectF(36, 80, 460, 60), Qt::AlignLeft | Qt::AlignVCenter, caption);
    p.setFont(cjkFont(22, false));
    p.drawText(QRectF(36, 146, 460, 40), Qt::AlignLeft | Qt::AlignVCenter, line);
    return image;
}


// The "my doctor" chat pictures, 480 × 640 like a phone photo: a paper card with a title.
QImage chatCard(const QString& title, const QColor& paper)
{
    // Only the image is handed on. Render hints, pen and font belong to the painter, so a caller
    // opens its own painter and sets them again.
    QImage image(480, 640, QImage::Format_RGB32);
    image.fill(QColor(96, 84, 72));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(paper);
    // Leaves a margin of 24 on each side: 24 + 432 + 24 = 480 and 24 + 592 + 24 = 640.
    p.drawRoundedRect(QRectF(24, 24, 432, 592), 10, 10);
    p.setPen(QColor(60, 60, 60));
    p.setFont(cjkFont(30, true));
    // The title box ends at y = 94; the callers start their own drawing below that.
    p.drawText(QRectF(24, 44, 432, 50), Qt::AlignCenter, title);
    return image;
}

QImage glucoseLog()
{
    QImage image = chatCard(QStringLiteral("血糖记录"), QColor(252, 250, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QStringList head{QStringLiteral("日期"), QStringLiteral("空腹"), QStringLiteral("早餐后"), QStringLiteral("午餐后"), QStringLiteral("晚餐后")};
    const QList<QStringList> rows{{"11/20", "7.2", "9.8", "10.4", "9.1"}, {"11/23", "6.9", "9.1", "11.3", "8.7"},
                                  {"11/26", "6.8", "8.9", "9.6", "8.5"},  {"11/29", "6.6", "8.4", "9.2", "8.2"},
                                  {"12/01", "6.5", "8.1", "8.8", "7.9"}};
    // Five columns of 78.4 make 392, so the table spans x = 44 to 436, 20 inside the paper on both
    // sides. A heading and five rows of 64 end at y = 504, above the note at 520. Another row
    // would run into the note.
    const qreal x0 = 44, y0 = 120, w = 78.4, h = 64;
    p.setPen(QPen(QColor(120, 150, 200), 2));
    // One line more than there are rows, heading included: five rows of values need seven lines, r
    // = 0 to 6.
    for (int r = 0; r <= rows.size() + 1; ++r)
        p.drawLine(QPointF(x0, y0 + r * h), QPointF(x0 + 5 * w, y0 + r * h));
    for (int c = 0; c <= 5; ++c)
        p.drawLine(QPointF(x0 + c * w, y0), QPointF(x0 + c * w, y0 + (rows.size() + 1) * h));
    p.setFont(cjkFont(20, true));
    for (int c = 0; c < 5; ++c)
        p.drawText(QRectF(x0 + c * w, y0, w, h), Qt::AlignCenter, head[c]);
    p.setFont(cjkFont(22, false));
    for (int r = 0; r < rows.size(); ++r) {
        // Column 0 holds the date and stays blue. Of the values, 10.4 and 11.3 turn red; exactly
        // 10 would as well.
        for (int c = 0; c < 5; ++c) {
            // Values over 10 in red ink, as a patient marks them.
            p.setPen(c > 0 && rows[r][c].toDouble() >= 10 ? QColor(200, 40, 40) : QColor(30, 50, 120));
            p.drawText(QRectF(x0 + c * w, y0 + (r + 1) * h, w, h), Qt::AlignCenter, rows[r][c]);
        }
    }
    p.setPen(QColor(90, 90, 90));
    p.setFont(cjkFont(18, false));
    p.drawText(QRectF(44, 520, 392, 60), Qt::AlignLeft | Qt::TextWordWrap, QStringLiteral("单位：mmol/L　二甲双胍缓释片 0.5g 晚餐时"));
    return image;
}

// Draws one wedge and its caption. Angles are in degrees, counted anticlockwise from three
// o'clock; drawPie wants sixteenths of a degree, so 90 becomes 1440. The caption is centred on
// `at` in a box of 140 × 40, in the font the caller has set.
void plateSector(QPainter& p, const QRectF& plate, int from, int span, const QColor& colour, const QString& caption, QPointF at)
{
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(colour);
    p.drawPie(plate, from * 16, span * 16);
    p.setPen(Qt::white);
    p.drawText(QRectF(at.x() - 70, at.y() - 20, 140, 40), Qt::AlignCenter, caption);
}

QImage dietPlate()
{
    QImage image = chatCard(QStringLiteral("糖尿病餐盘"), QColor(244, 250, 246));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(cjkFont(24, true));
    const QRectF plate(70, 130, 340, 340);
    // The three spans, 180 + 90 + 90, close the circle: vegetables take the left half, staples the
    // upper right quarter and protein the lower right. When a share changes, its start angle, its
    // neighbours and the caption points must follow.
    plateSector(p, plate, 90, 180, QColor(76, 160, 80), QStringLiteral("蔬菜 1/2"), QPointF(170, 300));
    plateSector(p, plate, 0, 90, QColor(214, 170, 90), QStringLiteral("主食 1/4"), QPointF(315, 230));
    plateSector(p, plate, 270, 90, QColor(190, 90, 70), QStringLiteral("蛋白质 1/4"), QPointF(315, 370));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 80, 80));
    // The fruit lies outside the plate, about 247 from its centre, against radii of 170 and 34,
    // because it is eaten between meals.
    p.drawEllipse(QPointF(385, 500), 34, 34);
    p.setPen(QColor(60, 60, 60));
    p.setFont(cjkFont(18, false));
    p.drawText(QRectF(310, 540, 150, 30), Qt::AlignCenter, QStringLiteral("水果 两餐之间"));
    p.drawText(QRectF(44, 500, 280, 90), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("主食一半换成杂粮\n先吃蔬菜，再吃肉蛋，最后主食"));
    return image;
}

// Has no paper card or title, so it does not build on chatCard. Later shapes cover earlier ones,
// so the order matters: the table's lines, the plate, its buns, the bowl, the porridge, the egg.
QImage breakfast()
{
    QImage image(480, 640, QImage::Format_RGB32);
    image.fill(QColor(181, 140, 98));  // a wooden table
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 110, 75), 3));
    // Seven slightly slanting board joints, from y = 40 to y = 580.
    for (int y = 40; y < 640; y += 90)
        p.drawLine(0, y, 480, y + 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 245, 240));
    p.drawEllipse(QPointF(160, 200), 130, 130);  // the plate of buns
    p.setPen(QPen(QColor(205, 185, 150), 3));
    p.setBrush(QColor(240, 226, 196));
    p.drawEllipse(QPointF(115, 190), 62, 56);
    p.drawEllipse(QPointF(205, 215), 62, 56);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 110, 160));
    p.drawEllipse(QPointF(340, 420), 110, 110);  // the bowl of millet porridge
    p.setBrush(QColor(238, 200, 90));
    // The smaller radius leaves a rim of 22 of the bowl showing.
    p.drawEllipse(QPointF(340, 420), 88, 88);
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(QPointF(130, 480), 48, 62);  // the egg
    return image;
}

// The figure is symmetrical about x = 240, the middle of the picture: an arm at 130 to 170 has its
// twin at 310 to 350. Move a limb together with its twin, its zone and its label.
QImage injectionSites()
{
    QImage image = chatCard(QStringLiteral("胰岛素注射部位轮换"), QColor(250, 248, 252));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor skin(238, 206, 180);
    p.setPen(Qt::NoPen);
    p.setBrush(skin);
    p.drawEllipse(QPointF(240, 150), 40, 44);              // head
    p.drawRoundedRect(QRectF(175, 200, 130, 200), 30, 30);  // trunk
    p.drawRoundedRect(QRectF(130, 205, 40, 170), 18, 18);   // arms
    p.drawRoundedRect(QRectF(310, 205, 40, 170), 18, 18);
    p.drawRoundedRect(QRectF(180, 395, 55, 190), 22, 22);   // legs
    p.drawRoundedRect(QRectF(245, 395, 55, 190), 22, 22);
    // Partly transparent, so the skin shows through; the zones must therefore be drawn after the
    // body.
    const QColor zone(80, 140, 220, 170);
    p.setBrush(zone);
    p.drawEllipse(QRectF(195, 300, 90, 60));   // abdomen
    p.drawEllipse(QRectF(132, 230, 36, 60));   // upper arms
    p.drawEllipse(QRectF(312, 230, 36, 60));
    p.drawEllipse(QRectF(184, 430, 46, 80));   // thighs
    p.drawEllipse(QRectF(250, 430, 46, 80));
    p.setPen(QColor(40, 70, 130));
    p.setFont(cjkFont(18, true));
    p.drawText(QRectF(200, 360, 80, 26), Qt::AlignCenter, QStringLiteral("腹部"));
    // The arm labels fill the space beside the figure: this box ends at x = 130, where the left
    // arm begins, and the next starts at 350, where the right arm ends.
    p.drawText(QRectF(40, 245, 90, 26), Qt::AlignCenter, QStringLiteral("上臂外侧"));
    p.drawText(QRectF(350, 245, 90, 26), Qt::AlignCenter, QStringLiteral("上臂外侧"));
    p.drawText(QRectF(60, 455, 120, 26), Qt::AlignCenter, QStringLiteral("大腿前外侧"));
    p.setPen(QColor(70, 70, 70));
    p.setFont(cjkFont(17, false));
    p.drawText(QRectF(300, 440, 150, 150), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("每次换一处，与上次相距1厘米以上；肚脐周围5厘米内不注射"));
    return image;
}
}  // namespace

// Draws doctors, banners, staff and chat pictures in turn, and returns 1 at the first file that
// cannot be read or written, leaving what is already drawn.
int main(int argc, char* argv[])
{
    // Has to be set before QGuiApplication is built, which picks its platform plugin then. The
    // offscreen plugin lets the tool run without a display; a value the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dataDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(LANYI_SERVER_DATA_DIR);
    const QDir www(QDir(dataDir).filePath(QStringLiteral("www")));

    const auto doctors = readJson(QDir(dataDir).filePath(QStringLiteral("doctors.json")));
    int written = 0;
    // The test of doctors comes first, so it is not dereferenced when the file could not be read.
    if (!doctors || !drawPortraits(doctors->array(), QStringLiteral("dept_id"), www, written))
        return 1;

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
    // The "my doctor" sample: the portraits of the teams' staff (the hospital's doctors speak
    // with their portraits above) and the pictures sent in the chats.
    const auto mydoctor = readJson(QDir(dataDir).filePath(QStringLiteral("mydoctor.json")));
    // Staff are coloured by their own id, where the doctors above take their department's number.
    if (!mydoctor || !drawPortraits(mydoctor->object().value(QStringLiteral("staff")).toArray(), QStringLiteral("id"), www, written))
        return 1;
    // Pairs each file with the function that draws it; a further picture needs a function without
    // parameters and a row here.
    const struct {
        const char* file;
        QImage (*draw)();
    } chatPictures[] = {{"mydoctor/chat_glucose_log.png", glucoseLog},
                        {"mydoctor/chat_diet_plate.png", dietPlate},
                        {"mydoctor/chat_breakfast.png", breakfast},
                        {"mydoctor/chat_injection_sites.png", injectionSites}};
    for (const auto& c : chatPictures) {
        if (!save(c.draw(), www.filePath(QLatin1String(c.file))))
            return 1;
        ++written;
    }
    // Counts portraits, banners and chat pictures together. It goes to stdout, while errors go to
    // stderr.
    std::printf("%d pictures written under %s\n", written, qPrintable(www.absolutePath()));
    return 0;
}
