/*
 * Checks what screens have in common: the look, page records and keyboard handling they get from
 * TalvoViewStyle, then notices, rounded corners and the small factories. The screen tests show a
 * subclass with a single text field and act on it by tapping and typing. Analytics records pile up
 * over the run, so they are read from the end or from a remembered count.
 */
#include "support/Screens.h"

#include "Tools/Categories.h"
#include "Tools/GeneralClass.h"
#include "Tools/TalvoViewStyle.h"

#include "analytics/Analytics.h"
#include "ui/AlertBanner.h"
#include "ui/ProgressOverlay.h"
#include "ui/Recorder.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {
class SampleScreen : public TalvoViewStyle {
public:
    void viewDidLoad() override
    {
        TalvoViewStyle::viewDidLoad();
        field = new ui::TextField(ui::Rect(10, 10, 200, 30));
        // The screen is its own field's delegate. It adds no Return key handling, so what the
        // keyboard test sees comes from the base class.
        field->setDelegate(this);
        view()->addSubview(field);
    }
    ui::TextField* field = nullptr;
};
}  // namespace

TEST(BaseScreen, LooksLikeTheAppAndRecordsPagesUnderItsClassName)
{
    // A plain screen goes underneath so that the back button has somewhere to return to.
    auto nav = showScreen(std::make_shared<TalvoViewStyle>());
    auto screen = std::make_shared<SampleScreen>();
    nav->pushViewController(screen, false);
    EXPECT_EQ(screen->view()->backgroundColor(), QColor(239, 239, 239));
    EXPECT_EQ(nav->navigationBar()->titleColor(), QColor(Qt::white));
    EXPECT_EQ(nav->navigationBar()->titleFont().pixelSize(), 20);
    auto* back = qobject_cast<ui::Button*>(nav->navigationBar()->shownLeftView());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->frame().size(), ui::Size(25, 25));

    const auto& r = analytics::records();
    ASSERT_GE(r.size(), 2u);
    // Showing a page writes two records, page_start and then an event with the same name, so they
    // are the last two.
    EXPECT_EQ(r[r.size() - 2].kind, "page_start");
    EXPECT_EQ(r[r.size() - 2].name, "SampleScreen");
    EXPECT_EQ(r.back().kind, "event");
    EXPECT_EQ(r.back().name, "SampleScreen");

    // The count before the tap is also the index of the next record, so records()[before] is the
    // first one the tap causes.
    const size_t before = analytics::records().size();
    tap(back);
    ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 1; }));
    ASSERT_GT(analytics::records().size(), before);
    EXPECT_EQ(analytics::records()[before].kind, "page_end");
    EXPECT_EQ(analytics::records()[before].name, "SampleScreen");
}

TEST(BaseScreen, ReturnKeyClosesTheKeyboardAndInsertsNothing)
{
    auto screen = std::make_shared<SampleScreen>();
    showScreen(screen);
    type(screen->field, "abc");
    EXPECT_TRUE(screen->field->isFirstResponder());
    type(screen->field, "\n");
    EXPECT_EQ(screen->field->text(), "abc");
    EXPECT_FALSE(screen->field->isFirstResponder());
}

TEST(Notices, TypeChoosesOverlayBannerOrNothingAndOverlaysGoAfterTwoSeconds)
{
    showScreen(std::make_shared<TalvoViewStyle>());
    auto& rec = ui::Recorder::instance();
    // The last two arguments are style and type. Type 1 gives an overlay, 0 a banner and 2
    // nothing.
    GeneralClass::ShowNotice("提示", "数据传输失败！", 0, 1);
    ASSERT_EQ(rec.notices.size(), 1u);
    EXPECT_EQ(rec.notices[0].title, "提示");
    EXPECT_EQ(rec.notices[0].details, "数据传输失败！");
    EXPECT_EQ(rec.notices[0].style, 0);
    GeneralClass::ShowNotice("成功", "", 1, 0);
    ASSERT_EQ(rec.banners.size(), 1u);
    EXPECT_EQ(rec.banners[0].style, 1);
    GeneralClass::ShowNotice("无", "", 0, 2);
    EXPECT_EQ(rec.notices.size(), 1u);
    EXPECT_EQ(rec.banners.size(), 1u);

    QElapsedTimer shown;
    shown.start();
    GeneralClass::ShowVrk("标题", "内容", 3);
    EXPECT_EQ(rec.notices.back().style, -1);  // style 3 has no picture
    // The overlay of the first notice is still up next to this one; the banner does not count as
    // an overlay.
    EXPECT_EQ(ui::ProgressOverlay::onScreen().size(), 2u);
    // Both stay their two seconds (a slow machine only makes it longer), then go.
    EXPECT_TRUE(waitUntil([] { return ui::ProgressOverlay::onScreen().size() < 2; }, 10000));
    EXPECT_GE(shown.elapsed(), 2000);
    EXPECT_TRUE(waitUntil([] { return ui::ProgressOverlay::onScreen().empty(); }, 10000));
}

