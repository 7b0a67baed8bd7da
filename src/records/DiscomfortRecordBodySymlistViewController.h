/*
 * Declares the symptom picker, a table screen that asks for its rows once loaded, keeps one mark
 * per row and passes on the marked names when confirmed.
 */
#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>

// The symptoms of one body part, any number chosen; "确  定" hands them to the editor.
class DiscomfortRecordBodySymlistViewController : public TalvoViewStyle,
                                                  public ui::TableViewDataSource,
                                                  public ui::TableViewDelegate {
public:
    DiscomfortRecordBodySymlistViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void pressAct();

    int numberOfRowsInSection(ui::TableView*, int) override { return int(listArray.size()); }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 46; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    // The body part whose symptoms are requested; set it before the view loads, because
    // viewDidLoad sends it.
    qint64 Id = 0;
    // Decides the row count and is indexed in step with stateArray, so the two must stay the same
    // length.
    QVariantList listArray;
    QStringList stateArray;  // "1" chosen, "0" not, one per row
    QPointer<ui::TableView> TableList;
    QPointer<ui::Label> noDataLabel;
};
