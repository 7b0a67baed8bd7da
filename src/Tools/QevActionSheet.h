#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QevActionSheet;

class QevActionSheetDelegate {
public:
    virtual ~QevActionSheetDelegate() = default;
    // The chosen index, 0 for the first choice; the cancel button is not reported.
    virtual void clickedButtonAtIndex(QevActionSheet* actionSheet, qint64 buttonIndex) = 0;
};

// A sheet of choices that slides up from the bottom of the key window over a dimmed screen,
// with a cancel button at its foot. Up to 7 choices show at once; more scroll.
class QevActionSheet : public ui::View, public QevActionSheetDelegate {
    Q_OBJECT
public:
    QevActionSheet(const QString& title, const QString& cancelButtonTitle, const QStringList& otherButtonTitles);
    ~QevActionSheet() override;

    // The delegate (a screen) is kept until the sheet has gone.
    std::shared_ptr<QevActionSheetDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<QevActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }

    void show();
    // Without a delegate: the choice handler hears the chosen index, and the cancel handler runs
    // whenever the sheet goes (after a choice too).
    void show(std::function<void(qint64)> choice, std::function<void()> cancel);
    void selectIndex(ui::Control* sender);
    void SingleTap();
    void clickedButtonAtIndex(QevActionSheet*, qint64) override {}

    static double sheetHeight(int choices);
    static double listHeight(int choices);

    // What is on screen, for tests.
    ui::View* dimmingView() const { return View.data(); }
    ui::ScrollView* choiceList() const { return list_; }
    ui::Button* cancelButton() const { return cancel_; }
    ui::Label* titleLabel() const { return title_; }
    bool isDismissing() const { return dismissing_; }

    QStringList TitleArray;
    QString TitleName;
    QPointer<ui::View> View;  // the dimming view behind the sheet
    std::function<void(qint64)> SheetBlock;
    std::function<void()> SheetCancel;

private:
    std::shared_ptr<QevActionSheetDelegate> delegate_;
    ui::Label* title_ = nullptr;
    ui::ScrollView* list_ = nullptr;
    ui::Button* cancel_ = nullptr;
    bool shown_ = false;
    bool dismissing_ = false;
};
