/*
 * Drives the banner strip through timer steps, drags and refills, and checks where it comes to
 * rest. The list of pictures is wrapped with a copy at either end, so moving past an end lands on
 * a copy and then jumps to the real picture. Most tests use a small harness that fills the strip,
 * steps it without waiting for the timer, and reads its position from the scroll offset. Caption,
 * dots and delegate reports are checked against that position. The last test fills a strip by
 * hand, with pictures that have to be loaded from an address.
 */
#include "Tools/KelTopic.h"
#include "support/Screens.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

struct PageLog : KelTopicDelegate {
    // Pairs of page index, counted from 0, and number of pages, in the order they were reported.
    std::vector<std::pair<int, unsigned>> pages;
    void currentPage(int page, unsigned total) override { pages.emplace_back(page, total); }
    void didClick(const QVariantMap&) override {}
};

// The picture travels inside the item itself and isLoc is true, so these tests need neither a file
// nor a server.
QVariantMap localItem(const QString& title, QColor colour = Qt::red)
{
    QImage img(64, 28, QImage::Format_ARGB32);
    img.fill(colour);
    return {{"pic", QVariant::fromValue(ui::Image(img))}, {"title", title}, {"isLoc", true}};
}

// Titles count from 1, so the picture at position p of the strip is 图p; the caption checks rely on
// this.
QVariantList items(int n)
{
    QVariantList out;
    for (int i = 0; i < n; ++i)
        out << localItem(QStringLiteral("图%1").arg(i + 1));
    return out;
}

// The home screen's way: a container, the banner at its top, filled once.
struct Banner {
    // Declared before the container, and so destroyed after it: the strip keeps a pointer to this
    // log as its delegate until it goes.
    PageLog log;
    ui::View container{ui::Rect(0, 0, 320, 300)};
    // Nothing here deletes the strip; it belongs to the container once it has been added.
    KelTopic* topic = new KelTopic(ui::Rect(0, 0, 320, 140));

