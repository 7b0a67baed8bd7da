#include "support/Screens.h"

#include "ui/TableView.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A list screen's table: `rows` rows in each of `sections` sections, cells dequeued by one
// identifier (or made afresh every time, as older screens do), each showing its row.
struct List : ui::TableViewDataSource, ui::TableViewDelegate {
    ui::TableView table{ui::Rect(0, 0, 320, 400)};
    int sections = 1;
    int rows = 1000;
    double rowHeight = 50;
    bool dequeue = true;
    bool titled = false;
    double headerHeight = -1;  // given: each section has a header view of this height
    int made = 0;
    int alive = 0;
    int headersAlive = 0;

    List()
    {
        table.setDataSource(this);
        table.setDelegate(this);
    }
    int numberOfSectionsInTableView(ui::TableView*) override { return sections; }
    int numberOfRowsInSection(ui::TableView*, int) override { return rows; }
    QString titleForHeaderInSection(ui::TableView*, int section) override
    {
        return titled ? QStringLiteral("第%1组").arg(section + 1) : QString();
    }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return rowHeight; }
    double heightForHeaderInSection(ui::TableView*, int) override { return headerHeight; }
    ui::View* viewForHeaderInSection(ui::TableView*, int section) override
    {
        if (headerHeight < 0)
            return nullptr;
        auto* header = new ui::Label(ui::Rect(0, 0, 320, headerHeight));
        header->setText(QStringLiteral("楼%1").arg(section));
        ++headersAlive;
        QObject::connect(header, &QObject::destroyed, [this] { --headersAlive; });
        return header;
    }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* t, ui::IndexPath ip) override
    {
        const QString id = QStringLiteral("Row");
        auto* cell = dequeue ? t->dequeueReusableCellWithIdentifier(id) : nullptr;
        if (!cell) {
            cell = new ui::TableViewCell(ui::CellStyle::Default, id);
            ++made;
            ++alive;
            QObject::connect(cell, &QObject::destroyed, [this] { --alive; });
        }
        cell->textLabel()->setText(text(ip));
        return cell;
    }
    static QString text(ui::IndexPath ip) { return QStringLiteral("%1-%2").arg(ip.section).arg(ip.row); }

    // Cells that show a row now.
    std::vector<ui::TableViewCell*> shownCells() const
    {
        std::vector<ui::TableViewCell*> out;
        for (auto* c : table.contentView()->findChildren<ui::TableViewCell*>(Qt::FindDirectChildrenOnly))
            if (!c->isHidden())
                out.push_back(c);
        return out;
    }
    // Every shown cell sits on its row and shows that row.
    void expectCellsMatchRows() const
    {
        for (auto* c : shownCells()) {
            const auto ip = table.indexPathForCell(c);
            ASSERT_TRUE(ip);
            EXPECT_EQ(c->textLabel()->text(), text(*ip));
            EXPECT_EQ(c->frame(), table.rectForRowAtIndexPath(*ip));
        }
    }
    void scrollStepwiseTo(double y)
    {
        const double from = table.contentOffset().y(), step = y > from ? 17 : -17;
        for (double at = from; step > 0 ? at < y : at > y; at += step)
            table.setContentOffset(ui::Point(0, at));
        table.setContentOffset(ui::Point(0, y));
    }
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

}  // namespace

TEST(TableView, BuildsOnlyTheRowsOnScreenAndReusesThemWhileScrolling)
{
    List l;
    l.rows = 10000;
    l.table.reloadData();
    EXPECT_EQ(l.table.numberOfRowsInSection(0), 10000);
    EXPECT_EQ(l.table.contentSize().height(), 10000 * 50);
    // 400 points of 50-point rows, and a row's margin above and below.
    const int onScreen = int(l.shownCells().size());
    EXPECT_GE(onScreen, 8);
    EXPECT_LE(onScreen, 10);
    EXPECT_EQ(l.made, onScreen);
    EXPECT_NE(l.table.cellForRowAtIndexPath({0, 0}), nullptr);
    EXPECT_EQ(l.table.cellForRowAtIndexPath({0, 20}), nullptr);
    EXPECT_EQ(l.table.visibleCells().size(), 8u);
    l.expectCellsMatchRows();

    l.scrollStepwiseTo(3000);
    EXPECT_EQ(l.table.cellForRowAtIndexPath({0, 0}), nullptr);
    ASSERT_NE(l.table.cellForRowAtIndexPath({0, 60}), nullptr);
    EXPECT_EQ(l.table.indexPathForRowAtPoint(ui::Point(10, 3010))->row, 60);
    l.expectCellsMatchRows();
    // Scrolling made at most a cell or two beyond the first screenful: the rest were reused.
    EXPECT_LE(l.made, onScreen + 2);
    EXPECT_LE(int(l.table.contentView()->findChildren<ui::TableViewCell*>().size()), onScreen + 4);

    l.table.scrollToRowAtIndexPath({0, 9999}, false);
    ASSERT_NE(l.table.cellForRowAtIndexPath({0, 9999}), nullptr);
    l.expectCellsMatchRows();
    EXPECT_LE(l.made, onScreen + 2);
}

