#pragma once

#include "RecordUpload.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>
#include <optional>

// What the two pickers chose, for the discomfort editor: the body part tapped last and the
// symptoms confirmed for it. Nothing while no choice is pending.
extern std::optional<records::BodyPart> discomfortBodyPartSelection;
extern std::optional<QString> discomfortSymptomSelection;

// The body parts the server knows; a tap opens that part's symptoms.
class DiscomfortRecordBodylistViewController : public TalvoViewStyle,
                                               public ui::TableViewDataSource,
                                               public ui::TableViewDelegate {
public:
    DiscomfortRecordBodylistViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void postData();

    int numberOfRowsInSection(ui::TableView*, int) override { return int(listArray.size()); }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 46; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    QVariantList listArray;
    QPointer<ui::TableView> TableList;
    QPointer<ui::Label> noDataLabel;
};

// The pickers' rows: the name on the list background and a mark picture at the right (tag
// `kMarkTag`), which the caller places and fills for the row.
inline constexpr int kMarkTag = 2;
ui::TableViewCell* discomfortPickerCell(ui::TableView* tableView, const QString& identifier, double nameWidth,
                                        const QString& name);
