#include "Screens.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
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
#include "ui/ImageView.h"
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
// The widget a person's finger meets at a point of w, and the point in its own coordinates.
std::pair<QWidget*, QPoint> target(QWidget* w, QPointF at)
{
    if (at.x() < 0 && at.y() < 0)
        at = QPointF(w->width() / 2.0, w->height() / 2.0);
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
    const auto [hit, point] = target(w, at);
    QPointer<QWidget> guard(hit);
    QTest::mousePress(hit, Qt::LeftButton, Qt::NoModifier, point);
    if (guard)
        QTest::mouseRelease(hit, Qt::LeftButton, Qt::NoModifier, point);
    QCoreApplication::processEvents();
}

void drag(QWidget* w, QPointF from, QPointF to, int steps)
{
    if (!w || !isShown(w)) {
        ADD_FAILURE() << "drag on a widget that is not on screen";
        return;
    }
    const auto [hit, start] = target(w, from);
    QPointer<QWidget> guard(hit);
    const QPoint delta = (to - from).toPoint();
    QTest::mousePress(hit, Qt::LeftButton, Qt::NoModifier, start);
    for (int i = 1; i <= steps && guard; ++i) {
        const QPoint p = start + delta * i / steps;
        QMouseEvent move(QEvent::MouseMove, QPointF(p), hit->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(hit, &move);
    }
    if (guard)
        QTest::mouseRelease(hit, Qt::LeftButton, Qt::NoModifier, start + delta);
    QCoreApplication::processEvents();
}

void tap(ui::Control* control)
{
    if (!control) {
        ADD_FAILURE() << "tap on no control";
        return;
    }
    control->tap();
    QCoreApplication::processEvents();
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
    if (auto* a = topAlert())
        a->clickButtonAtIndex(index);
    QCoreApplication::processEvents();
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