TEST(TableView, SelectionSurvivesScrolling)
{
    List l;
    l.table.reloadData();
    l.table.show();
    tapRow(&l.table, {0, 2});
    ASSERT_TRUE(l.table.cellForRowAtIndexPath({0, 2})->isSelected());

    l.scrollStepwiseTo(2000);
    EXPECT_EQ(l.table.cellForRowAtIndexPath({0, 2}), nullptr);
    for (auto* c : l.shownCells())
        EXPECT_FALSE(c->isSelected()) << c->textLabel()->text().toStdString();  // a reused cell forgets
    EXPECT_EQ(l.table.indexPathForSelectedRow(), (ui::IndexPath{0, 2}));

    l.scrollStepwiseTo(0);
    for (auto* c : l.shownCells())
        EXPECT_EQ(c->isSelected(), c == l.table.cellForRowAtIndexPath({0, 2})) << c->textLabel()->text().toStdString();

    // A row further down, scrolled to and tapped, takes the selection from the row left behind.
    tapRow(&l.table, {0, 500});
    EXPECT_EQ(l.table.indexPathForSelectedRow(), (ui::IndexPath{0, 500}));
    EXPECT_TRUE(l.table.cellForRowAtIndexPath({0, 500})->isSelected());
    l.table.scrollToRowAtIndexPath({0, 2}, false);
    EXPECT_FALSE(l.table.cellForRowAtIndexPath({0, 2})->isSelected());
    l.table.scrollToRowAtIndexPath({0, 500}, false);
    EXPECT_TRUE(l.table.cellForRowAtIndexPath({0, 500})->isSelected());
}

TEST(TableView, ReloadWithFewerRowsShowsThemAndKeepsOnlyWhatIsNeeded)
{
    List l;
    l.table.reloadData();
    l.scrollStepwiseTo(40000);
    l.rows = 3;
    l.table.reloadData();
    // The list ends at the bottom edge instead of far below it.
    EXPECT_EQ(l.table.contentOffset().y(), 0);
    EXPECT_EQ(l.table.contentSize().height(), 150);
    EXPECT_EQ(l.shownCells().size(), 3u);
    l.expectCellsMatchRows();
    l.flushDeletes();
    // The rest of the earlier screenful is let go, but for a few kept for reuse.
    EXPECT_LE(l.alive, 2 * 3 + 2);

    l.rows = 0;
    l.table.reloadData();
    EXPECT_TRUE(l.shownCells().empty());
    EXPECT_EQ(l.table.numberOfRowsInSection(0), 0);
}

TEST(TableView, SectionsWithTitledHeaders)
{
    List l;
    l.sections = 3;
    l.rows = 4;
    l.titled = true;
    l.table.reloadData();
    // Each section: a 22-point title, then four 50-point rows.
    EXPECT_EQ(l.table.contentSize().height(), 3 * (22 + 4 * 50));
    EXPECT_EQ(l.table.rectForRowAtIndexPath({1, 0}), ui::Rect(0, 222 + 22, 320, 50));
    auto* title = qobject_cast<ui::Label*>(l.table.headerViewForSection(2));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("  第3组"));
    EXPECT_EQ(title->frame().y(), 444);
    // A point on a title is no row; a point on a row is that row.
    EXPECT_FALSE(l.table.indexPathForRowAtPoint(ui::Point(5, 230)));
    EXPECT_EQ(l.table.indexPathForRowAtPoint(ui::Point(5, 300)), (ui::IndexPath{1, 1}));

    l.table.scrollToRowAtIndexPath({2, 3}, false);
    ASSERT_NE(l.table.cellForRowAtIndexPath({2, 3}), nullptr);
    EXPECT_EQ(l.table.cellForRowAtIndexPath({0, 0}), nullptr);
    l.expectCellsMatchRows();
}

