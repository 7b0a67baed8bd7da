#include "Screens.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QSaveFile>
#include <QVariantAnimation>
#include <QThread>
#include <gtest/gtest.h>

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
    for (auto* reply : app->findChildren<QNetworkReply*>())
        if (reply->isRunning())
            return true;
    return false;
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

void tap(ui::Control* control)
{
    if (control)
        control->tap();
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
