#pragma once

#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace ui {

class Window;
class Application;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(Application& app) = 0;
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
};

// The application object of the phone: icon badge, links, the end of the process.
class Application {
public:
    static Application& shared();

    int iconBadgeNumber() const { return badge_; }
    void setIconBadgeNumber(int n) { badge_ = n; }

    // Telephone, web and registered app links. Every link opened is recorded; web links go to
    // the desktop's browser outside tests.
    bool openURL(const QUrl& url);
    bool canOpenURL(const QUrl& url) const;
    void registerURLScheme(const QString& scheme) { schemes_.insert(scheme.toLower()); }

    // Ends the process as the phone's exit() would (recorded, and only recorded in tests).
    void exit(int code);

    Window* keyWindow() const;
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }

private:
    int badge_ = 0;
    QSet<QString> schemes_{QStringLiteral("tel"), QStringLiteral("http"), QStringLiteral("https"),
                           QStringLiteral("mailto"), QStringLiteral("sms")};
    std::shared_ptr<ApplicationDelegate> delegate_;
};

// Runs the application with the delegate: launches it and runs the event loop.
int applicationMain(int argc, char** argv, std::function<std::shared_ptr<ApplicationDelegate>()> makeDelegate);

}  // namespace ui
