/*
 * Follows an image map from coordinate strings to highlighted pixels. Each string becomes a
 * polygon whose id is its position in the list, a click is tested against the polygons, and the
 * ids under it go to a callback. The tests send clicks and then read back the reported ids, the
 * stored touch points, the highlight and the painted result.
 */
#include "Tools/MapArea.h"
#include "Tools/QevMapView.h"
#include "support/Screens.h"

#include <gtest/gtest.h>

namespace {

// Returns the distinct corners in path order. A closed path repeats its first point at the end,
// and the search drops that copy, so a triangle yields three points.
std::vector<ui::Point> vertices(const MapArea& a)
{
    std::vector<ui::Point> out;
    const QPainterPath& p = a.mapArea();
    if (p.isEmpty())
        return out;
    for (int i = 0; i < p.elementCount(); ++i) {
        const ui::Point pt(p.elementAt(i).x, p.elementAt(i).y);
        if (std::find(out.begin(), out.end(), pt) == out.end())
            out.push_back(pt);
    }
    return out;
}

}  // namespace

TEST(ImageMap, VertexStringsBecomePolygons)
{
    struct Case {
        const char* text;
        std::vector<ui::Point> corners;
    };
    const std::vector<Case> cases = {
        {"10,10,60,10,60,40", {{10, 10}, {60, 10}, {60, 40}}},
        {"0,0,100,0,100", {{0, 0}, {100, 0}}},  // a trailing odd number is ignored
        {"1.5,2.25,30,4", {{1.5, 2.25}, {30, 4}}},
        {"7", {}},  // fewer than two numbers: nothing
        {"", {}},
        {"12px,8,x,20", {{12, 8}, {0, 20}}},  // leading numbers only, else 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(vertices(MapArea(QString::fromLatin1(c.text), 3)), c.corners) << c.text;

    const MapArea triangle(QStringLiteral("10,10,60,10,60,40"), 4);
    EXPECT_EQ(triangle.areaID(), 4);
    // The slanted side runs from (10, 10) to (60, 40) and the area lies above it. At x = 40 the
    // side is at y = 28, so 20 is inside; at x = 20 it is at 16, so 35 is outside though within
    // the bounding box.
    EXPECT_TRUE(triangle.isAreaSelected(ui::Point(40, 20)));
    EXPECT_FALSE(triangle.isAreaSelected(ui::Point(20, 35)));
    EXPECT_FALSE(MapArea(QStringLiteral("7"), 0).isAreaSelected(ui::Point(0, 0)));
    // Two corners enclose nothing, so even a point on the line between them is no hit.
    EXPECT_FALSE(MapArea(QStringLiteral("0,0,100,0,100"), 0).isAreaSelected(ui::Point(50, 0)));

    // A five-pointed star drawn in one stroke: its middle is inside by the non-zero rule.
    const MapArea star(QStringLiteral("50,0,79,90,2,35,98,35,21,90"), 0);
    // The outline winds twice around the middle, which an odd-even rule would count as outside.
    EXPECT_TRUE(star.isAreaSelected(ui::Point(50, 50)));
}

TEST(ImageMap, EveryAreaUnderTheTouchIsReportedTheLastStaysHighlighted)
{
    QevMapView map(ui::Rect(0, 0, 200, 200));
    std::vector<qint64> picked;
    map.setMapSelectID([&](qint64 id) { picked.push_back(id); });
    // The first square spans 0 to 100 and the third 50 to 150, so both contain (75, 75).
    map.setMapping({"0,0,100,0,100,100,0,100", "150,150,190,150,190,190", "50,50,150,50,150,150,50,150"});
    ASSERT_EQ(map.areas().size(), 3u);
    map.show();

    testsupport::click(&map, QPointF(75, 75));  // in the first and the third
    EXPECT_EQ(picked, (std::vector<qint64>{0, 2}));
    // Two areas were hit but one is held: each hit replaces the highlight before it.
    ASSERT_EQ(map.debugView()->areas().size(), 1u);
    EXPECT_EQ(map.debugView()->areas()[0]->areaID(), 2);

    picked.clear();
    testsupport::click(&map, QPointF(195, 5));  // in none: the highlight stays
    EXPECT_TRUE(picked.empty());
    EXPECT_EQ(map.debugView()->areas().size(), 1u);

    // New areas are numbered from 0 again; the highlight stays until the next hit or ClearArea.
    map.setMapping({"150,150,190,150,190,190"});
    EXPECT_EQ(map.areas().at(0)->areaID(), 0);
    EXPECT_EQ(map.debugView()->areas().size(), 1u);
    map.ClearArea();
    EXPECT_TRUE(map.debugView()->areas().empty());

    testsupport::click(&map, QPointF(185, 160));
    EXPECT_EQ(picked, (std::vector<qint64>{0}));
}

TEST(ImageMap, TouchPointsAreKeptUpToFiftyOne)
{
    QevMapView map(ui::Rect(0, 0, 100, 100));
    map.show();
    for (int i = 0; i < 51; ++i)
        testsupport::click(&map, QPointF(i, i));
    EXPECT_EQ(map.touchPoints().size(), 51);
    // The 52nd touch empties the full list and then becomes its only entry.
    testsupport::click(&map, QPointF(1, 2));
    ASSERT_EQ(map.touchPoints().size(), 1);
    EXPECT_EQ(map.touchPoints().front(), ui::Point(1, 2));
}

TEST(ImageMap, HighlightPaintsAGreyVeilOverTheArea)
{
    QevMapView map(ui::Rect(0, 0, 100, 100));
    QImage white(100, 100, QImage::Format_ARGB32);
    white.fill(Qt::white);
    map.setImage(ui::Image(white));
    map.setMapping({"10,10,50,10,50,50,10,50"});
    map.show();
    testsupport::click(&map, QPointF(30, 30));
    const QImage shot = map.grab().toImage();
    // A grab may have more pixels than the map has points, so the sample position is scaled: at
    // 200 pixels wide, point 30 is pixel 60.
    const QColor inside = shot.pixelColor(shot.width() * 30 / 100, shot.height() * 30 / 100);
    const QColor outside = shot.pixelColor(shot.width() * 80 / 100, shot.height() * 80 / 100);
    EXPECT_EQ(outside, QColor(Qt::white));
    // Grey 136 at alpha 0.6 over white.
    EXPECT_NEAR(inside.red(), 136 * 0.6 + 255 * 0.4, 3);
    EXPECT_EQ(inside.red(), inside.blue());
}
