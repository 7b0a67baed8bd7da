#pragma once

// What the encyclopedia's screen tests share: waiting for a screen to be on top, dragging a
// list past its end, searching.
#include "SampleServerHere.h"

#include "reports/ReportTestSupport.h"

#include "encyclopedia/SymptomListController.h"
#include "encyclopedia/bodyViewXib.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"

#include <algorithm>

namespace encyclopediatest {

// Waits until the stack has the depth and its top screen is on screen.
template <typename T = ui::ViewController>
T* waitForTop(const reportstest::Opened& s, size_t depth)
{
    EXPECT_TRUE(testsupport::waitUntil([&] { return s.depth() == depth && s.top()->isVisible(); }));
    testsupport::settle();
    return s.topAs<T>();
}

// A finger on the body picture at a point of the picture (drawn stretched to the map's size).
inline void tapBody(BodyImageMap* map, double x, double y)
{
    testsupport::click(map, QPointF(x * map->width() / bodyViewXib::kPictureWidth,
                                    y * map->height() / bodyViewXib::kPictureHeight));
}

// Answers the questionnaire as a person does: on each question's page its options tapped in turn,
// "下一题" to the next page, then "提交".
inline void answer(SymptomListController* q, const std::vector<std::vector<int>>& taps)
{
    const auto tables = testsupport::findAll<ui::TableView>(q->scrollView);
    ASSERT_EQ(tables.size(), taps.size());
    for (size_t i = 0; i < taps.size(); ++i) {
        QWidget* page = tables[i]->parentWidget();
        for (int row : taps[i]) {
            testsupport::tapRow(tables[i], {0, row});
            testsupport::settle();
        }
        testsupport::tap(testsupport::buttonTitled(page, i + 1 < taps.size() ? QStringLiteral("下一题") : QStringLiteral("提交")));
        testsupport::settle();
    }
}

// A person drags the list up past its end and lets go.
inline void pullUp(ui::TableView* t) { testsupport::pullUp(t, 90); }

// The same with real drags: the list dragged up a finger's length at a time to its last row,
// then once more past its end and let go.
inline void dragUpPastTheEnd(ui::TableView* t)
{
    for (double left = t->maxOffset().y() - t->contentOffset().y(); left > 10;
         left = t->maxOffset().y() - t->contentOffset().y())
        testsupport::drag(t, QPointF(160, 60 + std::min(left, 300.0)), QPointF(160, 60));
    testsupport::drag(t, QPointF(160, 420), QPointF(160, 60));
    testsupport::settle();
}

// A test whose screens talk to a loopback api server.
class LoopbackScreens : public ::testing::Test {
protected:
    testsupport::LoopbackApi api;
    std::vector<testsupport::ScopedEnv> endpoint = api.use();
    reportstest::Opened s;

    template <typename T = ui::ViewController>
    T* waitForTop(size_t depth)
    {
        return encyclopediatest::waitForTop<T>(s, depth);
    }
};

// A test whose screens talk to the sample server, under the app's blue navigation bar.
class SampleServerScreens : public ::testing::Test {
protected:
    SampleServerHere sample;
    reportstest::Opened s;

    void SetUp() override
    {
        ASSERT_TRUE(sample.start());
        ui::NavigationBar::setAppearanceBackgroundImage(ui::Image::withColor(QColor(0, 63, 152)));
    }
    void TearDown() override
    {
        testsupport::closeAllScreens();
        ui::NavigationBar::setAppearanceBackgroundImage(ui::Image());
    }

    template <typename T = ui::ViewController>
    T* waitForTop(size_t depth)
    {
        return encyclopediatest::waitForTop<T>(s, depth);
    }
    // Lets animations end before the screen is saved.
    void shoot(const QString& name)
    {
        testsupport::settle();
        testsupport::grab(s.nav->view(), name);
    }
};

inline void search(ui::SearchBar* bar, const QString& word)
{
    bar->setText(QString());
    bar->becomeFirstResponder();
    bar->typeText(word + QLatin1Char('\n'));
}

}  // namespace encyclopediatest