TEST(TableView, HeadersOfAGivenHeightAreBuiltOnlyNearTheScreen)
{
    List l;
    l.sections = 100000;
    l.rows = 1;
    l.headerHeight = 25;
    l.table.reloadData();
    l.flushDeletes();
    // 75 points a section; a screen of 400 (and the margin) holds a few of them.
    EXPECT_EQ(l.table.contentSize().height(), 100000 * 75);
    EXPECT_GT(l.headersAlive, 0);
    EXPECT_LE(l.headersAlive, 10);

    l.table.scrollToRowAtIndexPath({50000, 0}, false);
    l.scrollStepwiseTo(l.table.contentOffset().y() - 200);
    l.flushDeletes();
    EXPECT_LE(l.headersAlive, 20);
    auto* header = qobject_cast<ui::Label*>(l.table.headerViewForSection(49999));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), QStringLiteral("楼49999"));
    EXPECT_EQ(header->frame(), ui::Rect(0, 49999 * 75, 320, 25));
    EXPECT_FALSE(header->isHidden());
    l.expectCellsMatchRows();

    // Asked for, a header far off the screen is made too.
    auto* last = qobject_cast<ui::Label*>(l.table.headerViewForSection(99999));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->frame().y(), 99999 * 75);
}

// A delegate that holds its rows' heights (measured elsewhere) hands them over at once: no row is
// asked on reload. Heights that do not match the rows are not taken: each row is asked.
TEST(TableView, HeightsHandedOverAtOnceAskNoRow)
{
    struct Measured : List {
        std::vector<double> heights;
        int asked = 0;
        double heightForRowAtIndexPath(ui::TableView* t, ui::IndexPath ip) override
        {
            ++asked;
            return List::heightForRowAtIndexPath(t, ip);
        }
        std::vector<double> heightsForRowsInSection(ui::TableView*, int) override { return heights; }
    } l;
    l.rows = 100000;
    for (int i = 0; i < l.rows; ++i)
        l.heights.push_back(i % 2 ? 30 : 70);
    l.heights[5] = -1;  // not answered: the table's own default
    l.table.reloadData();
    EXPECT_EQ(l.asked, 0);
    EXPECT_EQ(l.table.rectForRowAtIndexPath({0, 1}), ui::Rect(0, 70, 320, 30));
    EXPECT_EQ(l.table.rectForRowAtIndexPath({0, 5}).height(), l.table.rowHeight());
    EXPECT_EQ(l.table.contentSize().height(), 50000 * 100 - 30 + l.table.rowHeight());
    l.table.scrollToRowAtIndexPath({0, 99999}, false);
    ASSERT_NE(l.table.cellForRowAtIndexPath({0, 99999}), nullptr);
    l.expectCellsMatchRows();

    l.heights.pop_back();
    l.table.reloadData();
    EXPECT_EQ(l.asked, 100000);
    EXPECT_EQ(l.table.contentSize().height(), 100000 * 50);
}

TEST(TableView, CellsMadeAfreshEveryTimeAreDeletedWhenReplaced)
{
    List l;
    l.dequeue = false;
    l.table.reloadData();
    const int onScreen = l.alive;
    for (int i = 0; i < 5; ++i)
        l.table.reloadData();
    l.scrollStepwiseTo(5000);
    l.scrollStepwiseTo(0);
    l.flushDeletes();
    EXPECT_GT(l.made, 6 * onScreen);
    EXPECT_EQ(l.alive, int(l.shownCells().size()));
    l.expectCellsMatchRows();
}

TEST(TableView, TheTouchedPictureShowsOverTheNormalOne)
{
    // The row pictures of the booking lists: a normal and a touched background.
    ui::TableViewCell cell;
    cell.setFrame(ui::Rect(0, 0, 320, 50));
    auto* normal = new ui::View(ui::Rect(0, 0, 320, 50));
    normal->setBackgroundColor(QColor(255, 255, 255));
    cell.setBackgroundView(normal);
    auto* touched = new ui::View(ui::Rect(0, 0, 320, 50));
    touched->setBackgroundColor(QColor(30, 120, 200));
    cell.setSelectedBackgroundView(touched);
    auto colourAt = [&] { return cell.grab().toImage().pixelColor(300, 25); };

    EXPECT_EQ(colourAt(), QColor(255, 255, 255));
    cell.setSelected(true);
    EXPECT_EQ(colourAt(), QColor(30, 120, 200));
    // Deselected with animation, the touched picture fades away.
    cell.setSelected(false, true);
    EXPECT_TRUE(waitUntil([&] { return touched->isHidden(); }, 2000));
    EXPECT_EQ(colourAt(), QColor(255, 255, 255));
    cell.setSelected(true);
    EXPECT_EQ(colourAt(), QColor(30, 120, 200));
}

