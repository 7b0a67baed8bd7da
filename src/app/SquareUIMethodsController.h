#pragma once

#include "Tools/KelTopic.h"

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <array>

// The square-style home screen: the banner, the ten modules, the bottom bar with
// the personal-centre and About buttons, the automatic login and the version check. A plain
// view controller: no back button, no analytics page.
class SquareUIMethodsController : public ui::ViewController, public ui::AlertViewDelegate, public KelTopicDelegate {
public:
    struct Module {
        const char* title;
        const char* subtitle;
        const char* icon;
        const char* opens;  // class name; empty: "正在开发中..."
    };
    static const std::array<Module, 10>& modules();
    // Opens the fonts of the home screen's texts (the Chinese ones come from a fallback font
    // found on first use) and draws their glyphs once, so that its first paint finds them ready.
    static void prepareTexts();

    ~SquareUIMethodsController() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void CreatBtn();
    void btnAction(ui::Control* sender);
    void leftAction(ui::Control* sender);
    void rightAction(ui::Control* sender);
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;

    // KelTopicDelegate: nothing to do.
    void didClick(const QVariantMap& item) override;
    void currentPage(int page, unsigned total) override;

    ui::ScrollView* MainView = nullptr;
    QPointer<KelTopic> Topic;
    ui::Button* LeftBtn = nullptr;
    ui::Button* RightBtn = nullptr;

private:
    void automaticLogin();
    void versionCheck();
    void showLeftPicture(bool signedIn);
};
