#pragma once

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <QPointF>
#include <QString>
#include <functional>
#include <ostream>

// Readable values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#include <memory>
#include <vector>

// Driving screens as a person would, headless.
namespace testsupport {

// Runs the event loop until the condition holds or the time is up; says whether it held.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Lets the run loop turn until the app has nothing under way: no animation running or
// waiting to start, no api reply awaited, nothing queued for the main thread. Says whether it
// got there within the time-out (which is only a guard against a hang).
// ScreensOnly leaves replies out: for a test that looks at a screen while its reply is held back.
enum class Awaiting { Everything, ScreensOnly };
bool settle(Awaiting what = Awaiting::Everything, int timeoutMs = 20000);

// A key window whose root is a navigation controller over the screen; the window stays until
// the end of the test (or closeAllScreens()).
std::shared_ptr<ui::NavigationController> showScreen(std::shared_ptr<ui::ViewController> root);
ui::Window* window();
void closeAllScreens();
// The screen on top of the topmost navigation stack.
ui::ViewController* visibleScreen();
template <typename T>
T* visibleScreenAs()
{
    return dynamic_cast<T*>(visibleScreen());
}

// Every widget of the type under root (root included), in creation order, visible or not.
template <typename T>
std::vector<T*> findAll(QWidget* root)
{
    std::vector<T*> out;
    if (auto* self = qobject_cast<T*>(root))
        out.push_back(self);
    for (T* w : root->findChildren<T*>())
        out.push_back(w);
    return out;
}
bool isShown(QWidget* w);  // visible in its window
ui::Button* buttonTitled(QWidget* root, const QString& title);
ui::Label* labelWithText(QWidget* root, const QString& text);
QStringList shownTexts(QWidget* root);  // every visible label's text
// Taps a control as a person does: a real press and release at its middle, delivered to whatever
// widget of the window lies there (an overlay on top gets it instead). Fails the test when the
// control is not on screen.
void tap(ui::Control* control);
// Taps a navigation-bar button where the bar shows it.
void tap(const std::shared_ptr<ui::BarButtonItem>& item);
// A real press and release at a point of the widget (its middle by default), through the window.
void click(QWidget* w, QPointF at = QPointF(-1, -1));
// A right click at a point of the widget through the window, with the context menu request the
// window system sends on the press.
void contextClick(QWidget* w, QPointF at = QPointF(-1, -1));
// Two quick taps on a busy phone: both reach what lay under them before the first one's effect
// is on screen (a pushed screen covering the list cannot catch the second).
void doubleTap(QWidget* w, QPointF first, QPointF second);
// A real press, moves and release from one point of the widget to another.
void drag(QWidget* w, QPointF from, QPointF to, int steps = 8);
// A finger pulls the list past its last row by `beyond` points and lets go (beyond the end the
// content follows at half the finger's speed); it first drags the list to its end, a finger's
// length at a time. pullDown does the same past the top. Fails the test when the list does not
// follow the finger (something on it takes the press).
void pullUp(ui::ScrollView* list, double beyond = 80);
void pullDown(ui::ScrollView* list, double beyond = 40);
// A turn of the mouse wheel over a point of the widget (its middle by default), through the
// window: the content under it moves up by pixels.y() (left by pixels.x()). With Ctrl held a
// zooming view zooms: 45 pixels a notch.
void wheel(QWidget* w, QPoint pixels, QPointF at = QPointF(-1, -1), Qt::KeyboardModifiers keys = Qt::NoModifier);
// A finger drawn sideways across the widget's middle: leftwards for a negative dx.
void swipe(QWidget* w, double dx);
// Turns the wheel over each scroll view around the widget, innermost first, until the widget's
// middle is in view, as a person scrolls to what is further down.
void scrollIntoView(QWidget* w);
// Taps a table's row as a person does: turns the wheel over the table until the row is in view,
// then a real press and release on a part of the row that no button of its own takes. Fails the
// test when the row cannot be reached (no such row, or something else lies over it).
void tapRow(ui::TableView* table, ui::IndexPath ip);
// Taps a link of the page where it is drawn (the first with that address as the page writes
// it), after turning the wheel until it is in view. Fails the test when the page shows no such
// link or something else lies over it.
void tapLink(ui::WebView* web, const QString& href);
// Draws a finger leftwards across the row (brought into view as above); returns the delete
// button the table then shows, or none.
ui::Button* swipeRow(ui::TableView* table, ui::IndexPath ip);
void type(ui::TextField* field, const QString& text);
// Real key presses into whatever widget has the focus.
void pressKeys(const QString& text);
void pressKey(Qt::Key key);

// The messages of every alert shown so far, in order.
QStringList alertMessages();
// Expects exactly one alert shown: an input check, titled "提示" with the single button "确定"
// and the message; then answers it.
void expectCheckAlert(const QString& message);

// The alert on top; taps its button.
ui::AlertView* topAlert();
void tapAlertButton(int index);

// With LANYI_TEST_SCREENS=1 in the environment, saves a picture of the widget to
// build/screens/<name>.png and returns the path; otherwise does nothing and returns "".
QString grab(QWidget* w, const QString& name);

}  // namespace testsupport