namespace {

// Rows of texts that a test adds to, each cell showing its row's text; counts the heights asked.
struct Texts : ui::TableViewDataSource, ui::TableViewDelegate {
    ui::TableView table{ui::Rect(0, 0, 320, 400)};
    QStringList texts;
    int heightsAsked = 0;
    int made = 0;

    Texts()
    {
        table.setDataSource(this);
        table.setDelegate(this);
    }
    int numberOfRowsInSection(ui::TableView*, int) override { return int(texts.size()); }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override
    {
        ++heightsAsked;
        return 50;
    }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* t, ui::IndexPath ip) override
    {
        auto* cell = t->dequeueReusableCellWithIdentifier(QStringLiteral("Row"));
        if (!cell) {
            cell = new ui::TableViewCell(ui::CellStyle::Default, QStringLiteral("Row"));
            ++made;
        }
        cell->textLabel()->setText(texts.at(ip.row));
        return cell;
    }
    void expectCellsShowTheirRows() const
    {
        for (auto* c : table.visibleCells()) {
            const auto ip = table.indexPathForCell(c);
            ASSERT_TRUE(ip);
            EXPECT_EQ(c->textLabel()->text(), texts.at(ip->row));
            EXPECT_EQ(c->frame(), table.rectForRowAtIndexPath(*ip));
        }
    }
};

}  // namespace

TEST(TableView, InsertedRowsAreAskedAloneAndTheCellsOnScreenStay)
{
    Texts l;
    for (int i = 0; i < 1000; ++i)
        l.texts << QStringLiteral("第%1行").arg(i);
    l.table.reloadData();
    l.table.show();
    tapRow(&l.table, {0, 3});
    ui::TableViewCell* fourth = l.table.cellForRowAtIndexPath({0, 3});
    const int madeBefore = l.made;
    l.heightsAsked = 0;

    // A page appended below: only its rows are measured, nothing on screen is made again.
    QStringList page;
    std::vector<ui::IndexPath> at;
    for (int i = 1000; i < 1050; ++i) {
        page << QStringLiteral("第%1行").arg(i);
        at.push_back({0, i});
    }
    l.texts += page;
    l.table.insertRowsAtIndexPaths(at);
    EXPECT_EQ(l.heightsAsked, 50);
    EXPECT_EQ(l.made, madeBefore);
    EXPECT_EQ(l.table.numberOfRowsInSection(0), 1050);
    EXPECT_EQ(l.table.contentSize().height(), 1050 * 50);
    EXPECT_EQ(l.table.cellForRowAtIndexPath({0, 3}), fourth);
    l.expectCellsShowTheirRows();

    // Rows above those on screen push them (and the selection) down with their texts.
    l.texts.insert(1, QStringLiteral("新甲"));
    l.texts.insert(2, QStringLiteral("新乙"));
    l.table.insertRowsAtIndexPaths({{0, 2}, {0, 1}});
    EXPECT_EQ(l.table.cellForRowAtIndexPath({0, 5}), fourth);
    EXPECT_EQ(l.table.indexPathForSelectedRow(), (ui::IndexPath{0, 5}));
    EXPECT_EQ(fourth->frame(), l.table.rectForRowAtIndexPath({0, 5}));
    l.table.setContentOffset(ui::Point(0, 0));
    l.expectCellsShowTheirRows();
    EXPECT_EQ(l.table.cellForRowAtIndexPath({0, 1})->textLabel()->text(), QStringLiteral("新甲"));

    // A data source that says less than it holds is read again whole.
    l.texts << QStringLiteral("甲") << QStringLiteral("乙");
    l.table.insertRowsAtIndexPaths({{0, int(l.texts.size()) - 1}});
    EXPECT_EQ(l.table.numberOfRowsInSection(0), l.texts.size());
}