    // upDate comes after all the settings because it builds the strip from them. A type or
    // delegate set later would miss the first build and the first page report.
    explicit Banner(int n, qint64 type = 0)
    {
        container.addSubview(topic);
        topic->setPics(items(n));
        topic->setTotalNum(n);
        topic->setRect(ui::Rect(0, 0, 320, 140));
        topic->setScrollView(&container);
        topic->setType(type);
        topic->setKeldelegate(&log);
        topic->upDate();
        container.show();
    }
    // The division drops the fraction, so offsets from 320 to just under 640 all count as position
    // 1. A strip at rest gives an exact multiple of 320.
    int position() const { return int(topic->contentOffset().x() / 320); }
    // The timer may be missing altogether or be there but stopped; both count as not running.
    bool timerRunning() const { return topic->scrollTimer() && topic->scrollTimer()->isValid(); }
    QString caption() const { return topic->titleLabel() ? topic->titleLabel()->text() : QString(); }
    // One timer step, then the animated move to its end.
    void tick()
    {
        // Calls the step directly, so a case does not have to wait for the timer's interval.
        // Settling lets the jump from a copy to the real picture happen before anything is read.
        topic->scrollTopic();
        testsupport::settle();
    }
    // A finger drawn across the strip by dx (rightwards for a positive dx), then lifted.
    void drag(double dx)
    {
        // Starting 5 from the edge opposite to the movement keeps a drag of 310 inside the strip:
        // it runs from 5 to 315, or from 315 to 5.
        const QPointF from(dx > 0 ? 5 : 315, 70);
        testsupport::drag(topic, from, from + QPointF(dx, 0));
        testsupport::settle();
    }
    // A finger put on the strip and moved, still down.
    void hold()
    {
        // Remembered so that the destructor can lift the finger again.
        held = topic;
        QTest::mousePress(topic, Qt::LeftButton, Qt::NoModifier, QPoint(200, 70));
        // A move event carries no button of its own; the pressed left button goes into the set of
        // held buttons, which makes this a drag and not a hover.
        QMouseEvent move(QEvent::MouseMove, QPointF(150, 70), topic->mapToGlobal(QPointF(150, 70)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(topic, &move);
    }
    ~Banner()
    {
        // The destructor body runs before the members are destroyed, so the release still reaches
        // the strip and no press is left open for the next case.
        if (held)
            QTest::mouseRelease(held, Qt::LeftButton, Qt::NoModifier, QPoint(150, 70));
    }
    // Null unless hold was called, and it turns null by itself if the strip is deleted first.
    QPointer<QWidget> held;
};

}  // namespace

// Positions of the strip: 0 the copy of the last picture, 1 … n the pictures, n + 1 the copy
// of the first.
TEST(Banner, WrapPositionsAndTimerRules)
{
    // The last three fields are what is expected after act: the strip's position, whether the
    // timer runs, and the selected dot, which counts from 0 and so is one less than the position
    // of a real picture.
    struct Case {
        const char* what;
        int pictures;
        std::function<void(Banner&)> act;
        int position;
        bool timer;
        int dot;
    };
    // With three pictures, an advance from 3 reaches 4, the copy of the first, and rests at 1. A
    // drag back from 1 reaches 0, the copy of the last, and rests at 3. With a single picture,
    // positions 0 and 2 are both copies of it, so it comes to rest at 1 whatever the movement.
    const std::vector<Case> cases = {
        {"filled with three", 3, [](Banner&) {}, 1, true, 0},
        {"one advance", 3, [](Banner& b) { b.tick(); }, 2, true, 1},
        {"two advances", 3, [](Banner& b) { b.tick(); b.tick(); }, 3, true, 2},
        {"third advance lands on the copy and jumps to the first", 3,
         [](Banner& b) { b.tick(); b.tick(); b.tick(); }, 1, true, 0},
        {"back from the first reaches the copy of the last and jumps to it", 3, [](Banner& b) { b.drag(310); }, 3,
         true, 2},
        {"forward from the last reaches the copy of the first", 3,
         [](Banner& b) { b.drag(-310); b.drag(-310); b.drag(-310); }, 1, true, 0},
        {"a drag stops the timer until it ends", 3, [](Banner& b) { b.hold(); }, 1, false, 0},
        {"one picture starts no timer", 1, [](Banner&) {}, 1, false, 0},
        {"one picture: a drag starts one", 1, [](Banner& b) { b.drag(-40); }, 1, true, 0},
        {"one picture keeps showing itself", 1, [](Banner& b) { b.drag(-40); b.tick(); b.tick(); }, 1, true, 0},
        {"no pictures: nothing, no timer", 0, [](Banner&) {}, 0, false, 0},
        {"no pictures: a drag starts no timer", 0, [](Banner& b) { b.drag(-40); }, 0, false, 0},
        {"released timer", 3, [](Banner& b) { b.topic->releaseTimer(); }, 1, false, 0},
    };
    for (const auto& c : cases) {
        // A new strip for each case, so no position or timer is carried over.
        Banner b(c.pictures);
        c.act(b);
        EXPECT_EQ(b.position(), c.position) << c.what;
        EXPECT_EQ(b.timerRunning(), c.timer) << c.what;
        // The expected number is worked out from the position: for three pictures, position 3
        // gives 2 % 3 + 1 = 3 and position 1 gives 0 % 3 + 1 = 1. An empty strip has no picture to
        // name, so dots and caption are left out.
        if (c.pictures > 0) {
            EXPECT_EQ(b.topic->pageControl()->currentPage(), c.dot) << c.what;
            // At rest the caption names the picture on screen.
            EXPECT_EQ(b.caption(), QStringLiteral("   图%1").arg(c.position == 0 ? c.pictures : (c.position - 1) % c.pictures + 1))
                << c.what;
        }
    }
}

TEST(Banner, TimerRunsEveryFiveSecondsAndTellsTheDelegate)
{
    Banner b(3);
    ASSERT_TRUE(b.timerRunning());
    EXPECT_DOUBLE_EQ(b.topic->scrollTimer()->interval(), 5.0);
    // Has to be fatal, since back() on an empty list is undefined.
    ASSERT_FALSE(b.log.pages.empty());
    EXPECT_EQ(b.log.pages.back(), std::make_pair(0, 3u));
    // Firing by hand runs the timer's own action at once instead of after five seconds. The strip
    // then moves to position 2, which is reported as page 1.
    b.topic->scrollTimer()->fire();
    EXPECT_TRUE(waitUntil([&] { return b.position() == 2 && b.log.pages.back() == std::make_pair(1, 3u); }));
}

TEST(Banner, TimerStepsNeverRunPastTheWrappedList)
{
    // Steps faster than the moves they start: nothing re-derives the next position in between.
    Banner b(3);
    // Twelve steps would go round three pictures four times. The next position must stay within 1
    // to 4, where 4 is the copy of the first, and the caption check would catch an index that
    // finds no title.
    for (int i = 0; i < 12; ++i) {
        b.topic->scrollTopic();
        EXPECT_GE(b.topic->nextPosition(), 1);
        EXPECT_LE(b.topic->nextPosition(), 4);
        EXPECT_TRUE(b.caption().startsWith("   图")) << b.caption().toStdString();
    }
}

TEST(Banner, CaptionAndDotsByType)
{
    struct Case {
        qint64 type;
        bool caption, dots;
        double dotsX;
    };
    // Dots 48 wide sit centred at (320 - 48) / 2 = 136 when there is no caption. Beside a caption
    // they start at 254 and end at 302, near the right edge. Types 3 and -1 show neither.
    for (const Case c : {Case{0, true, true, 254}, Case{1, false, true, 136}, Case{2, true, true, 254},
                         Case{3, false, false, 0}, Case{-1, false, false, 0}}) {
        Banner b(3, c.type);
        EXPECT_EQ(testsupport::findAll<ui::Label>(&b.container).size(), c.caption ? 1u : 0u) << c.type;
        const auto dots = testsupport::findAll<ui::PageControl>(&b.container);
        // Fatal on a wrong count, because dots[0] is read next.
        ASSERT_EQ(dots.size(), c.dots ? 1u : 0u) << c.type;
        if (c.dots) {
            EXPECT_EQ(dots[0]->frame(), ui::Rect(c.dotsX, 140 - 21, 48, 16)) << c.type;
            EXPECT_EQ(dots[0]->numberOfPages(), 3);
        }
        if (c.caption) {
            // 114 + 26 = 140, so the caption ends exactly at the strip's lower edge.
            EXPECT_EQ(b.topic->titleLabel()->frame(), ui::Rect(0, 114, 320, 26));
            EXPECT_EQ(b.caption(), "   图1");
        }
    }
}

TEST(Banner, DecorationsAreBuiltOnceNotOnEveryRedraw)
{
    // Type 2 has both a caption and dots, so a duplicate of either would show.
    Banner b(3, 2);
    // repaint draws at once, while update only queues a redraw, which processEvents then carries
    // out. Both ways of redrawing are covered.
    b.topic->repaint();
    b.topic->update();
    QCoreApplication::processEvents();
    b.topic->upDate();  // a second fill replaces, never adds
    EXPECT_EQ(testsupport::findAll<ui::Label>(&b.container).size(), 1u);
    EXPECT_EQ(testsupport::findAll<ui::PageControl>(&b.container).size(), 1u);
    // The list read back is already wrapped, 3 + 2 = 5. Wrapping it a second time would give 7.
    EXPECT_EQ(b.topic->pics().size(), 5);  // still three pictures and their two copies
    EXPECT_EQ(b.topic->pictureViews().size(), 5u);
}

TEST(Banner, RemotePicturesShowTheirPlaceholderUntilLoaded)
{
    QTemporaryDir dir;
    QImage blue(40, 20, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    const QString file = dir.filePath("pic.png");
    ASSERT_TRUE(blue.save(file));
    QImage grey(40, 20, QImage::Format_ARGB32);
    grey.fill(Qt::gray);
    const QVariant placeholder = QVariant::fromValue(ui::Image(grey));

    ui::View container(ui::Rect(0, 0, 320, 200));
    auto* topic = new KelTopic(ui::Rect(0, 0, 320, 140));
    container.addSubview(topic);
    // One address leads to a real file and the other to a port where no picture is to be had.
    // isLoc is given once as false and once as 0, and both must count as not local.
    topic->setPics({QVariantMap{{"pic", QUrl::fromLocalFile(file).toString()}, {"title", "a"}, {"isLoc", false},
                                {"placeholderImage", placeholder}},
                    QVariantMap{{"pic", "http://127.0.0.1:9/none.png"}, {"title", "b"}, {"isLoc", 0},
                                {"placeholderImage", placeholder}}});
    topic->setTotalNum(2);
    topic->setRect(ui::Rect(5, 5, 310, 130));
    topic->setScrollView(&container);
    topic->upDate();
    const auto& views = topic->pictureViews();
    ASSERT_EQ(views.size(), 4u);
    // Each view is shifted by the strip's width of 320, not by the rectangle's 310, and then inset
    // by 5: 320 + 5 = 325. Index 0 is the copy of the last picture, so views[1] holds the first.
    EXPECT_EQ(views[1]->frame(), ui::Rect(325, 5, 310, 130));
    EXPECT_TRUE(waitUntil([&] { return views[1]->image().qimage().pixelColor(0, 0) == QColor(Qt::blue); }));
    // Joining the wait for the same address shows when the load has failed. Without it, the grey
    // checked below could simply mean that the load was still under way.
    bool failed = false;  // the cache answers every waiter of a URL at once
    ui::ImageCache::load(QUrl("http://127.0.0.1:9/none.png"), [&](const ui::Image& img) { failed = img.isNull(); });
    EXPECT_TRUE(waitUntil([&] { return failed; }));
    EXPECT_EQ(views[2]->image().qimage().pixelColor(0, 0), QColor(Qt::gray));  // could not load
    // Stops any automatic advance before the container goes out of scope.
    topic->releaseTimer();
}
