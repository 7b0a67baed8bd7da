/*
 * Checks image scaling, rotation and fetching by looking at pixels, then tries a zoom view, an
 * alert and a HUD. The source images are built in memory with known colours at known places, so a
 * wrong direction shows as well as a wrong size. Fetching gives a null image on the main thread,
 * so a helper runs it on a worker. The zoom test depends on its order: it first shows that nothing
 * happens without a maximum scale, then sets one and taps again.
 */
#include "Tools/ImageScale.h"
#include "Tools/MRZoomScrollView.h"
#include "Tools/QevAlertView.h"
#include "Tools/QevProcessHUD.h"
#include "support/Screens.h"

#include <QImage>
#include <QTest>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

// 100 × 50, white, with a red pixel at the top-left corner and a blue one at the top-right.
ui::Image marked()
{
    // Two different marks are needed: one corner alone could not tell a turn from a mirror image.
    QImage img(100, 50, QImage::Format_ARGB32);
    img.fill(Qt::white);
    img.setPixelColor(0, 0, Qt::red);
    img.setPixelColor(99, 0, Qt::blue);
    return ui::Image(img, 2.0);
}

// Scans row by row for the first exact match. (-1, -1) means the colour is absent and equals none
// of the expected corners.
QPoint find(const QImage& img, const QColor& c)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c)
                return QPoint(x, y);
    return QPoint(-1, -1);
}

// Blocks until the worker is done. The thread uses the promise and the url by reference, so it
// must be joined before this function returns.
ui::Image fetchOnBackgroundThread(const QString& url)
{
    std::promise<ui::Image> result;
    std::thread worker([&] { result.set_value(imageWithURL(url)); });
    worker.join();
    return result.get_future().get();
}

}  // namespace

TEST(ImageScale, ScaledCopiesHaveTheAskedPixelSizeAtScaleOne)
{
    QImage halves(10, 10, QImage::Format_ARGB32);
    halves.fill(Qt::red);
    for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 10; ++x)
            halves.setPixelColor(x, y, Qt::blue);
    const ui::Image img(halves, 2.0);

    struct Case {
        const char* what;
        ui::Image result;
        QSize pixels;
    };
    // Only the last helper doubles what it is asked for: 40 × 30 becomes 80 × 60 pixels. The
    // source's scale of 2 has no part in the other two sizes.
    const Case cases[] = {
        {"to size", imageScaledToSize(img, ui::Size(40, 30)), QSize(40, 30)},
        {"mini size", imageScaledMiniSize(img, ui::Size(40, 30)), QSize(40, 30)},
        {"double size", imageScaledSize(img, ui::Size(40, 30)), QSize(80, 60)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result.qimage().size(), c.pixels) << c.what;
        EXPECT_DOUBLE_EQ(c.result.scale(), 1.0) << c.what;
        // Stretched to fill: the left half red, the right half blue.
        EXPECT_EQ(c.result.qimage().pixelColor(2, c.pixels.height() / 2), QColor(Qt::red)) << c.what;
        // Both samples sit near the outer edges, away from the middle, where stretching may blend
        // red into blue.
        EXPECT_EQ(c.result.qimage().pixelColor(c.pixels.width() - 3, 2), QColor(Qt::blue)) << c.what;
    }
    EXPECT_TRUE(imageScaledToSize(img, ui::Size(0, 30)).isNull());
}

TEST(ImageScale, RotationsByOrientation)
{
    struct Case {
        int type;
        QSize size;
        QPoint red, blue;  // where the top-left and top-right corners land
    };
    // Types 0 to 3 are plain turns and 4 to 7 include a mirroring. For type 3, a clockwise quarter
    // turn, the left corner (0, 0) lands on (49, 0) and the right one (99, 0) on (49, 99). Types
    // 2, 3, 6 and 7 swap width and height.
    const Case cases[] = {
        {0, {100, 50}, {0, 0}, {99, 0}},  {1, {100, 50}, {99, 49}, {0, 49}}, {2, {50, 100}, {0, 99}, {0, 0}},
        {3, {50, 100}, {49, 0}, {49, 99}}, {4, {100, 50}, {99, 0}, {0, 0}},  {5, {100, 50}, {0, 49}, {99, 49}},
        {6, {50, 100}, {49, 99}, {49, 0}}, {7, {50, 100}, {0, 0}, {0, 99}},
    };
    for (const auto& c : cases) {
        const ui::Image r = rotateImage(marked(), c.type);
        EXPECT_EQ(r.qimage().size(), c.size) << c.type;
        EXPECT_DOUBLE_EQ(r.scale(), 1.0);
        EXPECT_EQ(find(r.qimage(), Qt::red), c.red) << c.type;
        EXPECT_EQ(find(r.qimage(), Qt::blue), c.blue) << c.type;
    }
    // No such orientation: no picture, and the process goes on.
    EXPECT_TRUE(rotateImage(marked(), 8).isNull());
    EXPECT_TRUE(rotateImage(marked(), -1).isNull());
}

