/*
 * Lists the medication records in listArray as cards of six lines with a delete button. The add
 * action and a tap on a card both push the same editor, and a tap also hands over the row's map
 * and sets isData. Cells are reused, so their texts and the delete button's tag are set anew each
 * time a row is shown. That tag carries the row number from cellForRowAtIndexPath to deleteAct,
 * which looks up the record id with it.
 */
#include "MedicationViewController.h"

#include "MedicationAddViewController.h"
#include "RecordHelpers.h"

#include "Tools/Categories.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

UI_REGISTER_CLASS(MedicationViewController)

namespace {
constexpr int kFirstLineTag = 1;  // the six labels, top to bottom
// Added to the row number to form the delete button's tag. It lies above the label tags 1 to 6, so
// the two can't be confused.
constexpr int kDeleteTag = 100;
}  // namespace

MedicationViewController::MedicationViewController()
    : RecordListController({QStringLiteral("HT003005"), QStringLiteral("HT003016")})
{
    setTitle(QStringLiteral("服药记录"));
}

void MedicationViewController::addAct()
{
    // isData and detailDic keep their defaults, so the editor opens empty and saves a new record.
    auto editor = std::make_shared<MedicationAddViewController>();
    editor->setTitle(QStringLiteral("添加服药记录"));
    if (auto* nav = navigationController())
        nav->pushViewController(editor, false);
}

void MedicationViewController::deleteAct(ui::Control* sender)
{
    // Undoes the offset: a button with tag 103 deletes the record of row 3.
    deletePost(recordIdAt(sender->tag() - kDeleteTag));
}

ui::TableViewCell* MedicationViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    static const QString identifier = QStringLiteral("medicationCell");
    const double w = records::screenWidth();
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(ui::SelectionStyle::None);
        cell->add<ui::ImageView>(ui::Rect(0, 0, w, 216))->setImage(ui::Image::named(QStringLiteral("register_new_middle.png")));
        // The rules are 37 apart and the labels below follow the same step, so each 30-high label
        // fits between them: the second runs from 42 to 72, between the rules at 37 and 74.
        for (double y : {37, 74, 111, 148, 185}) {
            cell->add<ui::ImageView>(ui::Rect(10, y, 300, 1))
                ->setImage(ui::Image::named(QStringLiteral("history_register_background_line.png")));
        }
        cell->add<ui::ImageView>(ui::Rect(0, 216, w, 10))->setImage(ui::Image::named(QStringLiteral("register_new_tail.png")));
        int line = 0;
        for (double y : {5, 42, 79, 116, 153, 190}) {
            auto* label = cell->add<ui::Label>(ui::Rect(20, y, 230, 30));
            label->setFont(ui::systemFont(16));
            label->setBackgroundColor(Qt::transparent);
            label->setTag(kFirstLineTag + line++);
        }
        auto* remove = cell->add<ui::Button>(ui::Rect(w - 50, 5, 45, 30));
        remove->setTag(kDeleteTag);
        remove->setBackgroundImage(ui::Image::named(QStringLiteral("HealthRecords_delete.png")), ui::ControlState::Normal);
        remove->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MedicationViewController::deleteAct));
    }
    const QVariant row = ObjectAtIndex(listArray, indexPath.row);
    auto text = [&row](const char* key) { return ObjectForKey(row, QString::fromLatin1(key)).toString(); };
    auto plain = [&row](const char* key) { return Returnstring(ObjectForKey(row, QString::fromLatin1(key))); };
    // The order is that of the labels, as entry i goes to tag 1 + i. The two-argument arg fills
    // both places at once, so a percent sign in the start time can't disturb the stop time.
    const QStringList lines{
        QStringLiteral("%1 --- %2").arg(text("start_time"), text("stop_time")),
        text("drug_name"),
        QStringLiteral("频次:%1").arg(plain("frequency")),
        QStringLiteral("服药数量:%1").arg(plain("drug_dose")),
        QStringLiteral("药物规格:%1").arg(plain("unit")),
        QStringLiteral("给药方式:%1").arg(plain("drug_way")),
    };
    for (int i = 0; i < lines.size(); ++i)
        static_cast<ui::Label*>(cell->viewWithTag(kFirstLineTag + i))->setText(lines.at(i));
    // The delete button carries its row; find it among the cell's buttons whatever its last row was.
    for (ui::Button* b : cell->findChildren<ui::Button*>()) {
        // Without this a reused cell would delete the record it showed before: a button left at
        // 104 becomes 107 when its cell now shows row 7.
        if (b->tag() >= kDeleteTag)
            b->setTag(kDeleteTag + indexPath.row);
    }
    return cell;
}

void MedicationViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto editor = std::make_shared<MedicationAddViewController>();
    editor->setTitle(QStringLiteral("修改服药记录"));
    editor->detailDic = ObjectAtIndex(listArray, indexPath.row).toMap();
    // Must be set, with detailDic, before the push, since the editor reads both as its view loads.
    // It switches the save from adding a record to changing this one.
    editor->isData = true;
    if (auto* nav = navigationController())
        nav->pushViewController(editor, false);
}
