#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/DateTimePanel.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <array>

// Adds a reminder ("设置提醒") or changes one ("修改提醒"): the medicine, the start date, the
// repeat and the times of day, saved to the reminder file on "添  加" / "修  改".
class ClockRemindAddViewController : public TalvoViewStyle,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::AlertViewDelegate {
public:
    ClockRemindAddViewController();

    void setTimeLocalDic(const QVariantMap& d) { timeLocalDic = d; }
    void setIsData(bool on) { isData = on; }
    void setChooseRow(int row) { chooseRow = row; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void dateAct();
    void addAct();
    void repeatAct();
    void deleteAct(ui::Control* sender);
    void ChooseAct();
    void timeViewAct();
    void pressAct();

    int numberOfRowsInSection(ui::TableView* tableView, int section) override;
    double heightForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;

    QVariantMap timeLocalDic;
    bool isData = false;
    int chooseRow = 0;

    QStringList labelArray;
    QStringList repeatArray;
    QStringList timeListArray;
    QVariantList timeLocalArray;
    QString filePath;

    ui::TableView* tableView = nullptr;
    ui::TableView* repeatTableView = nullptr;  // the repeat drop-down, tag 2000
    ui::TextField* nameField = nullptr;
    ui::Label* beginTimeLabel = nullptr;
    ui::Label* repeatLabel = nullptr;
    ui::DateTimePanel* pickerView = nullptr;
    ui::Button* pressButton = nullptr;

private:
    void reloadTable();
    ui::View* headRow(int row);
    // The head rows are made once and move into whichever cell shows them.
    std::array<QPointer<ui::View>, 4> headRows_;
};
