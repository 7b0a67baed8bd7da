#include "AppDelegate.h"

#include "core/Globals.h"
#include "core/LaunchHooks.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "SquareUIMethodsController.h"
#include "Tools/GeneralClass.h"

#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

// The pictures the home screen shows first; they render on other threads during the launch wait.
QStringList homePictures()
{
    QStringList names{QStringLiteral("head_logo.png"), QStringLiteral("root_background.png"),
                      QStringLiteral("firstpage_slide1.png"), QStringLiteral("firstpage_slide2.png"),
                      QStringLiteral("firstpage_slide3.png"), QStringLiteral("left_btn_unlogin.png"),
                      QStringLiteral("left_btn_login.png"), QStringLiteral("right_btn_more.png")};
    for (const auto& m : SquareUIMethodsController::modules())
        names << QString::fromLatin1(m.icon);
    return names;
}

long peakResidentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The longest the main thread went without turning its run loop, from the launch on.
class StallWatch {
public:
    StallWatch(QObject* context)
    {
        ticker_.setParent(context);
        ticker_.setTimerType(Qt::PreciseTimer);
        ticker_.setInterval(1);
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, clock_.restart());
        });
        clock_.start();
        ticker_.start();
    }
    qint64 longestMs() const { return std::max(longest_, clock_.elapsed()); }

private:
    QTimer ticker_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

std::unique_ptr<StallWatch> g_stalls;

}  // namespace

AppDelegate::AppDelegate() : context_(std::make_unique<QObject>()) {}

AppDelegate::~AppDelegate()
{
    g_stalls.reset();
}

double AppDelegate::launchWait()
{
    bool ok = false;
    const double s = Settings::value("LAUNCH_WAIT").toDouble(&ok);
    return ok && s >= 0 ? s : kLaunchWait;
}

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application& app)
{
    Session::signOut();
    triageReturnFlag = false;
    triageMainSymptomId = QString();

    app.setIconBadgeNumber(0);
    launch::runHooks();  // the medication reminders scheduled again from their file, among others

    versionInfoDict = QVariantMap();
    appointSelectDict = QVariantMap();

    mapManager = std::make_unique<map::MapManager>();
    mapManager->start(Settings::mapKey(), this);

    probe_ = Settings::value("STARTUP_PROBE") == QLatin1String("1");
    if (probe_)
        g_stalls = std::make_unique<StallWatch>(context_.get());

    ui::Window::setScreenHeight(Settings::windowHeight());
    window = std::make_unique<ui::Window>();

    RootViewController = std::make_shared<ui::ViewController>();
    const QStringList titles{QStringLiteral("临江风格"), QStringLiteral("远帆风格"), QStringLiteral("松岩风格")};
    for (int tag = 0; tag < titles.size(); ++tag) {
        auto* btn = new ui::Button(ui::Rect(85, 150 + 70 * tag, 150, 50));
        btn->setTag(tag);
        btn->setTitle(titles[tag], ui::ControlState::Normal);
        btn->setTitle(titles[tag], ui::ControlState::Highlighted);
        btn->setTitleColor(Qt::blue, ui::ControlState::Normal);
        btn->setTitleColor(Qt::blue, ui::ControlState::Highlighted);
        btn->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control* c) { btnAction(c); });
        RootViewController->view()->addSubview(btn);
    }

    showLaunchScreen();
    return true;
}

void AppDelegate::showLaunchScreen()
{
    launchScreen_ = std::make_unique<ui::View>(ui::Rect(0, 0, 320, ui::Window::screenHeight()));
    launchScreen_->setWindowTitle(QStringLiteral("随身澜一医"));
    launchScreen_->setFixedSize(320, int(ui::Window::screenHeight()));
    auto* picture = new ui::ImageView(launchScreen_->bounds(), launchScreen_.get());
    picture->show();
    // The launch wait counts from when the launch picture is on screen.
    launchTimer_ = new QTimer(context_.get());
    launchTimer_->setSingleShot(true);
    launchTimer_->setTimerType(Qt::PreciseTimer);
    launchTimer_->setInterval(static_cast<int>(launchWait() * 1000.0 + 0.5));
    QObject::connect(launchTimer_, &QTimer::timeout, context_.get(), [this] {
        // Not before the home screen is built: the launch picture covers the rest.
        launchWaitOver_ = true;
        if (homeStepsLeft_ == 0)
            finishLaunch();
    });
    ui::Window::afterFirstFrame(launchScreen_.get(), [this] {
        if (probe_)
            reportFrame("launch");
        launchTimer_->start();
        homeStepDone();
        // Drawing the home screen's pictures is the long part of a launch: it runs on another
        // thread while the launch picture shows, started only once that is out.
        ui::Image::prepare(homePictures(), context_.get(), [this] { homeStepDone(); });
    });
    // Drawn on another thread at the screen's own pixel ratio (nothing larger than what is
    // seen), so the main thread keeps turning meanwhile; shown as soon as it is ready.
    const QString name = QStringLiteral("LaunchImage.png");
    const double scale = launchScreen_->devicePixelRatioF();
    ui::Image::prepare({name}, context_.get(), [this, picture, name, scale] {
        if (!launchScreen_)
            return;  // the launch ended without it
        picture->setImage(ui::Image::named(name, scale));
        launchScreen_->show();
    }, scale);
    // Should the platform never draw it, the app still shows a little later.
    QTimer::singleShot(launchTimer_->interval() + 3000, Qt::PreciseTimer, context_.get(), [this] { finishLaunch(); });
}

void AppDelegate::homeStepDone()
{
    // The home screen is built once its pictures are ready and the launch picture is on screen.
    if (--homeStepsLeft_ > 0)
        return;
    buildHome();
    if (launchWaitOver_)
        finishLaunch();
}

void AppDelegate::buildHome()
{
    if (!window || window->rootViewController())
        return;
    window->setRootViewController(ui::NavigationController::create(GEtUIType(0)));
}

void AppDelegate::finishLaunch()
{
    if (!launchScreen_)
        return;  // done already
    launchTimer_->stop();
    buildHome();
    if (probe_)
        if (auto* nav = dynamic_cast<ui::NavigationController*>(window->rootViewController().get()))
            ui::Window::afterFirstFrame(nav->topViewController()->view(), [this] {
                reportFrame("home");
                QCoreApplication::quit();
            });
    window->setBackgroundColor(Qt::white);
    window->makeKeyAndVisible();
    if (launchScreen_)
        launchScreen_->hide();
    launchScreen_.reset();
}

void AppDelegate::reportFrame(const char* what)
{
    // CLOCK_MONOTONIC is one clock for every process, so the launcher can subtract its own start.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%s-frame %lld %ld %lld\n", what, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                peakResidentKiB(), static_cast<long long>(g_stalls ? g_stalls->longestMs() : 0));
    std::fflush(stdout);
}

std::shared_ptr<ui::ViewController> AppDelegate::GEtUIType(int style)
{
    ui::NavigationBar::setAppearanceBackgroundImage(GeneralClass::CreateImageWithColor(ui::rgb(0, 63, 152)));
    QString name = QStringLiteral("SquareUIMethodsController");
    if (style == 1)
        name = QStringLiteral("ActiveUIMethodsController");
    else if (style == 2)
        name = QStringLiteral("CircularUIMethodsController");
    if (auto make = ui::classFromString(name))
        return make();
    return std::make_shared<ui::ViewController>();
}

void AppDelegate::btnAction(ui::Control* sender)
{
    window->setRootViewController(ui::NavigationController::create(GEtUIType(sender->tag())));
}
