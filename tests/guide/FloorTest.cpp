// The building floor map, the floor list ("F001001") and the floor search ("F001002").
#include "GuideTestSupport.h"

#include "guide/BuildingFloorListController.h"
#include "guide/BuildingFloorViewController.h"
#include "guide/BuildingSearchController.h"
#include "guide/FloorHelpers.h"

#include "ui/Label.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace testsupport;
using namespace guidetest;

namespace {

// Runs the floor map, the floor list and the floor search against a scripted loopback server. The
// map ties two bundled lists together by position: an outline gives the place to tap, and the part
// entry at the same index gives the title and id of the list that opens. The list and search tests
// feed replies with gaps, duplicates and huge sizes and read the table back. The fixture owns the
// server and its environment settings, and closes the screens before either goes away.
class FloorTest : public ::testing::Test {
protected:
    LoopbackApi api;
    // Must stay below api, since members are built in order of declaration and this one calls into
    // it.
    std::vector<ScopedEnv> endpoint = api.use();
    void TearDown() override { closeAllScreens(); }
};

// An outline is x,y pairs in one comma-separated string. The result is the middle of its bounding
// box: "10,20,50,20,50,80" gives x (10+50)/2 = 30 and y (20+80)/2 = 50. A lone trailing number is
// ignored. For a strongly hollow shape this point could fall outside the outline, and the tap
// tests need it inside.
ui::Point centreOf(const QString& outline)
{
    const QStringList n = outline.split(QLatin1Char(','));
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (int i = 0; i + 1 < n.size(); i += 2) {
        minX = std::min(minX, n[i].toDouble());
        maxX = std::max(maxX, n[i].toDouble());
        minY = std::min(minY, n[i + 1].toDouble());
        maxY = std::max(maxY, n[i + 1].toDouble());
    }
    return {(minX + maxX) / 2, (minY + maxY) / 2};
}

QStringList sectionTitles(BuildingFloorListController& l) { return l.TitleArray; }

// Flattens the table section by section. A section without rows leaves no trace here, so callers
// check its row count separately.
QStringList rowTexts(ui::TableView* t)
{
    QStringList out;
    for (int s = 0; s < t->numberOfSections(); ++s)
        for (int r = 0; r < t->numberOfRowsInSection(s); ++r)
            out << t->cellForRowAtIndexPath({s, r})->textLabel()->text();
    return out;
}

}  // namespace

