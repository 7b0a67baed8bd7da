#include "Screens.h"

#include <QApplication>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWheelEvent>
#include <algorithm>
#include <optional>
#include <string>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSaveFile>
#include <QVariantAnimation>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include "net/HttpClient.h"
#include "net/Reachability.h"
#include "ui/Dispatch.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/SwipeToDelete.h"
#include "ui/Recorder.h"

namespace testsupport {

namespace {
std::unique_ptr<ui::Window>& theWindow()
{
    static std::unique_ptr<ui::Window> w;
    return w;
}
}  // namespace

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return true;
}

namespace {
bool underWay(Awaiting what)
{
    QObject* app = QCoreApplication::instance();
    // Animations are children of the application until they end.
    if (!app->findChildren<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
        return true;
    // A screen's own short delays (a list scrolled to its end once laid out) are part of it.
    if (ui::delayedBlocks() > 0)
        return true;
    if (what == Awaiting::ScreensOnly)
        return false;
    // The app's own client: api calls, uploads, pages and pictures, each until its completion
    // has run; then the failure probes and work handed to the background queue.
    if (net::HttpClient::inFlight() > 0 || net::Reachability::inFlight() > 0)
        return true;
    if (QThreadPool::globalInstance()->activeThreadCount() > 0)
        return true;
    return ui::ImageCache::pending() > 0;
}
}  // namespace

bool settle(Awaiting what, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // Quiet for a few turns in a row: work queued by the last turn has run too.
    for (int quiet = 0; quiet < 3;) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (underWay(what)) {
            quiet = 0;
            QThread::msleep(2);
        } else {
            ++quiet;
        }
    }
    return true;
}

std::shared_ptr<ui::NavigationController> showScreen(std::shared_ptr<ui::ViewController> root)
{
    auto& w = theWindow();
    if (!w)
        w = std::make_unique<ui::Window>();
    auto nav = ui::NavigationController::create(std::move(root));
    w->setRootViewController(nav);
    w->makeKeyAndVisible();
    QCoreApplication::processEvents();
    return nav;
}

ui::Window* window() { return theWindow().get(); }

