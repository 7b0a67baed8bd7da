#include "Tools/OruRefreshTableHeadView.h"
#include "Tools/OruRefreshTableHeaderView.h"
#include "support/Screens.h"

#include "store/UserDefaults.h"
#include "ui/TableView.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <cmath>

using testsupport::settle;
using testsupport::waitUntil;

namespace {

// A list screen's side of both views: counts triggers, says whether it is loading, and keeps
// an update time only when asked to.
struct ListScreen : OruRefreshTableHeaderDelegate, OruRefreshTableHeadeDelegate {
    int triggers = 0;
    bool loading = false;
    std::optional<QDateTime> updated;
    int stateWhenTold = -1;

    void oruRefreshTableHeaderDidTriggerRefresh(OruRefreshTableHeaderView* v) override
    {
        ++triggers;
        stateWhenTold = v->state();
        loading = true;
    }
    bool oruRefreshTableHeaderDataSourceIsLoading(OruRefreshTableHeaderView*) override { return loading; }
    std::optional<QDateTime> oruRefreshTableHeaderDataSourceLastUpdated(OruRefreshTableHeaderView*) override
    {
        return updated;
    }
    void oruRefreshTableHeaderDidTriggerRefresh(OruRefreshTableHeadView* v) override
    {
        ++triggers;
        stateWhenTold = v->state();
        loading = true;
    }
    bool oruRefreshTableHeaderDataSourceIsLoading(OruRefreshTableHeadView*) override { return loading; }
    std::optional<QDateTime> oruRefreshTableHeaderDataSourceLastUpdated(OruRefreshTableHeadView*) override
    {
        return updated;
    }
};

// A 400-point list over 1000 points of rows; the owner forwards every scroll step and release,
// as the list screens do.
template <typename RefreshView>
struct Fixture : ui::ScrollViewDelegate {
    ui::ScrollView list{ui::Rect(0, 0, 320, 400)};
    RefreshView* view;
    ListScreen screen;

    explicit Fixture(bool footer)
    {
        list.setContentSize(ui::Size(320, 1000));
        view = new RefreshView(footer ? ui::Rect(0, 1000, 320, 70) : ui::Rect(0, -60, 320, 60));
        view->setDelegate(&screen);
        list.addSubview(view);
        list.setScrollDelegate(this);
        if (footer)
            list.setContentOffset(ui::Point(0, 600));  // scrolled to its end
        list.show();
    }
    void scrollViewDidScroll(ui::ScrollView* s) override { view->oruRefreshScrollViewDidScroll(s); }
    void scrollViewDidEndDragging(ui::ScrollView* s, bool) override { view->oruRefreshScrollViewDidEndDragging(s); }

    // A finger put on the list: at its foot to push the content up, at its top to pull it down.
    void down(bool pushingUp)
    {
        press = QPointF(160, pushingUp ? 395 : 5);
        start = list.contentOffset().y();
        QTest::mousePress(&list, Qt::LeftButton, Qt::NoModifier, press.toPoint());
    }
    // The finger moved until the content stands at offset y; beyond the ends the content follows
    // at half the finger's speed.
    void moveTo(double y)
    {
        const double lo = list.minOffset().y(), hi = list.maxOffset().y();
        const double want = y > hi ? hi + 2 * (y - hi) : y < lo ? lo - 2 * (lo - y) : y;
        moveFinger(want - start);
    }
    void moveFinger(double up)
    {
        finger = press - QPointF(0, up);
        QMouseEvent move(QEvent::MouseMove, finger, list.mapToGlobal(finger), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&list, &move);
    }
    void lift() { QTest::mouseRelease(&list, Qt::LeftButton, Qt::NoModifier, finger.toPoint()); }
    // A finger pulls the content to the offset and lets go there.
    void pullTo(double y)
    {
        down(y >= list.contentOffset().y());
        moveFinger(y >= start ? 10 : -10);  // past the touch slop: a drag, not a tap
        moveTo(y);
        lift();
    }
    QPointF press, finger;
    double start = 0;
    double bottomInset() const { return list.contentInset().bottom; }
};

// Bottom edge = offset + 400; the content ends at 1000.
double offsetPast(double beyondEnd) { return 1000 + beyondEnd - 400; }

}  // namespace

