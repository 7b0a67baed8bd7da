#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"
#include "ui/ScrollView.h"

#include <QPointer>
#include <QVariantList>

// The health education bookshelf: the hospital's booklets as covers, two to a row ("基础宣教"),
// and the personal shelf ("我的宣教"), which shows only its empty state.
class PropagandaAndEducationController : public TalvoViewStyle {
public:
    PropagandaAndEducationController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void BackAct();
    void chooseBook(ui::Control* sender);

    static QString nothingText();  // the personal shelf's empty state, by the signed-in flag

    QPointer<ui::ScrollView> ScrollView;
    QVariantList ArrayCommon;
    QPointer<ui::Label> LabNothing;
    QPointer<ui::Label> LabMine;  // the "我的宣教" heading

private:
    void showBooks(const QVariantList& books);
    bool opening_ = false;  // a book is being opened; further taps wait until the shelf has gone
};