TEST_F(FloorTest, EachPartsCentreOpensItsFloors)
{
    const QStringList parts = floors::bundlePlist(QStringLiteral("building_floor_part_1.plist"));
    const QStringList outlines = floors::bundlePlist(QStringLiteral("building_floor_position_1.plist"));
    ASSERT_EQ(parts.size(), 8);
    // The loop below uses one index for both lists, so a difference in length would pair a part
    // with the wrong outline.
    ASSERT_EQ(outlines.size(), parts.size());

    // An empty list is enough, because only the title and the request matter in this test.
    api.script(QStringLiteral("F001001"), ok({{"list", QVariantList()}}));
    auto map = std::make_shared<BuildingFloorViewController>();
    Opened o = open(map);
    EXPECT_EQ(map->title(), QStringLiteral("楼层导航"));
    EXPECT_EQ(map->viewImageMap->areas().size(), std::size_t(outlines.size()));
    grab(o.nav->view(), QStringLiteral("guide_floor_map"));
    // The areas over the drawing, for looking at.
    for (const auto& a : map->viewImageMap->areas())
        map->viewImageMap->debugView()->MapDrawArea({a});
    {
        QImage img(320, 568, QImage::Format_ARGB32);
        // A new QImage has undefined pixels until it is filled.
        img.fill(Qt::white);
        QPainter p(&img);
        map->viewImageMap->image().draw(p, ui::Rect(0, 0, 320, 568));
        p.setPen(QPen(Qt::red, 2));
        p.setBrush(QColor(255, 0, 0, 60));
        for (const auto& a : map->viewImageMap->areas())
            p.drawPath(a->mapArea());
        // The painter has to finish with the image before it is saved.
        p.end();
        img.save(QStringLiteral(LANYI_SCREENSHOT_DIR "/guide_floor_areas.png"));
    }

    for (int i = 0; i < parts.size(); ++i) {
        // An entry is the name, then the id: the name becomes the title of the list and the id
        // goes into its request.
        const QStringList part = parts[i].split(QLatin1Char(','));
        tapPlan(*map, centreOf(outlines[i]));
        // The map itself sits at depth 2, so 3 means that the tap opened a list.
        ASSERT_TRUE(o.waitForDepth(3)) << parts[i].toStdString();
        auto* list = o.topAs<BuildingFloorListController>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->title(), part[0]);
        ASSERT_TRUE(api.waitForRequest(QStringLiteral("F001001")));
        // The id goes as decimal text.
        EXPECT_EQ(sentJson(api.last(QStringLiteral("F001001"))).value(QStringLiteral("id")), QJsonValue(part[1]));
        // Forgets this part's request, so that the next wait can only be met by the next part.
        api.clearReceived();
        o.nav->popViewControllerAnimated(false);
        ASSERT_TRUE(o.waitForDepth(2));
    }

    // Zoomed in (three notches of Ctrl and the wheel, 1.25 each), a tap at the drawn part still
    // hits it; the map keeps one height base.
    const double scale = 1.25 * 1.25 * 1.25;
    wheel(map->viewScrollStub, QPoint(0, 3 * 45), QPointF(160, 100), Qt::ControlModifier);
    // 1.25 cubed is 1.953125, so the map grows to 625 by 1109.375 points. These values are exact
    // in binary, which lets the sizes be compared directly.
    ASSERT_TRUE(waitUntil([&] { return map->viewImageMap->frame().size() == ui::Size(320 * scale, 568 * scale); }, 3000));
    settle();
    // Outlines are in the coordinates of the unscaled drawing, so the tap point is scaled too:
    // (100, 200) becomes (195.3125, 390.625).
    tapPlan(*map, centreOf(outlines[4]) * scale);
    ASSERT_TRUE(o.waitForDepth(3));
    EXPECT_EQ(o.top()->title(), parts[4].section(QLatin1Char(','), 0, 0));
    o.nav->popViewControllerAnimated(false);
    ASSERT_TRUE(o.waitForDepth(2));
    settle();
    wheel(map->viewScrollStub, QPoint(0, -3 * 45), QPointF(160, 100), Qt::ControlModifier);
    // Zooming back out must land on the starting size; an error gathered over the steps would show
    // here.
    ASSERT_TRUE(waitUntil([&] { return map->viewImageMap->frame().size() == ui::Size(320, 568); }, 3000));
}

TEST_F(FloorTest, MalformedPartEntriesOpenNothing)
{
    auto map = std::make_shared<BuildingFloorViewController>();
    Opened o = open(map);
    const QStringList outlines = floors::bundlePlist(QStringLiteral("building_floor_position_1.plist"));
    // outlines[5] is tapped below, so at least six outlines are needed.
    ASSERT_GT(outlines.size(), 5);
    // Replaced after the screen has opened, so the map has to read the entries at the time of the
    // tap. Only index 1 is well formed.
    map->ArrayFloors = {QStringLiteral("门诊楼A区"), QStringLiteral("门诊楼B区,2")};
    tapPlan(*map, centreOf(outlines[0]));  // no comma
    tapPlan(*map, centreOf(outlines[5]));  // an area beyond the part file
    // There is no event to wait for when nothing should happen, so the screens get time to settle
    // before the depth is read.
    settle();
    EXPECT_EQ(o.depth(), 2u);
    tapPlan(*map, centreOf(outlines[1]));
    ASSERT_TRUE(o.waitForDepth(3));
    // The text "2" after the comma arrives as the number 2.
    EXPECT_EQ(o.topAs<BuildingFloorListController>()->ItemIndex, 2);

    // A tap outside every area does nothing.
    o.nav->popViewControllerAnimated(false);
    tapPlan(*map, ui::Point(5, 5));
    settle();
    EXPECT_EQ(o.depth(), 2u);
    // The search button opens the floor search.
    tap(map->navigationItem().rightBarButtonItem());
    ASSERT_TRUE(o.waitForDepth(3));
    EXPECT_TRUE(o.topAs<BuildingSearchController>());
}