TEST(RefreshViews, FooterTriggersOnlyWhenLetGoMoreThan70PastTheEnd)
{
    struct Case {
        double beyond;
        bool triggers;
    };
    for (const Case c : {Case{0, false}, Case{69.5, false}, Case{70, false}, Case{70.5, true}, Case{150, true}}) {
        Fixture<OruRefreshTableHeaderView> f(true);
        f.pullTo(offsetPast(c.beyond));
        EXPECT_EQ(f.screen.triggers, c.triggers ? 1 : 0) << c.beyond;
        EXPECT_EQ(f.view->state(), c.triggers ? OruRefreshView::Loading : OruRefreshView::Normal) << c.beyond;
    }
}

TEST(RefreshViews, HeaderTriggersOnlyWhenPulledDownMoreThan30)
{
    for (const auto& [offset, triggers] : std::vector<std::pair<double, bool>>{{0, false}, {-30, false}, {-30.5, true}, {-80, true}}) {
        Fixture<OruRefreshTableHeadView> f(false);
        f.pullTo(offset);
        EXPECT_EQ(f.screen.triggers, triggers ? 1 : 0) << offset;
        EXPECT_EQ(f.view->state(), triggers ? OruRefreshView::Loading : OruRefreshView::Normal) << offset;
    }
}

TEST(RefreshViews, TextsAndLayoutOfBothViews)
{
    OruRefreshTableHeaderView footer(ui::Rect(0, 0, 320, 70));
    OruRefreshTableHeadView header(ui::Rect(0, 0, 320, 60));
    EXPECT_EQ(footer.statusLabel()->text(), "上拉即可更新...");
    EXPECT_EQ(header.statusLabel()->text(), "下拉即可更新...");
    EXPECT_EQ(footer.statusLabel()->frame(), ui::Rect(0, 12, 320, 20));
    EXPECT_EQ(header.lastUpdatedLabel()->frame(), ui::Rect(0, 25, 320, 20));
    EXPECT_EQ(footer.arrowImage()->frame(), ui::Rect(25, 10, 27, 50));
    EXPECT_EQ(header.arrowImage()->frame(), ui::Rect(25, 7, 22, 40));
    EXPECT_FALSE(footer.arrowImage()->image().isNull());
    EXPECT_EQ(footer.backgroundColor(), ui::rgb(239, 239, 239));
    EXPECT_EQ(header.backgroundColor(), QColor(Qt::white));
    EXPECT_FALSE(footer.activityView()->isAnimating());

    footer.show();
    footer.setFrame(ui::Rect(0, 0, 200, 70));  // the lines follow the width
    EXPECT_EQ(footer.lastUpdatedLabel()->frame().width(), 200);

    footer.setState(OruRefreshView::AllLoaded);
    EXPECT_EQ(footer.statusLabel()->text(), "已经加载全部");
    footer.setState(7);  // only stored
    EXPECT_EQ(footer.state(), 7);
    EXPECT_EQ(footer.statusLabel()->text(), "已经加载全部");
}

TEST(RefreshViews, DraggingPastTheEndFlipsTheArrowAndBack)
{
    Fixture<OruRefreshTableHeaderView> f(true);
    f.down(true);
    f.moveTo(offsetPast(70));
    EXPECT_EQ(f.view->state(), OruRefreshView::Normal);
    f.moveTo(offsetPast(71));
    EXPECT_EQ(f.view->state(), OruRefreshView::Pulling);
    EXPECT_EQ(f.view->statusLabel()->text(), "松开即可更新...");
    EXPECT_TRUE(waitUntil([&] { return std::abs(f.view->arrowImage()->rotation() - M_PI) < 1e-9; }, 1000));

    f.moveTo(offsetPast(40));
    EXPECT_EQ(f.view->state(), OruRefreshView::Normal);
    EXPECT_EQ(f.view->statusLabel()->text(), "上拉即可更新...");
    EXPECT_TRUE(waitUntil([&] { return f.view->arrowImage()->rotation() == 0; }, 1000));

    // While the list loads, dragging changes nothing.
    f.screen.loading = true;
    f.moveTo(offsetPast(100));
    EXPECT_EQ(f.view->state(), OruRefreshView::Normal);
    f.lift();
    EXPECT_EQ(f.screen.triggers, 0);
    EXPECT_EQ(f.view->state(), OruRefreshView::Normal);
}