TEST(Notices, ColoursOfTheStyles)
{
    EXPECT_EQ(errorColor(), QColor::fromRgbF(0.986f, 0.f, 0.027f));
    EXPECT_EQ(infoColor(), QColor::fromRgbF(0.01f, 0.235f, 0.998f));
    EXPECT_EQ(successColor(), QColor::fromRgbF(0.082f, 0.621f, 0.01f));
    EXPECT_EQ(ui::AlertBanner::colorForStyle(0), errorColor());
    EXPECT_TRUE(ui::AlertBanner::iconForStyle(3).isNull());
}

TEST(Corners, TypesRoundTheirCornersAndAnythingElseRoundsAll)
{
    // Each pair is a type and its mask, the sum of the rounded corners' bits. Type 4 gives 12 = 4
    // + 8, the two bottom corners, and an unknown type such as -1 gives 15, all four.
    const std::vector<std::pair<int, int>> table = {{0, 4},  {1, 8},  {2, 1},  {3, 2},  {4, 12}, {5, 3},
                                                    {6, 5},  {7, 10}, {8, 11}, {9, 14}, {10, 15}, {-1, 15}};
    for (auto [type, mask] : table)
        EXPECT_EQ(GeneralClass::cornerMask(type), mask) << type;

    // The clipping outline leaves out exactly the rounded corners.
    ui::View v(ui::Rect(0, 0, 100, 80));
    // Each point lies 1 in from both edges. With a radius of 10 the arc's centre is (10, 10),
    // about 12.7 away from (1, 1), so a rounded corner leaves its point outside.
    const QPointF corners[4] = {{1, 1}, {99, 1}, {1, 79}, {99, 79}};  // bits 1, 2, 4, 8
    for (int type : {4, 10, -1, 0}) {
        // One view serves all the types, so each call must replace the outline before it: type 0
        // after -1 has to bring three corners back.
        GeneralClass::setUIType(type, &v, ui::Size(10, 10));
        const int mask = GeneralClass::cornerMask(type);
        for (int bit = 0; bit < 4; ++bit)
            EXPECT_EQ(v.maskPath().contains(corners[bit]), !(mask & (1 << bit))) << type << " corner " << bit;
    }
}

TEST(Factories, LabelsAndImageViewsAreMadeAsAsked)
{
    // The factories return views without a parent, so the test has to own and free them.
    std::unique_ptr<ui::Label> plain(TalvoViewStyle::CreateLabelWithFrame(ui::Rect(1, 2, 30, 40), "文字"));
    EXPECT_EQ(plain->backgroundColor(), QColor(Qt::transparent));
    EXPECT_EQ(plain->numberOfLines(), 0);
    std::unique_ptr<ui::Label> coloured(
        TalvoViewStyle::CreateLabelWithFrame(ui::Rect(), "x", Qt::red, ui::systemFont(12), Qt::blue));
    EXPECT_EQ(coloured->textColor(), QColor(Qt::red));
    EXPECT_EQ(coloured->backgroundColor(), QColor(Qt::blue));
    const ui::Image picture = ui::Image::withColor(Qt::green, ui::Size(40, 30));
    std::unique_ptr<ui::ImageView> iv(TalvoViewStyle::CreateImageViewWithImage(picture, 5, 6));
    // The view is half the picture's size, so 40 by 30 becomes 20 by 15, placed at (5, 6).
    EXPECT_EQ(iv->frame(), ui::Rect(5, 6, 20, 15));
    EXPECT_EQ(GeneralClass::CreateImageWithColor(Qt::red).qimage().size(), QSize(1, 1));
}