TEST_F(FloorTest, FloorsInNumericOrder)
{
    const QVariantMap dept1{{"faculty_name", QStringLiteral("心内科")}};
    // The floors come out of order, "2" comes twice, and one department name is null.
    api.script(QStringLiteral("F001001"),
               ok({{"list", QVariantList{
                                QVariantMap{{"floor", "10"}, {"obj_arr", QVariantList{dept1}}},
                                QVariantMap{{"floor", "B1"}, {"obj_arr", QVariantList{QVariantMap{{"faculty_name", QStringLiteral("放射科")}}}}},
                                QVariantMap{{"floor", "2"}, {"obj_arr", QVariantList{QVariantMap{{"faculty_name", QStringLiteral("旧名")}}}}},
                                QVariantMap{{"floor", "1"}},  // no departments
                                QVariantMap{{"obj_arr", QVariantList{dept1}}},  // no floor: skipped
                                QVariantMap{{"floor", "2"}, {"obj_arr", QVariantList{QVariantMap{{"faculty_name", QStringLiteral("外科")}}, QVariantMap{{"faculty_name", QVariant::fromValue(nullptr)}}}}},
                            }}}));
    auto list = std::make_shared<BuildingFloorListController>();
    list->ItemIndex = 3;
    list->setTitle(QStringLiteral("医技楼"));
    Opened o = open(list);
    // Six entries give four sections: the one without a floor is dropped and the two for "2"
    // become one.
    ASSERT_TRUE(waitUntil([&] { return list->TitleArray.size() == 4; }));
    EXPECT_EQ(sectionTitles(*list), QStringList({"1", "2", "10", "B1"}));
    // A floor without departments keeps its header and has no rows.
    EXPECT_EQ(list->TableView->numberOfRowsInSection(0), 0);
    // For the repeated floor "2" the later entry replaces the earlier one, so 旧名 is gone. The null
    // name stays as a blank row instead of being dropped.
    EXPECT_EQ(rowTexts(list->TableView), QStringList({QStringLiteral("外科"), QString(), QStringLiteral("心内科"), QStringLiteral("放射科")}));
    // QJsonValue compares the type as well, so a number 3 would not match; ItemIndex has to be
    // sent as text.
    EXPECT_EQ(sentJson(api.last(QStringLiteral("F001001"))).value(QStringLiteral("id")), QJsonValue(QStringLiteral("3")));
    // Tapping a row opens nothing.
    tapRow(list->TableView, {1, 0});
    settle();
    EXPECT_EQ(o.depth(), 2u);

    // In each pair the first must sort before the second. Runs of digits count as numbers: F3
    // comes before F12 because 3 < 12, although plain text order would put F12 first. Bare numbers
    // come before names that start with a letter.
    const std::vector<std::pair<QString, QString>> order = {{"2", "10"}, {"1", "B1"}, {"10", "B1"}, {"B1", "B2"}, {"02", "10"}, {"F3", "F12"}};
    for (const auto& [a, b] : order) {
        EXPECT_LT(floors::numericCompare(a, b), 0) << a.toStdString() << " < " << b.toStdString();
        // Swapping the arguments must flip the sign, which sorting with this comparison depends
        // on.
        EXPECT_GT(floors::numericCompare(b, a), 0);
    }
    EXPECT_EQ(floors::numericCompare(QStringLiteral("3"), QStringLiteral("3")), 0);
}

