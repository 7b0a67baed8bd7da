// Pictures in memory: downloaded pictures decoded at the size their view shows them, the
// decoded ones and the downloaded bytes each kept within a limit (evicted ones decoded or
// downloaded again), and named pictures made at the screen's ratio and dropped when unused.
#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "ui/Image.h"
#include "ui/ImageView.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// An 800 × 600 camera-sized picture: the left half `left`, the right half blue.
QByteArray photo(const QColor& left, const char* format = "JPG")
{
    QImage img(800, 600, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QPainter(&img).fillRect(0, 0, 400, 600, left);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format, 95);
    return bytes;
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
}

class Pictures : public ::testing::Test {
protected:
    LoopbackApi server;
    ui::ImageCache::Limits before = ui::ImageCache::limits();

    void SetUp() override
    {
        ui::ImageCache::clear();
        server.script(QString(), [](const LoopbackApi::Request& r) {
            if (r.path == QLatin1String("/pic/red.jpg"))
                return LoopbackApi::Reply::raw(photo(Qt::red), 200, "image/jpeg");
            if (r.path == QLatin1String("/pic/green.png"))
                return LoopbackApi::Reply::raw(photo(Qt::green, "PNG"), 200, "image/png");
            if (r.path == QLatin1String("/pic/yellow.jpg"))
                return LoopbackApi::Reply::raw(photo(Qt::yellow), 200, "image/jpeg");
            return LoopbackApi::Reply::raw(QByteArray("not a picture"), 200, "image/jpeg");
        });
    }
    void TearDown() override
    {
        ui::ImageCache::setLimits(before);
        ui::ImageCache::clear();
    }

    QUrl url(const char* path) const { return QUrl(QStringLiteral("http://%1%2").arg(server.hostPort(), QLatin1String(path))); }

    int downloads(const char* path) const
    {
        int n = 0;
        for (const auto& r : server.received())
            n += r.path == QLatin1String(path);
        return n;
    }

    // A view on screen showing the picture at the URL, once it has come.
    std::unique_ptr<ui::ImageView> show(const char* path, const ui::Rect& frame = ui::Rect(0, 0, 50, 52),
                                        ui::ContentMode mode = ui::ContentMode::ScaleAspectFill)
    {
        auto view = std::make_unique<ui::ImageView>(frame);
        view->setContentMode(mode);
        const ui::Image placeholder = ui::Image::withColor(Qt::gray);
        view->setImageWithURL(url(path), placeholder);
        view->show();
        const bool came = waitUntil([&] { return view->image().qimage() != placeholder.qimage(); });
        EXPECT_TRUE(came) << path;
        return view;
    }
};