TEST(ImageScale, ImageWithURLFetchesOffTheMainThreadOnly)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("p.png"), text = dir.filePath("t.png");
    ASSERT_TRUE(marked().qimage().save(png));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    const QString url = QUrl::fromLocalFile(png).toString();

    // The same url succeeds on the worker just below, so the null image here comes from the thread
    // and not from the file.
    EXPECT_TRUE(imageWithURL(url).isNull());  // refused on the main thread
    const ui::Image got = fetchOnBackgroundThread(url);
    EXPECT_EQ(got.qimage().size(), QSize(100, 50));
    // The name ends in .png but the content is no picture. This and a failed http fetch both end
    // as a null image, so a caller has one result to test for.
    EXPECT_TRUE(fetchOnBackgroundThread(QUrl::fromLocalFile(text).toString()).isNull());
    EXPECT_TRUE(fetchOnBackgroundThread(QStringLiteral("http://127.0.0.1:9/p.png")).isNull());
}

TEST(MinorWidgets, ZoomViewZoomsAboutTheDoubleTap)
{
    testsupport::showScreen(std::make_shared<ui::ViewController>());
    MRZoomScrollView zoom(ui::Rect(5, 5, 10, 10));
    // The frame passed in is not kept: the view takes the window's size instead.
    EXPECT_EQ(zoom.frame(), ui::Rect(0, 0, 320, testsupport::window()->height()));
    EXPECT_EQ(zoom.imageView()->frame(), ui::Rect(0, 0, 320, 462.5));
    EXPECT_DOUBLE_EQ(zoom.minimumZoomScale(), 1);
    EXPECT_DOUBLE_EQ(zoom.zoomScale(), 1);

    // A fixed height makes the numbers below independent of the window.
    zoom.setFrame(ui::Rect(0, 0, 320, 480));
    // The rectangle is the frame divided by the scale, 160 × 240, centred on the point: 160 - 80 =
    // 80 and 200 - 120 = 80.
    EXPECT_EQ(zoom.zoomRectForScale(2, ui::Point(160, 200)), ui::Rect(80, 80, 160, 240));

    // No maximum is set, so the platform's 1 holds and a double tap changes nothing.
    zoom.handleDoubleTap(ui::Point(160, 200));
    testsupport::settle();
    EXPECT_DOUBLE_EQ(zoom.zoomScale(), 1);

    zoom.setMaximumZoomScale(3);
    zoom.show();
    QTest::mouseDClick(zoom.imageView(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 300));
    EXPECT_TRUE(testsupport::waitUntil([&] { return zoom.zoomScale() == 1.5; }, 1000));
    // The image view grows with the zoom: 320 × 1.5 = 480 and 462.5 × 1.5 = 693.75.
    EXPECT_TRUE(testsupport::waitUntil([&] { return zoom.imageView()->frame().size() == ui::Size(480, 693.75); }, 1000));
    EXPECT_EQ(zoom.contentSize(), ui::Size(480, 693.75));
    // About the tap: what was at (200, 300) is now in the middle.
    EXPECT_EQ(zoom.contentOffset(), ui::Point(200 * 1.5 - 160, 300 * 1.5 - 240));
}

TEST(MinorWidgets, AlertViewHandsTheButtonToItsHandler)
{
    testsupport::showScreen(std::make_shared<ui::ViewController>());
    std::vector<qint64> tapped;
    auto* alert = new QevAlertView(QStringLiteral("提示"), QStringLiteral("确定删除吗？"), QStringLiteral("取消"),
                                   {QStringLiteral("确定")});
    alert->ShowBlock([&](qint64 i) { tapped.push_back(i); });
    ASSERT_EQ(testsupport::topAlert(), alert);
    testsupport::tapAlertButton(1);
    EXPECT_EQ(tapped, (std::vector<qint64>{1}));
    // Read without waiting: the alert is no longer on top once the tap returns.
    EXPECT_EQ(testsupport::topAlert(), nullptr);
}

TEST(MinorWidgets, ProcessHudIsAnEmptyTransparentFrame)
{
    QevProcessHUD hud(ui::Rect(10, 10, 120, 80));
    EXPECT_EQ(hud.backgroundColor().alpha(), 0);
    // Stops here on any other count, since the next line reads the first element.
    ASSERT_EQ(hud.subviews().size(), 1u);
    EXPECT_EQ(hud.subviews()[0], hud.BackgroundView());
    // The frame is in the HUD's own coordinates, so it starts at 0 and not at 10.
    EXPECT_EQ(hud.BackgroundView()->frame(), ui::Rect(0, 0, 120, 80));
    EXPECT_TRUE(hud.BackgroundView()->image().isNull());
}
