/*
 * Puts a banner and a tappable floor plan on one screen, opens an action sheet over them and saves
 * a picture of the window. The pictures are painted at run time, so no image files are needed. One
 * list of rooms feeds both the drawing and the tap areas, which keeps them in step. A tap travels
 * through the map's callback into a field of the screen, where the test reads it.
 */
#include "Tools/KelTopic.h"
#include "Tools/QevActionSheet.h"
#include "Tools/QevMapView.h"
#include "support/Screens.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Banner pictures drawn here: a gradient with a name on it.
ui::Image poster(const QString& text, const QColor& from, const QColor& to)
{
    // 640 × 280 pixels at scale 2 measure 320 × 140 points, the size of the banner's frame. QImage
    // starts uninitialised; the gradient covers all of it.
    QImage img(640, 280, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    QLinearGradient g(0, 0, 640, 280);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    p.setFont(ui::boldSystemFont(52));
    p.drawText(QRect(0, 30, 640, 150), Qt::AlignCenter, text);
    p.end();
    return ui::Image(img, 2.0);
}

struct Room {
    QRect box;
    QString name;
};

// A room's position here is the id the map reports for it, so reordering the list changes what the
// test must expect.
const std::vector<Room>& rooms()
{
    static const std::vector<Room> r = {{{10, 10, 130, 70}, "挂号收费"}, {{160, 10, 130, 70}, "药房"},
                                        {{10, 95, 90, 65}, "检验科"},   {{115, 95, 70, 65}, "电梯"},
                                        {{200, 95, 90, 65}, "放射科"}};
    return r;
}

// A floor plan drawn here, in the map's own points (300 × 170), at twice the density.
ui::Image floorPlan()
{
    QImage img(600, 340, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(250, 248, 240));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Room boxes stay in points: {10, 95, 90, 65} covers pixels 20 to 200 across and 190 to 320
    // down.
    p.scale(2, 2);
    p.setFont(ui::systemFont(13));
    for (const Room& r : rooms()) {
        p.setPen(QPen(QColor(90, 110, 140), 1.5));
        p.setBrush(QColor(214, 229, 245));
        p.drawRect(r.box);
        p.setPen(QColor(40, 60, 90));
        p.drawText(r.box, Qt::AlignCenter, r.name);
    }
    p.end();
    return ui::Image(img, 2.0);
}

QString polygon(const QRect& r)
{
    // QRect::right() and bottom() lie one short of the true edge, hence the + 1. {10, 95, 90, 65}
    // becomes "10,95,100,95,100,160,10,160", clockwise from the top left.
    return QStringLiteral("%1,%2,%3,%2,%3,%4,%1,%4").arg(r.left()).arg(r.top()).arg(r.right() + 1).arg(r.bottom() + 1);
}

class DemoScreen : public ui::ViewController {
public:
    KelTopic* banner = nullptr;
    QevMapView* map = nullptr;
    // Ids start at 0, so -1 can only mean that no area was hit yet.
    qint64 picked = -1;

    void viewDidLoad() override
    {
        navigationItem().setTitle(QStringLiteral("控件演示"));
        view()->setBackgroundColor(ui::rgb(239, 239, 239));
        banner = new KelTopic(ui::Rect(0, 0, 320, 140));
        view()->addSubview(banner);
        banner->setPics({QVariantMap{{"pic", QVariant::fromValue(poster("澜川市第一医院", QColor(0, 63, 152), QColor(60, 140, 220)))},
                                     {"title", "门诊大楼焕新开放"}, {"isLoc", true}},
                         QVariantMap{{"pic", QVariant::fromValue(poster("手机预约挂号", QColor(242, 157, 45), QColor(230, 90, 60)))},
                                     {"title", "手机预约挂号"}, {"isLoc", true}},
                         QVariantMap{{"pic", QVariant::fromValue(poster("健康百科", QColor(30, 140, 90), QColor(90, 190, 120)))},
                                     {"title", "健康百科"}, {"isLoc", true}}});
        banner->setTotalNum(3);
        banner->setRect(ui::Rect(0, 0, 320, 140));
        banner->setScrollView(view());
        banner->setType(0);
        banner->upDate();

        map = new QevMapView(ui::Rect(10, 150, 300, 170));
        map->setImage(floorPlan());
        QStringList areas;
        for (const Room& r : rooms())
            areas << polygon(r.box);
        map->setMapping(areas);
        map->setMapSelectID([this](qint64 id) { picked = id; });
        view()->addSubview(map);
    }
    void viewWillDisappear(bool) override { banner->releaseTimer(); }
};

}  // namespace

TEST(DemoScreen, BannerActionSheetAndHighlightedArea)
{
    auto screen = std::make_shared<DemoScreen>();
    testsupport::showScreen(screen);
    // The point is in the map's own coordinates, inside x 10 to 100 and y 95 to 160: the third
    // room, id 2.
    testsupport::click(screen->map, QPointF(55, 127));  // 检验科
    EXPECT_EQ(screen->picked, 2);

    auto* sheet = new QevActionSheet(QStringLiteral("选择时间段"), QStringLiteral("取消"),
                                     {QStringLiteral("上午 08:00-12:00"), QStringLiteral("下午 14:00-17:30")});
    sheet->show();
    const double H = testsupport::window()->height();
    // Two choices make the sheet 180 high: title 45, rows 2 × 45, cancel 45. The picture below
    // needs it at rest.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheet->frame().y() == H - 180; }, 2000));

    testsupport::grab(testsupport::window(), QStringLiteral("widgets_demo"));
    const QImage shot = testsupport::window()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(screen->banner->titleLabel()->text(), "   门诊大楼焕新开放");
    screen->banner->releaseTimer();
}
