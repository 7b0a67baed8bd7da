#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"
#include "ui/TableView.h"

#include <QVariantList>

// The medication reminders: one row per reminder with its switch, swipe to delete, a tap to
// change one, and the button that adds one.
class ClockRemindViewController : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void addAct();
    void switchAction(ui::Control* sender);
    // Reschedules every switched-on reminder and writes the list (`delete` is a C++ keyword).
    void delete_();

    int numberOfRowsInSection(ui::TableView*, int section) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 60; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView*, ui::EditingStyle style, ui::IndexPath indexPath) override;
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView*, ui::IndexPath) override;

    QVariantList timeLocalArray;
    QString filePath;
    ui::TableView* tableView = nullptr;
    ui::Button* addButton = nullptr;
    ui::Label* noticeLabel = nullptr;

private:
    void showList();
};