TEST(RefreshViews, LoadingKeepsTheFooterInSightThenFinishingRemovesIt)
{
    Fixture<OruRefreshTableHeaderView> f(true);
    f.pullTo(offsetPast(90));
    ASSERT_EQ(f.screen.triggers, 1);
    EXPECT_EQ(f.screen.stateWhenTold, OruRefreshView::Pulling);  // told before the view shows loading
    EXPECT_EQ(f.view->statusLabel()->text(), "加载中...");
    EXPECT_TRUE(f.view->activityView()->isAnimating());
    EXPECT_TRUE(f.view->arrowImage()->isHidden());
    EXPECT_TRUE(waitUntil([&] { return f.bottomInset() == 70; }, 1000));
    // The list settles with the footer showing below the last row.
    EXPECT_TRUE(waitUntil([&] { return f.list.contentOffset().y() == offsetPast(70); }, 1000));

    f.screen.loading = false;
    f.view->oruRefreshScrollViewDataSourceDidFinishedLoading(&f.list, false);
    EXPECT_EQ(f.view->state(), OruRefreshView::Normal);
    EXPECT_FALSE(f.view->arrowImage()->isHidden());
    EXPECT_EQ(f.view->arrowImage()->rotation(), 0);  // at once, from loading
    EXPECT_FALSE(f.view->activityView()->isAnimating());
    EXPECT_GT(f.bottomInset(), 0);  // still on its way
    EXPECT_TRUE(waitUntil([&] { return f.bottomInset() == 0; }, 1000));
}

TEST(RefreshViews, FinishingWithEverythingLoadedStaysInTheLoadingState)
{
    Fixture<OruRefreshTableHeaderView> f(true);
    f.screen.updated = QDateTime(QDate(2015, 6, 1), QTime(9, 30));
    f.pullTo(offsetPast(90));
    f.screen.loading = false;
    f.view->oruRefreshScrollViewDataSourceDidFinishedLoading(&f.list, true);
    EXPECT_EQ(f.view->state(), OruRefreshView::Loading);
    EXPECT_EQ(f.view->statusLabel()->text(), "加载完毕");
    EXPECT_EQ(f.view->lastUpdatedLabel()->text(), "已经加载全部数据");
    EXPECT_FALSE(f.view->activityView()->isAnimating());
    EXPECT_TRUE(f.view->arrowImage()->isHidden());

    // Every later scroll step keeps the room below the last row.
    settle();
    f.list.setContentInset(ui::EdgeInsets{});
    f.down(false);
    f.moveTo(f.start - 100);
    EXPECT_EQ(f.bottomInset(), 70);
    f.lift();
    EXPECT_EQ(f.screen.triggers, 1);

    // Pulled past the end again with nothing loading: the screen is asked again.
    settle();
    f.pullTo(offsetPast(100));
    EXPECT_EQ(f.screen.triggers, 2);
}

TEST(RefreshViews, LastUpdateLineIsStoredInTheUserDefaults)
{
    const QString key = QStringLiteral("OruRefreshTableView_LastRefresh");
    auto& defaults = store::UserDefaults::standard();
    {
        Fixture<OruRefreshTableHeadView> f(false);  // a delegate without an update time
        f.view->refreshLastUpdatedDate();
        EXPECT_EQ(f.view->lastUpdatedLabel()->text(), "");
        f.pullTo(-50);
        f.view->oruRefreshScrollViewDataSourceDidFinishedLoading(&f.list, true);
        EXPECT_EQ(f.view->lastUpdatedLabel()->text(), "");
        f.view->oruRefreshScrollViewDataSourceDidFinishedLoading(&f.list, false);
        EXPECT_EQ(f.view->lastUpdatedLabel()->text(), "");
        EXPECT_FALSE(defaults.objectForKey(key).isValid());
    }
    Fixture<OruRefreshTableHeaderView> f(true);
    f.screen.updated = QDateTime(QDate(2015, 6, 1), QTime(9, 30));
    f.view->refreshLastUpdatedDate();
    EXPECT_EQ(f.view->lastUpdatedLabel()->text(), "最后更新: 2015/06/01 09:30:00");
    defaults.reload();  // what was written, not what is in memory
    EXPECT_EQ(defaults.stringForKey(key), "最后更新: 2015/06/01 09:30:00");

    // Entering the normal state refreshes it too.
    f.screen.updated = QDateTime(QDate(2016, 12, 31), QTime(23, 59, 58));
    f.view->setState(OruRefreshView::Normal);
    EXPECT_EQ(f.view->lastUpdatedLabel()->text(), "最后更新: 2016/12/31 23:59:58");
}

