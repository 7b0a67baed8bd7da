#pragma once

// What the booking tests share: a loopback api server the app talks to, a navigation stack
// over a home stand-in, and reading what a table shows.

#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "Tools/GeneralClass.h"
#include "core/Globals.h"

#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Recorder.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace booking_test {

using namespace testsupport;

// The root of the stack, standing in for the home screen.
class HomeStandIn : public ui::ViewController {};

// Keeps a screen height for the scope of a test.
class ScreenHeight {
public:
    explicit ScreenHeight(double h) : old_(ui::Window::screenHeight()) { ui::Window::setScreenHeight(h); }
    ~ScreenHeight() { ui::Window::setScreenHeight(old_); }

private:
    double old_;
};

inline LoopbackApi::Reply ok(QVariantMap body = {})
{
    body.insert(QStringLiteral("R"), 200);
    return LoopbackApi::Reply::json(body);
}

inline LoopbackApi::Reply refused(int code, const QString& message)
{
    return LoopbackApi::Reply::json({{QStringLiteral("R"), code}, {QStringLiteral("I"), message}});
}

inline LoopbackApi::Reply list(const QVariantList& entries) { return ok({{QStringLiteral("list"), entries}}); }

// The signed-in sample patient as the login reply gives it.
inline QVariantMap samplePatient()
{
    return {{QStringLiteral("S"), QStringLiteral("session-1")},
            {QStringLiteral("user_id"), QStringLiteral("100001")},
            {QStringLiteral("login_name"), QStringLiteral("13800138000")},
            {QStringLiteral("name"), QStringLiteral("张晓明")},
            {QStringLiteral("id_card"), QStringLiteral("330106198805120035")},
            {QStringLiteral("treate_card"), QStringLiteral("620012345678")}};
}

inline void signIn(const QVariantMap& user = samplePatient())
{
    loginFlag = true;
    userInfoDict = user;
}

// Every label text of a row, in creation order, blanks kept.
inline QStringList rowTexts(ui::TableView* table, int row)
{
    QStringList out;
    // Only rows on screen have cells: bring the row in first.
    if (!table->cellForRowAtIndexPath(ui::IndexPath{0, row}))
        table->scrollToRowAtIndexPath(ui::IndexPath{0, row}, false);
    if (auto* cell = table->cellForRowAtIndexPath(ui::IndexPath{0, row})) {
        for (auto* l : findAll<ui::Label>(cell))
            if (!l->text().isEmpty() && l->isVisibleTo(cell))
                out << l->text();
    }
    return out;
}

inline int rows(ui::TableView* table) { return table ? table->numberOfRowsInSection(0) : -1; }

// The first text of each row.
inline QStringList firstTexts(ui::TableView* table)
{
    QStringList out;
    for (int i = 0; i < rows(table); ++i)
        out << rowTexts(table, i).value(0);
    return out;
}

inline const ui::Recorder& seen() { return ui::Recorder::instance(); }

class BookingTest : public ::testing::Test {
protected:
    LoopbackApi api;
    std::vector<ScopedEnv> endpoint = api.use();
    std::shared_ptr<ui::NavigationController> nav;

    // The bars as the app colours them at launch.
    static void SetUpTestSuite() { ui::NavigationBar::setAppearanceBackgroundImage(GeneralClass::CreateImageWithColor(QColor(0, 63, 152))); }
    static void TearDownTestSuite() { ui::NavigationBar::setAppearanceBackgroundImage(ui::Image()); }

    // The screen pushed over the home stand-in, as its opener pushes it.
    template <typename T>
    std::shared_ptr<T> open(std::shared_ptr<T> screen)
    {
        if (!nav)
            nav = showScreen(std::make_shared<HomeStandIn>());
        nav->pushViewController(screen, false);
        settle(Awaiting::ScreensOnly);
        return screen;
    }

    // Runs the loop until the screen on top is of that class; gives it.
    template <typename T>
    T* waitForTop(int timeoutMs = 3000)
    {
        // On top, and slid fully in.
        waitUntil(
            [this] {
                auto* top = nav ? dynamic_cast<T*>(nav->topViewController().get()) : nullptr;
                return top && top->isViewLoaded() && top->view()->frame().left() == 0;
            },
            timeoutMs);
        settle(Awaiting::ScreensOnly);
        return nav ? dynamic_cast<T*>(nav->topViewController().get()) : nullptr;
    }

    QVariantMap sent(const QString& tx) const
    {
        const auto r = api.last(tx);
        return r ? r->envelope : QVariantMap();
    }

    // The keys the caller gave, without the envelope the request class adds.
    QStringList callerKeys(const QString& tx) const
    {
        QStringList keys = sent(tx).keys();
        for (const char* k : {"T", "V", "S", "D"})
            keys.removeAll(QString::fromLatin1(k));
        keys.sort();
        return keys;
    }
};

}  // namespace booking_test