TEST_F(Pictures, ADownloadedPictureIsDecodedAtTheSizeItsViewShowsAndDrawnThere)
{
    struct Case {
        ui::ContentMode mode;
        QSize pixels;   // the picture kept
        QPoint redAt;   // where the left half shows in the 50 × 52 view
        QPoint blueAt;  // and the right half
    };
    const Case cases[] = {
        {ui::ContentMode::ScaleAspectFill, QSize(69, 52), QPoint(2, 26), QPoint(47, 26)},
        {ui::ContentMode::ScaleAspectFit, QSize(50, 37), QPoint(5, 26), QPoint(45, 26)},
        {ui::ContentMode::ScaleToFill, QSize(50, 52), QPoint(5, 26), QPoint(45, 26)},
        // Its middle at full size: 375 pixels in, 25 either side of the border between the halves.
        {ui::ContentMode::Center, QSize(800, 600), QPoint(0, 26), QPoint(49, 26)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        auto view = show("/pic/red.jpg", ui::Rect(0, 0, 50, 52), c.mode);
        EXPECT_EQ(view->image().qimage().size(), c.pixels);
        const QImage shown = view->grab().toImage();
        EXPECT_TRUE(near(shown.pixelColor(c.redAt), Qt::red)) << shown.pixelColor(c.redAt).name().toStdString();
        EXPECT_TRUE(near(shown.pixelColor(c.blueAt), Qt::blue)) << shown.pixelColor(c.blueAt).name().toStdString();
    }
    // One download for all four: the bytes are kept and decoded again for each size.
    EXPECT_EQ(downloads("/pic/red.jpg"), 1);

    // The full-size load the records screens use gets the whole picture.
    ui::Image full;
    ui::ImageCache::load(url("/pic/red.jpg"), [&](const ui::Image& img) { full = img; });
    ASSERT_TRUE(waitUntil([&] { return !full.isNull(); }));
    EXPECT_EQ(full.qimage().size(), QSize(800, 600));
}

TEST_F(Pictures, AViewMadeLargerGetsThePictureDecodedAgainAtItsNewSize)
{
    auto view = show("/pic/red.jpg", ui::Rect(0, 0, 40, 30), ui::ContentMode::ScaleToFill);
    EXPECT_EQ(view->image().qimage().size(), QSize(40, 30));
    view->setFrame(ui::Rect(0, 0, 200, 150));
    EXPECT_TRUE(waitUntil([&] { return view->image().qimage().size() == QSize(200, 150); }));
    // A picture set by hand afterwards stays, whatever the size.
    view->setImage(ui::Image::withColor(Qt::black, ui::Size(4, 4)));
    view->setFrame(ui::Rect(0, 0, 100, 75));
    settle();
    EXPECT_EQ(view->image().qimage().size(), QSize(4, 4));
}

TEST_F(Pictures, EvictedPicturesComeBackFromTheKeptBytesOrFromTheServer)
{
    struct Case {
        const char* what;
        qsizetype downloadsKept;
        int downloadsOfRed;  // after it was shown a second time
    };
    // Room for two 69 × 52 pictures (14 KiB each) but not three.
    const Case cases[] = {{"bytes kept", 4 * 1024 * 1024, 1}, {"bytes evicted too", 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ImageCache::clear();
        server.clearReceived();
        ui::ImageCache::setLimits({30 * 1024, c.downloadsKept});
        auto red = show("/pic/red.jpg");
        EXPECT_FALSE(ui::ImageCache::cached(url("/pic/red.jpg")).isNull());
        auto green = show("/pic/green.png");
        auto yellow = show("/pic/yellow.jpg");
        EXPECT_TRUE(ui::ImageCache::cached(url("/pic/red.jpg")).isNull());
        EXPECT_FALSE(ui::ImageCache::cached(url("/pic/yellow.jpg")).isNull());
        // Evicted from the cache, still shown by the view that holds it.
        EXPECT_TRUE(near(red->grab().toImage().pixelColor(5, 26), Qt::red));

        auto again = show("/pic/red.jpg");
        EXPECT_EQ(again->image().qimage().size(), QSize(69, 52));
        EXPECT_TRUE(near(again->grab().toImage().pixelColor(5, 26), Qt::red));
        EXPECT_EQ(downloads("/pic/red.jpg"), c.downloadsOfRed);
    }
}

TEST_F(Pictures, BytesThatMakeNoPictureLeaveThePlaceholderAndAreAskedForAgain)
{
    auto view = std::make_unique<ui::ImageView>(ui::Rect(0, 0, 50, 52));
    const ui::Image placeholder = ui::Image::withColor(Qt::gray);
    bool failed = false;
    ui::ImageCache::load(url("/pic/broken.jpg"), [&](const ui::Image& img) { failed = img.isNull(); });
    view->setImageWithURL(url("/pic/broken.jpg"), placeholder);
    ASSERT_TRUE(waitUntil([&] { return failed; }));
    settle();
    EXPECT_EQ(view->image().qimage(), placeholder.qimage());
    failed = false;
    ui::ImageCache::load(url("/pic/broken.jpg"), [&](const ui::Image& img) { failed = img.isNull(); });
    ASSERT_TRUE(waitUntil([&] { return failed; }));
    EXPECT_EQ(downloads("/pic/broken.jpg"), 2);
}

TEST(NamedPictures, AreMadeAtTheScreensRatioAndDroppedWhenTheCacheIsFull)
{
    const QString name = QStringLiteral("root_background.png");
    const ui::Image shown = ui::Image::named(name);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.scale(), ui::Image::screenScale());
    EXPECT_EQ(shown.scale(), qApp->devicePixelRatio());
    // The same picture in points as one drawn for a double-density screen, a quarter the pixels
    // on this single-density one.
    const ui::Image doubled = ui::Image::named(name, 2.0);
    EXPECT_NEAR(shown.size().width(), doubled.size().width(), 1);
    EXPECT_NEAR(shown.size().height(), doubled.size().height(), 1);

    // Kept while there is room: the very same picture again.
    EXPECT_EQ(ui::Image::named(name).qimage().cacheKey(), shown.qimage().cacheKey());
    // With room for little, pictures used since push it out; it is made again, the same.
    const qsizetype limit = ui::Image::setNamedCacheLimit(shown.qimage().sizeInBytes() + 1024);
    ui::Image::named(QStringLiteral("head_logo.png"));
    ui::Image::named(QStringLiteral("firstpage_slide1.png"));
    const ui::Image remade = ui::Image::named(name);
    ui::Image::setNamedCacheLimit(limit);
    EXPECT_NE(remade.qimage().cacheKey(), shown.qimage().cacheKey());
    EXPECT_EQ(remade.qimage(), shown.qimage());
}

}  // namespace