namespace {

// A table screen as the list screens build it: rows, and the footer moved below the last row.
struct TableFixture : ui::TableViewDataSource, ui::TableViewDelegate {
    ui::TableView table{ui::Rect(0, 0, 320, 400)};
    OruRefreshTableHeaderView* footer;
    ListScreen screen;

    TableFixture()
    {
        table.setDataSource(this);
        table.setDelegate(this);
        table.reloadData();
        footer = new OruRefreshTableHeaderView(ui::Rect(0, table.contentSize().height(), 320, 70));
        screen.updated = QDateTime(QDate(2015, 6, 1), QTime(9, 30));
        footer->setDelegate(&screen);
        footer->refreshLastUpdatedDate();
        table.addSubview(footer);
        table.show();
    }
    int numberOfRowsInSection(ui::TableView*, int) override { return 20; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath ip) override
    {
        auto* c = new ui::TableViewCell();
        c->textLabel()->setText(QString::number(ip.row));
        return c;
    }
    void scrollViewDidScroll(ui::ScrollView* s) override { footer->oruRefreshScrollViewDidScroll(s); }
    void scrollViewDidEndDragging(ui::ScrollView* s, bool) override { footer->oruRefreshScrollViewDidEndDragging(s); }

    void wheelDown(int notches)
    {
        for (int i = 0; i < notches; ++i) {
            QWheelEvent e(QPointF(160, 200), QPointF(160, 200), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&table, &e);
        }
    }
};

}  // namespace

TEST(RefreshViews, MouseWheelPushedPastTheEndLoadsMore)
{
    TableFixture f;
    const double end = f.table.contentSize().height();
    f.table.setContentOffset(ui::Point(0, end - 400));
    f.wheelDown(1);  // 45 points past the end: not far enough
    EXPECT_TRUE(f.table.isDragging());
    EXPECT_EQ(f.footer->state(), OruRefreshView::Normal);
    EXPECT_TRUE(waitUntil([&] { return !f.table.isDragging(); }, 2000));
    EXPECT_EQ(f.screen.triggers, 0);
    EXPECT_TRUE(waitUntil([&] { return f.table.contentOffset().y() == end - 400; }, 1000));

    f.wheelDown(2);  // 90 points past
    EXPECT_EQ(f.footer->state(), OruRefreshView::Pulling);
    EXPECT_TRUE(waitUntil([&] { return f.screen.triggers == 1; }, 2000));
    EXPECT_EQ(f.footer->state(), OruRefreshView::Loading);
    // The footer stays in sight below the last row while the page loads.
    EXPECT_TRUE(waitUntil([&] { return f.table.contentOffset().y() == end + 70 - 400; }, 1000));
    const QRect shown = f.footer->geometry().translated(f.footer->parentWidget()->pos());
    EXPECT_TRUE(f.table.rect().contains(shown)) << shown.y() << " " << shown.height();
    EXPECT_TRUE(f.footer->isVisibleTo(&f.table));
    testsupport::grab(&f.table, QStringLiteral("widgets_footer_loading"));
}

TEST(RefreshViews, MouseDragWithOvershootLoadsMore)
{
    TableFixture f;
    const double end = f.table.contentSize().height();
    f.table.setContentOffset(ui::Point(0, end - 400));
    // The content follows the pointer at half speed beyond its end: 200 points of drag, 100 past.
    QTest::mousePress(&f.table, Qt::LeftButton, Qt::NoModifier, QPoint(160, 350));
    for (int y = 340; y >= 150; y -= 10)
        QTest::mouseMove(&f.table, QPoint(160, y));
    EXPECT_EQ(f.footer->state(), OruRefreshView::Pulling);
    testsupport::settle();  // the arrow's half turn
    testsupport::grab(&f.table, QStringLiteral("widgets_footer_pulling"));
    QTest::mouseRelease(&f.table, Qt::LeftButton, Qt::NoModifier, QPoint(160, 150));
    EXPECT_EQ(f.screen.triggers, 1);
    EXPECT_EQ(f.footer->state(), OruRefreshView::Loading);
}
