/*
 * Puts up three alerts in turn, two with a message far too long for the window and one with a
 * short message, and measures the result in window coordinates. The box and its buttons must lie
 * inside the window, so only the message area may give way by scrolling. Each round ends by
 * tapping the last button, which reports its index to the delegate.
 */
#include "support/Screens.h"

#include "ui/AlertView.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

struct Answer : ui::AlertViewDelegate {
    // Matches no index expected below, so a tap that reports nothing fails the last check.
    int index = -1;
    void clickedButtonAtIndex(ui::AlertView*, int i) override { index = i; }
};

// Where a child sits in the window's coordinates.
QRect inWindow(QWidget* w) { return QRect(w->mapTo(window(), QPoint(0, 0)), w->size()); }

TEST(AlertView, ALongMessageScrollsAndTheButtonsStayInTheWindow)
{
    showScreen(std::make_shared<ui::ViewController>());
    const QString longText = QStringLiteral("新版本更新说明：修复了若干问题，提升了稳定性。").repeated(80);  // about 2,000 characters
    const struct {
        QString message;
        QStringList others;
        bool scrolls;
    } cases[] = {
        {longText, {QStringLiteral("更新")}, true},
        {longText, {QStringLiteral("更新"), QStringLiteral("稍后"), QStringLiteral("不再提醒")}, true},
        {QStringLiteral("发现新版本"), {QStringLiteral("更新")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.others.size());
        auto answer = std::make_shared<Answer>();
        auto* alert = new ui::AlertView(QStringLiteral("版本更新"), c.message, answer, QStringLiteral("取消"), c.others);
        alert->show();
        // The geometry read next means something only once the box is shown, so a timeout ends the
        // test here.
        ASSERT_TRUE(waitUntil([&] { return isShown(alert->box()); }));
        const QRect bounds = window()->rect();
        EXPECT_TRUE(bounds.contains(inWindow(alert->box()))) << inWindow(alert->box()).height();
        for (const QString& title : QStringList{QStringLiteral("取消")} + c.others) {
            ui::Button* button = buttonTitled(alert, title);
            ASSERT_TRUE(button);
            EXPECT_TRUE(bounds.contains(inWindow(button)));
        }
        ui::ScrollView* text = alert->messageScrollView();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->isScrollEnabled(), c.scrolls);
        if (c.scrolls) {
            // The end of the text can be scrolled into view.
            EXPECT_GT(text->contentSize().height(), text->height());
            // The largest offset must leave the end of the text on the lower edge: content 900
            // high in a view of 300 gives 600.
            text->setContentOffset(text->maxOffset(), false);
            EXPECT_EQ(text->contentOffset().y(), text->contentSize().height() - text->height());
        }
        if (c.others.size() == 1 && c.scrolls)
            grab(window(), "alert_long_message");
        tap(buttonTitled(alert, c.others.last()));
        // Cancel is button 0 and the others follow from 1, so the last of three others answers 3.
        EXPECT_EQ(answer->index, int(c.others.size()));
    }
}

}  // namespace
