/*
 * Declares the medication form, which is also data source and delegate of its route list. The
 * opener sets detailDic and isData before the view loads, because viewDidLoad reads them; the
 * widget pointers are null until then.
 */
#pragma once

#include "RecordHelpers.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/AlertView.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace ui {
// The forward declaration is enough here, as the class is used just through pointers.
class Control;
}

// Adds a medication record or changes one (`isData`): seven fields, the date panel for the two
// dates and a list of routes.
class MedicationAddViewController : public TalvoViewStyle,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::AlertViewDelegate {
public:
    MedicationAddViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void loadData();
    void timeAct(ui::Control* sender);
    void ChooseAct();
    void timeViewAct();
    void listAct(ui::Control* sender);
    void pressAct();
    void addOrModifyAction();
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;

    void textFieldDidBeginEditing(ui::TextField* textField) override;

    int numberOfRowsInSection(ui::TableView*, int) override { return int(listArray.size()); }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 46; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

    ui::TextField* field(int tag) const;  // 10 … 16

    QVariantMap detailDic;
    bool isData = false;
    // Captions by row: entry i belongs to the field with tag 10 + i.
    const QStringList labelArray;
    const QStringList wayArray;
    // What the route list shows. It is empty until listAct copies wayArray into it.
    QStringList listArray;
    // Tag of the field that ChooseAct writes to: 10 for the start date and 11 for the stop date,
    // set by timeAct before the panel opens.
    int chooseWhich = 10;

    ui::ScrollView* scrollView = nullptr;
    ui::Button* timeView = nullptr;
    ui::Button* saveButton = nullptr;
    ui::DatePicker* datePicker = nullptr;
    ui::TableView* subTableView = nullptr;
};
