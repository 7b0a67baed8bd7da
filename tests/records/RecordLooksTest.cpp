// What a person sees of the record screens: whole dates in the lists, "暂无数据" in the middle,
// filled values drawn as text, and input boxes that are frames only.
#include "RecordTestSupport.h"
#include "records/DiscomfortRecordViewController.h"
#include "records/MedicalCheckViewController.h"
#include "records/MedicalHistoryListViewController.h"
#include "records/MedicationAddViewController.h"
#include "records/MedicationViewController.h"
#include "records/RecordHelpers.h"

#include "core/Globals.h"
#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "ui/TableView.h"

#include <QFontMetricsF>
#include <algorithm>
#include <functional>
#include <QImage>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Every reply is a single full page. An empty rows list is still a success, which is how the
// "暂无数据" case is set up.
LoopbackApi::Reply listReply(const QVariantList& rows)
{
    return LoopbackApi::Reply::json({{"R", 200}, {"list", rows}, {"page_count", 1}});
}

// The darkest grey where the widget lies in its window, as a person sees it (0 black … 255 white).
int darkest(QWidget* w)
{
    // The window is grabbed rather than the widget, so whatever shows through or lies over the
    // widget counts as well.
    QWidget* top = w->window();
    // The image is in device pixels and may be larger than the widget's size, so the loops below
    // go by the image's own bounds.
    const QImage image = top->grab(QRect(w->mapTo(top, QPoint(0, 0)), w->size())).toImage();
    int least = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            least = std::min(least, qGray(image.pixel(x, y)));
    return least;
}

// Gives each test a logged-in user, a loopback api and a navigation controller with a blank root
// screen to push onto.
class RecordLooks : public ::testing::Test {
protected:
    LoopbackApi api;
    // Held as a member so the scoped objects last for the whole test; declared after api, they are
    // destroyed before it.
    std::vector<ScopedEnv> endpoint = api.use();
    std::shared_ptr<ui::NavigationController> nav;

    void SetUp() override
    {
        // The login state is global, so it is set before a screen exists and has to be put back in
        // TearDown, or it would leak into the next test.
        loginFlag = true;
        userInfoDict = {{QStringLiteral("S"), QStringLiteral("s-1")}};
        nav = showScreen(std::make_shared<ui::ViewController>());
    }
    void TearDown() override
    {
        // Screens close first, while the login state they were opened with is still in place.
        closeAllScreens();
        loginFlag = false;
        userInfoDict.clear();
    }
};

}  // namespace

TEST_F(RecordLooks, ListsShowWholeDatesBesideTheirNames)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ui::ViewController>()> make;
        QString listCode;
    };
    const Case cases[] = {
        {"check records", [] { return std::make_shared<MedicalCheckViewController>(); }, "HT003013"},
        {"medical history", [] { return std::make_shared<MedicalHistoryListViewController>(); }, "HT003004"},
        {"discomfort", [] { return std::make_shared<DiscomfortRecordViewController>(); }, "HT003006"},
    };
    const QString date = QStringLiteral("2026-09-28");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One row serves all three lists: it carries the date under both "time" and "check_time",
        // and texts under both "name" and "sympton".
        api.script(c.listCode, listReply({QVariantMap{{"id", 1}, {"type", 1}, {"name", QStringLiteral("血常规")},
                                                      {"sympton", QStringLiteral("头痛")}, {"time", date}, {"check_time", date}}}));
        auto screen = c.make();
        nav->pushViewController(screen, false);
        ASSERT_TRUE(waitUntil([&] { return labelWithText(screen->view(), date) != nullptr; }));
        ASSERT_TRUE(settle());
        // Looked up again after settling, so the checks don't rest on a label found before the
        // list came to rest.
        ui::Label* label = labelWithText(screen->view(), date);
        EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(date), label->frame().width());
        // Nor does it run into the label after it.
        for (ui::Label* other : findAll<ui::Label>(label->parentWidget())) {
            // Only siblings starting further right are compared: a date at x 200 and 80 wide
            // passes if the next label starts at 280 or later.
            if (other != label && other->frame().x() > label->frame().x()) {
                EXPECT_LE(label->frame().x() + label->frame().width(), other->frame().x()) << other->text().toStdString();
            }
        }
        grab(window(), QStringLiteral("records_dates_%1").arg(c.listCode));
        nav->popToRootViewControllerAnimated(false);
    }
}

TEST_F(RecordLooks, NoDataSitsInTheMiddleOfTheScreen)
{
    api.script(QStringLiteral("HT003005"), listReply({}));
    auto list = std::make_shared<MedicationViewController>();
    nav->pushViewController(list, false);
    ASSERT_TRUE(waitUntil([&] { return list->noDataLabel && isShown(list->noDataLabel); }));
    const double w = records::screenWidth(), h = ui::Window::screenHeight();
    // Centred across, with the lower edge at half the height: 320 by 480 gives (110, 190, 100,
    // 50), which ends at 240.
    EXPECT_EQ(list->noDataLabel->frame(), ui::Rect(w / 2 - 50, h / 2 - 50, 100, 50));
    EXPECT_EQ(list->noDataLabel->text(), QStringLiteral("暂无数据"));
}

// The dates and the route can't be typed into, yet show as text, not as grey hints.
TEST_F(RecordLooks, MedicationEditorDrawsChosenValuesAsText)
{
    auto editor = std::make_shared<MedicationAddViewController>();
    editor->isData = true;
    editor->detailDic = {{"id", 7}, {"start_time", "2019-03-15"}, {"stop_time", "2019-04-15"},
                         {"drug_name", QStringLiteral("阿莫西林胶囊")}, {"drug_way", QStringLiteral("口服")}};
    nav->pushViewController(editor, false);
    ASSERT_TRUE(settle());
    grab(window(), QStringLiteral("records_medication_editor_values"));
    // The drug name's darkest pixel is the yardstick for the other fields.
    const int typed = darkest(editor->field(12));
    for (int tag : {10, 11, 16}) {
        SCOPED_TRACE(tag);
        // Qt greys out disabled text by default, so a field that is disabled is just where a value
        // could pass for a hint.
        EXPECT_FALSE(editor->field(tag)->isEnabled());
        // Lower is darker: if the name reaches 30, a value may be as light as 50, while a hint at
        // 160 fails.
        EXPECT_LE(darkest(editor->field(tag)), typed + 20);
    }
}

// A box of any height is a frame with a blank inside: no rule runs through what it holds.
TEST_F(RecordLooks, InputBoxesAreFramesOnly)
{
    auto screen = std::make_shared<ui::ViewController>();
    nav->pushViewController(screen, false);
    records::addFramedBox(screen->view(), ui::Rect(10, 10, 300, 100));
    ASSERT_TRUE(settle());
    const QImage image = screen->view()->grab(QRect(10, 10, 300, 100)).toImage().convertToFormat(QImage::Format_RGB32);
    // Image pixels per unit of width: a 600 pixel wide grab gives 2, so the rows scanned run from
    // 16 to 183.
    const double scale = image.width() / 300.0;
    int marks = 0;
    // The inset of 8 on each side keeps the frame itself out of the count.
    for (int y = int(8 * scale); y < int(92 * scale); ++y)
        for (int x = int(8 * scale); x < int(292 * scale); ++x)
            marks += qGray(image.pixel(x, y)) < 250;
    EXPECT_EQ(marks, 0);
}
