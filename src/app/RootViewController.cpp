/*
 * Lays out a test panel and opens other screens by class name. A tap runs from the button's tag
 * through screenForTag to pushByName, which looks the name up in the class registry and pushes the
 * new screen. The "ZoomIn" button instead sends two requests and opens a fixed screen between
 * them.
 */
#include "RootViewController.h"

#include "core/Settings.h"

#include "OKVNetRequest/OKVNetRequest.h"

#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

#include <QUrl>

UI_REGISTER_CLASS(RootViewController)

namespace {

// Does nothing in three cases: an empty name, a name the registry does not know, or a screen
// outside a navigation controller. The new screen is made only once both the class and the
// controller are found.
void pushByName(ui::ViewController* from, const QString& name)
{
    if (name.isEmpty())
        return;
    if (auto make = ui::classFromString(name))
        if (auto* nav = from->navigationController())
            nav->pushViewController(make(), true);
}

}  // namespace

// The names must match those the screens are registered under, because they are resolved at run
// time. Tags 4 to 9, and the -1 of a missing sender, give the empty string that pushByName
// ignores.
QString RootViewController::screenForTag(int tag)
{
    switch (tag) {
    case 0:
        return QStringLiteral("IntelligenceViewController");
    case 1:
        return QStringLiteral("FacultyDoctorFacultyList");
    case 2:
        return QStringLiteral("HospitalGuidanceController");
    case 3:
        return QStringLiteral("HealthKnowledgeController");
    default:
        return QString();
    }
}

void RootViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    if (auto* nav = navigationController())
        nav->navigationBar()->setTranslucent(false);
    view()->setBackgroundColor(Qt::white);

    iconLabel = view()->add<ui::Label>(ui::Rect(0, 0, 320, 200));
    QString icons;
    // Eight code points, both ends included, from Unicode's private use area: they have no
    // standard shape, so they need the icon font set below to show as pictures.
    for (char16_t c = 0xE600; c <= 0xE607; ++c)
        icons += QChar(c);
    iconLabel->setText(icons);
    QFont font(QStringLiteral("icomoon"));
    font.setPointSizeF(50);
    iconLabel->setFont(font);
    iconLabel->setTextColor(Qt::red);
    iconLabel->setNumberOfLines(10);

    const QColor systemBlue = ui::rgb(0, 122, 255);
    // Four to a row: tag 9 is column 1, row 2, so x = 80 and y = 80. The buttons overlap the icon
    // label and are added after it, which puts them in front.
    for (int tag = 0; tag < 10; ++tag) {
        auto* btn = view()->add<ui::Button>(ui::Rect(80 * (tag % 4), 40 * (tag / 4), 80, 40));
        btn->setTag(tag);
        btn->setTitle(QStringLiteral("--%1").arg(tag));
        btn->setTitleColor(systemBlue);
        btn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &RootViewController::btnClick));
    }
    auto* zoom = view()->add<ui::Button>(ui::Rect(30, 360, 90, 35));
    zoom->setTitle(QStringLiteral("ZoomIn"));
    zoom->setTitleColor(systemBlue);
    zoom->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &RootViewController::showAlertClicked));
}

void RootViewController::btnClick(ui::Control* sender) { pushByName(this, screenForTag(sender ? sender->tag() : -1)); }

void RootViewController::showAlertClicked()
{
    const QUrl url(Settings::apiUrl());
    // No handler is passed, and the screen below is pushed without waiting for the reply.
    OKVNetRequest::requestWithURL(url)->setOKVPostDict(QVariantMap{{QStringLiteral("TX"), QStringLiteral("Z001001")}},
                                                       okv::Screen, nullptr);
    pushByName(this, QStringLiteral("IntelligenceViewController"));
    OKVNetRequest::initWithURL(url, {QStringLiteral("TX"), QStringLiteral("Z001001")})
        ->setOKVPostNotice(okv::Screen, nullptr, nullptr,
                           {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QString(), QString()});
}