void closeAllScreens()
{
    for (auto* a : ui::AlertView::visibleAlerts())
        a->dismissWithClickedButtonIndex(0, false);
    if (auto& w = theWindow()) {
        w->setRootViewController(nullptr);
        w.reset();
    }
    // Let deferred releases and deletions run before the next test.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

ui::ViewController* visibleScreen() { return window() ? window()->visibleViewController() : nullptr; }

bool isShown(QWidget* w) { return w && w->window() && w->isVisibleTo(w->window()); }

ui::Button* buttonTitled(QWidget* root, const QString& title)
{
    for (auto* b : findAll<ui::Button>(root))
        if (b->title(ui::ControlState::Normal) == title && isShown(b))
            return b;
    for (auto* b : findAll<ui::Button>(root))
        if (b->title(ui::ControlState::Normal) == title)
            return b;
    return nullptr;
}

ui::Label* labelWithText(QWidget* root, const QString& text)
{
    for (auto* l : findAll<ui::Label>(root))
        if (l->text() == text)
            return l;
    return nullptr;
}

QStringList shownTexts(QWidget* root)
{
    QStringList out;
    for (auto* l : findAll<ui::Label>(root))
        if (isShown(l) && !l->text().isEmpty())
            out << l->text();
    return out;
}

namespace {
QPointF pointIn(QWidget* w, QPointF at)
{
    return at.x() < 0 && at.y() < 0 ? QPointF(w->width() / 2.0, w->height() / 2.0) : at;
}

// A finger cannot touch what lies beyond the window's edge.
bool inWindow(QWidget* w, QPointF at)
{
    QWidget* top = w->window();
    return top->rect().contains(w->mapTo(top, pointIn(w, at).toPoint()));
}

// The widget a person's finger meets at a point of w, and the point in its own coordinates.
std::pair<QWidget*, QPoint> target(QWidget* w, QPointF at)
{
    at = pointIn(w, at);
    QWidget* top = w->window();
    const QPoint inTop = w->mapTo(top, at.toPoint());
    QWidget* hit = top->childAt(inTop);
    if (!hit)
        hit = top;
    return {hit, hit->mapFrom(top, inTop)};
}
}  // namespace

void click(QWidget* w, QPointF at)
{
    if (!w) {
        ADD_FAILURE() << "click on no widget";
        return;
    }
    if (!isShown(w)) {
        ADD_FAILURE() << "click on a widget that is not on screen";
        return;
    }
    if (!inWindow(w, at)) {
        ADD_FAILURE() << "click off the window";
        return;
    }
    const auto [hit, point] = target(w, at);
    QPointer<QWidget> guard(hit);
    QTest::mousePress(hit, Qt::LeftButton, Qt::NoModifier, point);
    if (guard)
        QTest::mouseRelease(hit, Qt::LeftButton, Qt::NoModifier, point);
    QCoreApplication::processEvents();
}

void contextClick(QWidget* w, QPointF at)
{
    if (!w || !isShown(w) || !inWindow(w, at)) {
        ADD_FAILURE() << "context click off the window";
        return;
    }
    const auto [hit, point] = target(w, at);
    QPointer<QWidget> guard(hit);
    QTest::mousePress(hit, Qt::RightButton, Qt::NoModifier, point);
    if (guard) {
        // Unanswered, it goes up the parents as the window system's does.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, point, hit->mapToGlobal(point));
        QCoreApplication::sendEvent(hit, &menu);
    }
    if (guard)
        QTest::mouseRelease(hit, Qt::RightButton, Qt::NoModifier, point);
    QCoreApplication::processEvents();
}

void doubleTap(QWidget* w, QPointF first, QPointF second)
{
    if (!w || !isShown(w) || !inWindow(w, first) || !inWindow(w, second)) {
        ADD_FAILURE() << "double tap off the window";
        return;
    }
    const auto taps = {target(w, first), target(w, second)};
    for (const auto& [hit, point] : taps) {
        QPointer<QWidget> guard(hit);
        if (guard)
            QTest::mousePress(hit, Qt::LeftButton, Qt::NoModifier, point);
        if (guard)
            QTest::mouseRelease(hit, Qt::LeftButton, Qt::NoModifier, point);
    }
    QCoreApplication::processEvents();
}

void drag(QWidget* w, QPointF from, QPointF to, int steps)
{
    if (!w || !isShown(w)) {
        ADD_FAILURE() << "drag on a widget that is not on screen";
        return;
    }
    if (!inWindow(w, from)) {
        ADD_FAILURE() << "drag starting off the window";
        return;
    }
    const auto [hit, start] = target(w, from);
    QPointer<QWidget> guard(hit);
    const QPoint delta = (to - from).toPoint();
    // The finger's place on the screen; the widget it pressed may move under it (scrolled content),
    // so each move is told where the finger is relative to the widget as it stands then.
    QWidget* top = w->window();
    const QPoint down = hit->mapTo(top, start);
    const auto at = [&](int i) { return hit->mapFrom(top, down + delta * i / steps); };
    QTest::mousePress(hit, Qt::LeftButton, Qt::NoModifier, start);
    for (int i = 1; i <= steps && guard; ++i) {
        const QPointF p(at(i));
        QMouseEvent move(QEvent::MouseMove, p, hit->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(hit, &move);
    }
    if (guard)
        QTest::mouseRelease(hit, Qt::LeftButton, Qt::NoModifier, at(steps));
    QCoreApplication::processEvents();
}

namespace {
// Pulls the list's content up (or down) past its end: strokes of a finger kept inside the shown
// part of the list bring the end within reach, then the last one goes on until the content stands
// `overshoot` past the end and lifts there. The end is read at every step: a footer that is
// loading makes room below the rows, or gives it back, as the list moves. Says whether the content
// got that far.
bool pull(ui::ScrollView* list, bool up, double overshoot)
{
    if (!list || !isShown(list)) {
        ADD_FAILURE() << "pulling a list that is not on screen";
        return false;
    }
    const QRect shown = list->visibleRegion().boundingRect().intersected(
        QRect(list->mapFrom(list->window(), QPoint(0, 0)), list->window()->size()));
    const double reach = shown.height() - 12.0, sign = up ? 1 : -1;
    const QPointF from(shown.center().x(), up ? shown.bottom() - 6.0 : shown.top() + 6.0);
    const auto beyond = [&] {
        const double y = list->contentOffset().y();
        return up ? y - list->maxOffset().y() : list->minOffset().y() - y;
    };
    for (int strokes = 0; -beyond() + 2 * overshoot > reach; ++strokes) {
        const double before = list->contentOffset().y();
        if (strokes == 100) {
            ADD_FAILURE() << "the list does not come to its end";
            return false;
        }
        const double length = std::min(-beyond(), reach);
        drag(list, from, from - QPointF(0, sign * length), std::max(8, int(length / 20)));
        if (list->contentOffset().y() == before) {
            ADD_FAILURE() << "the list does not follow the finger";
            return false;
        }
    }
    // Beyond the end the content follows at half the finger's speed.
    const auto [hit, start] = target(list, from);
    QPointer<QWidget> guard(hit);
    QWidget* top = list->window();
    const QPoint down = hit->mapTo(top, start);
    QPoint at = start;
    QTest::mousePress(hit, Qt::LeftButton, Qt::NoModifier, start);
    // At least past the touch slop: a list left beyond its end is dragged too, not tapped.
    for (int moved = 4; moved <= reach && guard && (moved <= 8 || beyond() < overshoot); moved += 4) {
        at = hit->mapFrom(top, down - QPoint(0, int(sign) * moved));
        QMouseEvent move(QEvent::MouseMove, QPointF(at), hit->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(hit, &move);
    }
    const bool past = beyond() >= overshoot - 1;
    if (guard)
        QTest::mouseRelease(hit, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    return past;
}
}  // namespace

void pullUp(ui::ScrollView* list, double beyond)
{
    if (list && !pull(list, true, beyond))
        ADD_FAILURE() << "the list did not follow the finger past its end";
}

void pullDown(ui::ScrollView* list, double beyond)
{
    if (list && !pull(list, false, beyond))
        ADD_FAILURE() << "the list did not follow the finger past its top";
}

void swipe(QWidget* w, double dx)
{
    if (!w) {
        ADD_FAILURE() << "swipe over no widget";
        return;
    }
    const QPointF middle(w->width() / 2.0, w->height() / 2.0);
    drag(w, middle - QPointF(dx / 2, 0), middle + QPointF(dx / 2, 0));
}

void wheel(QWidget* w, QPoint pixels, QPointF at, Qt::KeyboardModifiers keys)
{
    if (!w || !isShown(w) || !inWindow(w, at)) {
        ADD_FAILURE() << "wheel over a widget that is not on screen";
        return;
    }
    const auto [hit, point] = target(w, at);
    // To the widget under the pointer, then up its parents until one scrolls, as the window
    // system's wheel goes (Qt hands a sent wheel event to its receiver only).
    QPointF p(point);
    for (QWidget* to = hit; to; to = to->isWindow() ? nullptr : to->parentWidget()) {
        QWheelEvent e(p, to->mapToGlobal(p), pixels, pixels * 8 / 3, Qt::NoButton, keys,
                      Qt::NoScrollPhase, false);
        e.setAccepted(false);
        if (to->isEnabled() && !to->testAttribute(Qt::WA_TransparentForMouseEvents))
            QCoreApplication::sendEvent(to, &e);
        if (e.isAccepted())
            break;
        p = to->mapToParent(p);
    }
    QCoreApplication::processEvents();
}

void scrollIntoView(QWidget* w)
{
    if (!w || !isShown(w)) {
        ADD_FAILURE() << "scrolling to a widget that is not on screen";
        return;
    }
    // Reached when a finger at its middle meets it (or a part of it).
    const auto reached = [w] {
        if (!inWindow(w, QPointF(-1, -1)))
            return false;
        QWidget* hit = target(w, QPointF(-1, -1)).first;
        return hit == w || w->isAncestorOf(hit);
    };
    for (QWidget* p = w->parentWidget(); p && !reached(); p = p->parentWidget()) {
        auto* view = qobject_cast<ui::ScrollView*>(p);
        if (!view)
            continue;
        const QPointF middle = w->mapTo(view, QPointF(w->width() / 2.0, w->height() / 2.0));
        // Bring the middle to the middle of the view, as far as the content goes.
        const ui::Point from = view->contentOffset(), lo = view->minOffset(), hi = view->maxOffset();
        const ui::Point to(std::clamp(from.x() + middle.x() - view->width() / 2.0, lo.x(), hi.x()),
                           std::clamp(from.y() + middle.y() - view->height() / 2.0, lo.y(), hi.y()));
        wheel(view, (from - to).toPoint());
    }
    settle(Awaiting::ScreensOnly);
}

void tap(ui::Control* control)
{
    if (!control) {
        ADD_FAILURE() << "tap on no control";
        return;
    }
    click(control);
}

void tap(const std::shared_ptr<ui::BarButtonItem>& item)
{
    if (!item || !item->customView()) {
        ADD_FAILURE() << "tap on a bar button the bar does not show";
        return;
    }
    click(item->customView());
}

namespace {
std::string rowName(ui::IndexPath ip)
{
    return "row {" + std::to_string(ip.section) + ", " + std::to_string(ip.row) + "}";
}

// The row's cell once the wheel has brought it into view (and any scroll view around the table
// has shown it too); none, after a failure, when that cannot be done.
ui::TableViewCell* bringRowIntoView(ui::TableView* table, ui::IndexPath ip)
{
    if (!table || !isShown(table)) {
        ADD_FAILURE() << "a row of a table that is not on screen";
        return nullptr;
    }
    const ui::Rect r = table->rectForRowAtIndexPath(ip);
    if (r.isNull()) {
        ADD_FAILURE() << "the table has no " << rowName(ip);
        return nullptr;
    }
    // The part of the table inside the window: a finger scrolls and taps there.
    QWidget* top = table->window();
    const QRectF reach = QRectF(table->rect()).intersected(QRectF(table->mapFrom(top, QPoint(0, 0)), top->size()));
    if (reach.isEmpty()) {
        ADD_FAILURE() << "the table lies off the window";
        return nullptr;
    }
    const double offset = table->contentOffset().y();
    if (r.top() < offset + reach.top() || r.bottom() > offset + reach.bottom()) {
        const double to =
            std::clamp(r.center().y() - reach.center().y(), table->minOffset().y(), table->maxOffset().y());
        if (const int by = qRound(offset - to))
            wheel(table, QPoint(0, by), reach.center());
        settle(Awaiting::ScreensOnly);
    }
    auto* cell = table->cellForRowAtIndexPath(ip);
    if (!cell || !isShown(cell)) {
        ADD_FAILURE() << "the wheel over the table does not bring its " << rowName(ip) << " into view";
        return nullptr;
    }
    scrollIntoView(cell);
    return cell;
}

// A point of the cell where a finger reaches the row itself: not beyond the window, not on
// something lying over it, not on a control of the row that takes the touch for itself.
std::optional<QPointF> pointOnRow(ui::TableView* table, ui::TableViewCell* cell, const std::vector<double>& across)
{
    const QRectF shown = QRectF(cell->rect()).intersected(QRectF(cell->mapFrom(table, QPoint(0, 0)), table->size()));
    if (shown.isEmpty())
        return std::nullopt;
    for (double fraction : across) {
        const QPointF at(cell->width() * fraction, shown.center().y());
        if (!inWindow(cell, at))
            continue;
        QWidget* hit = target(cell, at).first;
        if (hit != cell && !cell->isAncestorOf(hit))
            continue;
        bool control = false;
        for (QWidget* w = hit; w != cell; w = w->parentWidget())
            control = control || qobject_cast<ui::Control*>(w);
        if (!control)
            return at;
    }
    return std::nullopt;
}

std::string whatCovers(ui::TableViewCell* cell)
{
    QWidget* hit = target(cell, QPointF(-1, -1)).first;
    return hit ? hit->metaObject()->className() : "nothing";
}
}  // namespace

void tapRow(ui::TableView* table, ui::IndexPath ip)
{
    auto* cell = bringRowIntoView(table, ip);
    if (!cell)
        return;
    const auto at = pointOnRow(table, cell, {0.5, 0.25, 0.75, 0.05, 0.95});
    if (!at) {
        ADD_FAILURE() << "a finger cannot reach " << rowName(ip) << ": " << whatCovers(cell) << " lies over it";
        return;
    }
    click(cell, *at);
}

ui::Button* swipeRow(ui::TableView* table, ui::IndexPath ip)
{
    auto* cell = bringRowIntoView(table, ip);
    if (!cell)
        return nullptr;
    // From the right half, where there is room to draw leftwards.
    const auto at = pointOnRow(table, cell, {0.75, 0.6, 0.9, 0.5});
    if (!at) {
        ADD_FAILURE() << "a finger cannot reach " << rowName(ip) << ": " << whatCovers(cell) << " lies over it";
        return nullptr;
    }
    drag(cell, *at, *at - QPointF(std::min(100.0, at->x() - 2), 0));
    settle(Awaiting::ScreensOnly);
    auto* swipe = table->findChild<ui::SwipeToDelete*>(QString(), Qt::FindDirectChildrenOnly);
    return swipe ? swipe->confirmButton() : nullptr;
}

void tapLink(ui::WebView* web, const QString& href)
{
    if (!web || !isShown(web)) {
        ADD_FAILURE() << "tapping a link of a page that is not on screen";
        return;
    }
    QTextBrowser* browser = web->textBrowser();
    std::optional<int> at;
    for (QTextBlock b = browser->document()->begin(); b.isValid() && !at; b = b.next())
        for (auto it = b.begin(); !it.atEnd() && !at; ++it)
            if (it.fragment().charFormat().isAnchor() && it.fragment().charFormat().anchorHref() == href)
                at = it.fragment().position();
    if (!at) {
        ADD_FAILURE() << "the page shows no link to " << href.toStdString();
        return;
    }
    // The middle of the link's first character, in the viewport.
    const auto point = [&] {
        QTextCursor c(browser->document());
        c.setPosition(*at);
        const QRect first = browser->cursorRect(c);
        c.setPosition(*at + 1);
        const QRect next = browser->cursorRect(c);
        const int x = next.top() == first.top() && next.x() > first.x() ? (first.x() + next.x()) / 2 : first.x() + 2;
        return QPointF(x, first.center().y());
    };
    QWidget* viewport = browser->viewport();
    const auto reached = [&] {
        return inWindow(viewport, point()) && target(viewport, point()).first == viewport;
    };
    for (int turns = 0; turns < 40 && !reached(); ++turns) {
        // Towards the middle of what the window shows of the page.
        const QRect shown = viewport->visibleRegion().boundingRect();
        const int dy = qRound(point().y()) - (shown.isEmpty() ? viewport->height() / 2 : shown.center().y());
        if (dy == 0)
            break;
        const QPointF over = shown.isEmpty() ? QPointF(-1, -1) : QPointF(shown.center());
        wheel(viewport, QPoint(0, -std::clamp(dy, -200, 200)), over);
        settle(Awaiting::ScreensOnly);
    }
    if (!reached()) {
        ADD_FAILURE() << "the link to " << href.toStdString() << " cannot be reached";
        return;
    }
    click(viewport, point());
}

void pressKeys(const QString& text)
{
    if (QWidget* focus = QApplication::focusWidget())
        QTest::keyClicks(focus, text);
    else
        ADD_FAILURE() << "keys typed with nothing focused";
    QCoreApplication::processEvents();
}

void pressKey(Qt::Key key)
{
    if (QWidget* focus = QApplication::focusWidget())
        QTest::keyClick(focus, key);
    else
        ADD_FAILURE() << "a key pressed with nothing focused";
    QCoreApplication::processEvents();
}

void type(ui::TextField* field, const QString& text)
{
    if (field)
        field->typeText(text);
    QCoreApplication::processEvents();
}

QStringList alertMessages()
{
    QStringList out;
    for (const auto& a : ui::Recorder::instance().alerts)
        out << a.message;
    return out;
}

void expectCheckAlert(const QString& message)
{
    const auto& alerts = ui::Recorder::instance().alerts;
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.back().title, QStringLiteral("提示"));
    EXPECT_EQ(alerts.back().message, message);
    EXPECT_EQ(alerts.back().buttons, QStringList{QStringLiteral("确定")});
    tapAlertButton(0);
}

ui::AlertView* topAlert() { return ui::AlertView::topAlert(); }

void tapAlertButton(int index)
{
    auto* a = topAlert();
    if (!a || !a->box()) {
        ADD_FAILURE() << "no alert to answer";
        return;
    }
    // The alert's buttons are made in the order of their indexes.
    const auto buttons = findAll<ui::Button>(a->box());
    if (index < 0 || index >= int(buttons.size())) {
        ADD_FAILURE() << "the alert has no button " << index;
        return;
    }
    tap(buttons[size_t(index)]);
}

QString grab(QWidget* w, const QString& name)
{
    if (qEnvironmentVariableIsEmpty("LANYI_TEST_SCREENS"))
        return {};
    QDir().mkpath(QStringLiteral(LANYI_SCREENSHOT_DIR));
    const QString path = QStringLiteral(LANYI_SCREENSHOT_DIR "/%1.png").arg(name);
    QCoreApplication::processEvents();
    // Whole or not at all: a reader never sees a half-written picture.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && w->grab().save(&file, "PNG"))
        file.commit();
    return path;
}

}  // namespace testsupport
