#pragma once

// What the encyclopedia's screen tests share: waiting for a screen to be on top, dragging a
// list past its end, searching.
#include "reports/ReportTestSupport.h"

#include "ui/SearchBar.h"
#include "ui/TableView.h"

#include <algorithm>

namespace encyclopediatest {

// Waits until the stack has the depth and its top screen is on screen.
template <typename T = ui::ViewController>
T* waitForTop(const reportstest::Opened& s, size_t depth)
{
    EXPECT_TRUE(testsupport::waitUntil([&] { return s.depth() == depth && s.top()->isVisible(); }));
    testsupport::wait(30);
    return s.topAs<T>();
}

// A person drags the list up past its end and lets go.
inline void pullUp(ui::TableView* t)
{
    t->beginDragging();
    const double end = std::max(0.0, t->contentSize().height() - t->frame().height());
    for (double dy = 10; dy <= 90; dy += 10)
        t->dragTo(ui::Point(0, end + dy));
    t->endDragging();
}

inline void search(ui::SearchBar* bar, const QString& word)
{
    bar->setText(QString());
    bar->becomeFirstResponder();
    bar->typeText(word + QLatin1Char('\n'));
}

}  // namespace encyclopediatest