TEST_F(FloorTest, ASearchFindingAHundredThousandBuildingsBuildsOnlyTheHeadersOnScreen)
{
    QVariantList buildings;
    for (int i = 0; i < 100000; ++i)
        buildings << QVariantMap{{"build_name", QStringLiteral("楼%1").arg(i)},
                                 {"obj_arr", QVariantList{QVariantMap{{"floor", "2"}, {"faculty_name", QStringLiteral("内科")}}}}};
    api.script(QStringLiteral("F001002"), ok({{"list", buildings}}));
    auto search = std::make_shared<BuildingSearchController>();
    Opened o = open(search);
    search->SearchBar->typeText(QStringLiteral("内科\n"));
    // A hundred thousand buildings take a while to send and read, hence the long limit.
    ASSERT_TRUE(waitUntil([&] { return search->TableView->numberOfSections() == 100000; }, 30000));
    settle();
    auto headers = [&] {
        // Widgets released with deleteLater stay in the tree until this event is delivered, and
        // would otherwise still be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList out;
        // Building headers are told from the row labels by their three leading spaces followed by
        // 楼.
        for (auto* l : findAll<ui::Label>(search->TableView))
            if (l->text().startsWith(QStringLiteral("   楼")))
                out << l->text().trimmed();
        return out;
    };
    // 80 points a building: the screen shows a few, and only they have their headers.
    EXPECT_LE(headers().size(), 10);
    EXPECT_TRUE(headers().contains(QStringLiteral("楼0")));
    // Jumps to the far end without passing the sections between. Headers must be made for the new
    // place and the old ones let go, or 楼0 would still be found.
    search->TableView->scrollToRowAtIndexPath({99999, 0}, false);
    settle();
    EXPECT_LE(headers().size(), 20);
    EXPECT_TRUE(headers().contains(QStringLiteral("楼99999")));
    EXPECT_FALSE(headers().contains(QStringLiteral("楼0")));
}

TEST_F(FloorTest, SearchWithResultsNoneAndFailure)
{
    auto search = std::make_shared<BuildingSearchController>();
    Opened o = open(search);
    EXPECT_EQ(search->title(), QStringLiteral("楼层搜索"));
    EXPECT_EQ(search->SearchBar->placeholder(), QStringLiteral("请输入关键字"));
    // Opening the screen sends nothing; a request needs a submitted keyword.
    EXPECT_EQ(api.count(QStringLiteral("F001002")), 0);

    // The second building has no obj_arr: it still gets a section, with no rows in it.
    api.script(QStringLiteral("F001002"),
               ok({{"list", QVariantList{QVariantMap{{"build_name", QStringLiteral("门诊楼A区")},
                                                     {"obj_arr", QVariantList{QVariantMap{{"floor", "2"}, {"faculty_name", QStringLiteral("心血管内科")}}}}},
                                         QVariantMap{{"build_name", QStringLiteral("住院部1号楼")}}}}}));
    search->SearchBar->typeText(QStringLiteral(" 内科 \n"));
    ASSERT_TRUE(waitUntil([&] { return search->TableView->numberOfSections() == 2; }));
    // The keyword goes out as typed, with the spaces around it kept.
    EXPECT_EQ(sentJson(api.last(QStringLiteral("F001002"))).value(QStringLiteral("faculty_name")), QJsonValue(QStringLiteral(" 内科 ")));
    // A row is the floor, two spaces, then the department.
    EXPECT_EQ(rowTexts(search->TableView), QStringList({QStringLiteral("2  心血管内科")}));
    EXPECT_EQ(search->TableView->numberOfRowsInSection(1), 0);

    api.script(QStringLiteral("F001002"), LoopbackApi::Reply::json({{"R", 500}, {"I", QStringLiteral("系统繁忙")}}));
    // Calls the search handler directly, so the keyword already in the bar is searched again
    // without typing.
    search->searchBarSearchButtonClicked(search->SearchBar);
    // A failed search clears the two buildings found before, so old results are not shown as if
    // they were the answer.
    ASSERT_TRUE(waitUntil([&] { return search->TableView->numberOfSections() == 0; }));

    api.script(QStringLiteral("F001002"), ok({{"list", QVariantList()}}));
    search->searchBarSearchButtonClicked(search->SearchBar);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("F001002")));
    // The table is already empty after the failure, so its section count cannot signal that the
    // reply has been handled.
    settle();
    EXPECT_EQ(search->TableView->numberOfSections(), 0);
}
