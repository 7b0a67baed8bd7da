/*
 * Shows a lab sheet as a table in which row 0 is reserved for the picture and the items follow
 * from row 1. showRecord filters the record's items into listArray and reloads the table; the row
 * count is the size of that list plus one. The cell and height methods rely on the same offset, so
 * the three must change together.
 */
#include "MedicalCheckUserListViewController.h"

#include "MedicalCheckAddYornViewController.h"
#include "RecordHelpers.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/ClassRegistry.h"

UI_REGISTER_CLASS(MedicalCheckUserListViewController)

void MedicalCheckUserListViewController::viewDidLoad()
{
    // The table is made before the base class's viewDidLoad runs, since showRecord uses TableList
    // without a check.
    TableList = lists::table(this, ui::Rect(0, 0, records::screenWidth(), visibleHeight()));
    TableList->setAllowsSelection(false);
    MedicalCheckDetailScreen::viewDidLoad();
}

void MedicalCheckUserListViewController::showRecord()
{
    // Cleared first, so showing the record again does not double its items.
    listArray.clear();
    for (const QVariant& item : ListForKey(*dic)) {
        if (ReadInteger(ObjectForKey(item, QStringLiteral("is_show"))) == 1)
            listArray << item;
    }
    // Counts the filtered items: a record whose items are all hidden and that has no picture is
    // shown as having no data. With a picture alone, the table appears with just row 0.
    if (listArray.isEmpty() && picUrl.isEmpty()) {
        records::showNoData(view(), noDataLabel);
        return;
    }
    records::hideNoData(noDataLabel);
    TableList->reloadData();
}

double MedicalCheckUserListViewController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    // Without a picture the row stays but has no height, so item rows keep their numbers.
    if (indexPath.row == 0)
        return picUrl.isEmpty() ? 0 : 190;
    return 46;
}

ui::TableViewCell* MedicalCheckUserListViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    // The thumbnail is added when the cell is built and not touched on reuse. Separate identifiers
    // keep a cell built without a picture from being reused once picUrl is set.
    const QString identifier = indexPath.row > 0     ? QStringLiteral("itemRow")
                               : picUrl.isEmpty() ? QStringLiteral("noPictureRow")
                                                  : QStringLiteral("pictureRow");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (indexPath.row == 0) {
        if (!cell) {
            cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
            cell->setSelectionStyle(ui::SelectionStyle::None);
            cell->setBackgroundColor(Qt::transparent);
            if (!picUrl.isEmpty())
                addThumbnail(cell, 98, 30);
        }
        return cell;
    }
    enum { NameTag = 1, ValueTag, UnitTag };
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setSelectionStyle(ui::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->setMasksToBounds(true);
        cell->setBorder(0.5, records::cellBorder());
        cell->add<ui::Label>(ui::Rect(10, 0, 250, 46))->setTag(NameTag);
        auto* value = cell->add<ui::Label>(ui::Rect(270, 0, 30, 46));
        value->setTextAlignment(Qt::AlignCenter);
        value->setFont(ui::boldSystemFont(14));
        value->setTag(ValueTag);
        auto* unit = cell->add<ui::Label>(ui::Rect(260, 0, 60, 46));
        unit->setFont(ui::systemFont(13));
        unit->setTag(UnitTag);
    }
    // Row 1 shows listArray[0], as row 0 belongs to the picture.
    const QVariant item = ObjectAtIndex(listArray, indexPath.row - 1);
    auto* name = static_cast<ui::Label*>(cell->viewWithTag(NameTag));
    auto* value = static_cast<ui::Label*>(cell->viewWithTag(ValueTag));
    auto* unit = static_cast<ui::Label*>(cell->viewWithTag(UnitTag));
    name->setFont(ui::systemFont(16));
    name->setText(ObjectForKey(item, QStringLiteral("name")).toString());
    // Type 2 is shown as a sign: a value of 1 gives (+), any other (-). Both branches set the
    // frames, the texts and the value's colour, because a reused cell may last have shown the
    // other kind.
    if (ReadInteger(ObjectForKey(item, QStringLiteral("type"))) == 2) {
        const bool positive = ReadInteger(ObjectForKey(item, QStringLiteral("value"))) == 1;
        name->setFrame(ui::Rect(10, 0, 250, 46));
        value->setFrame(ui::Rect(270, 0, 30, 46));
        value->setText(positive ? QStringLiteral("(+)") : QStringLiteral("(-)"));
        value->setTextColor(positive ? ui::rgb(254, 186, 57) : ui::rgb(78, 164, 245));
        // The unit label spans 260 to 320 and overlaps the sign at 270 to 300, so a unit left from
        // an earlier row has to go.
        unit->setText(QString());
    } else {
        // The name now ends at 190, which leaves 200 to 260 for the value and the space from 260
        // for the unit.
        name->setFrame(ui::Rect(10, 0, 180, 46));
        value->setFrame(ui::Rect(200, 0, 60, 46));
        value->setText(ObjectForKey(item, QStringLiteral("value")).toString());
        value->setTextColor(records::themeBlue());
        unit->setText(ObjectForKey(item, QStringLiteral("unit")).toString());
    }
    return cell;
}

std::shared_ptr<TalvoViewStyle> MedicalCheckUserListViewController::makeEditor()
{
    return modifyingEditor<MedicalCheckAddYornViewController>(true);
}
