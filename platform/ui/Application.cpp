/*
 * Holds the application-wide services and runs the program from start to exit. applicationMain
 * creates the Qt application, lets the delegate launch, runs the event loop and then tears things
 * down in a fixed order. Opening links and exiting are noted by an active recorder, and
 * exitRecordsOnly holds back their real effect.
 */
#include "Application.h"

#include "Recorder.h"
#include "Window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QThreadPool>

namespace ui {

Application& Application::shared()
{
    static Application app;
    return app;
}

bool Application::openURL(const QUrl& url)
{
    if (!url.isValid() || !canOpenURL(url))
        return false;
    if (auto* r = Recorder::active())
        r->openedUrls.push_back(url);
    const QString scheme = url.scheme().toLower();
    // Only web links reach the desktop. Another accepted scheme is recorded if a recorder is
    // active, and still returns true.
    if (!Recorder::instance().exitRecordsOnly && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        QDesktopServices::openUrl(url);
    return true;
}

bool Application::canOpenURL(const QUrl& url) const { return schemes_.contains(url.scheme().toLower()); }

void Application::exit(int code)
{
    if (auto* r = Recorder::active())
        r->exitCode = code;
    if (Recorder::instance().exitRecordsOnly)
        return;
    QApplication::exit(code);
}

Window* Application::keyWindow() const { return Window::key(); }

int applicationMain(int argc, char** argv, std::function<std::shared_ptr<ApplicationDelegate>()> makeDelegate)
{
    // Qt needs this object before any widget exists, so it comes ahead of the delegate.
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lanyi"));
    QApplication::setApplicationDisplayName(QStringLiteral("随身澜一医"));
    auto& app = Application::shared();
    app.setDelegate(makeDelegate());
    // A refused launch ends with code 1 without entering the event loop.
    if (!app.delegate()->didFinishLaunchingWithOptions(app))
        return 1;
    QObject::connect(&qapp, &QApplication::aboutToQuit, [] {
        if (auto d = Application::shared().delegate())
            d->applicationWillTerminate(Application::shared());
    });
    const int rc = qapp.exec();
    // Released after the termination callback has run but while the Qt application still exists,
    // in case the delegate is the last owner of widgets.
    app.setDelegate(nullptr);
    // Background work (pictures drawn ahead of use) ends while the application still exists.
    QThreadPool::globalInstance()->waitForDone();
    return rc;
}

}  // namespace ui
