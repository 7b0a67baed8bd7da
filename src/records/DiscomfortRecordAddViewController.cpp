/*
 * Edits one discomfort record as a table and submits it as text. The table shows a date row, a
 * header row with an add button, one row per body part, a detail field and a picture. Part rows
 * are numbered from keyArray, which holds their order, while addNameAndIdDic holds the symptoms,
 * so both must change together and a reload must follow. The pickers return nothing directly: they
 * leave their choice in two globals, which viewWillAppear merges into the list. pressAct then
 * reads the collected state, not the rows.
 */
#include "DiscomfortRecordAddViewController.h"

#include "DiscomfortRecordBodylistViewController.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/AlertView.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

#include <QFontMetricsF>

UI_REGISTER_CLASS(DiscomfortRecordAddViewController)

namespace {

// The body-part rows' views, found again when a reused row is filled for another part.
enum PartTag { BackgroundTag = 1, LineTag, NameTag, SymptomsTag, DeleteTag };

// Wraps at 180 with font size 16, the width and font of the symptoms view in a part row. If one
// side changes without the other, the row height no longer fits its text.
double textHeight(const QString& text)
{
    return QFontMetricsF(ui::systemFont(16)).boundingRect(QRectF(0, 0, 180, 1000), Qt::TextWrapAnywhere, text).height();
}

// Sets `made` when no cell could be reused, which tells the caller to add the subviews. A reused
// cell already has them, so adding them again would stack duplicates. Each kind of row therefore
// needs its own identifier.
ui::TableViewCell* plainCell(ui::TableView* tableView, const QString& identifier, bool& made)
{
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    made = cell == nullptr;
    if (made) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(ui::SelectionStyle::None);
    }
    return cell;
}

}  // namespace

DiscomfortRecordAddViewController::DiscomfortRecordAddViewController()
{
    // A choice made for an earlier editor never reaches this one.
    discomfortBodyPartSelection.reset();
    discomfortSymptomSelection.reset();
}

// The collections are filled before the final reload, because loadData only changes them and does
// not touch the table. textStr is cleared first, so a new record starts with an empty detail.
void DiscomfortRecordAddViewController::viewDidLoad()
{
    MedicalCheckEditor::viewDidLoad();
    const double w = records::screenWidth(), h = records::screenHeight();
    textStr.clear();
    if (isData && !ListForKey(detailDic, QStringLiteral("picture_list")).isEmpty())
        postImage = detailImage;  // the detail screen's picture, sent again unless another is picked
    else
        postImage = ui::Image::named(QStringLiteral("HealthRecords_add_pic.png"));  // counts as no picture
    // The table stops just above the save button: on a screen 568 high it ends at 449, and the
    // button runs from 454 to 496.
    TableList = records::addTable(view(), ui::Rect(0, 0, w, h - 119), this, this);

    addSaveButton(view(), ui::Rect((w - 300) / 2, h - 114, 300, 42));
    saveButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &DiscomfortRecordAddViewController::pressAct));
    addDatePanel();
    if (isData)
        loadData();
    TableList->reloadData();
}

// Goes through addPart, so an entry whose part equals an earlier one adds no second row, and its
// symptoms replace the earlier ones.
void DiscomfortRecordAddViewController::loadData()
{
    for (const QVariant& element : ListForKey(detailDic, QStringLiteral("sympton_list"))) {
        addPart(records::BodyPart{ObjectForKey(element, QStringLiteral("body_name")).toString(),
                                  ObjectForKey(element, QStringLiteral("id")).toString()},
                ObjectForKey(element, QStringLiteral("sympton")).toString());
    }
    textStr = ObjectForKey(ObjectForKey(detailDic, QStringLiteral("model")), QStringLiteral("detail")).toString();
}

QString DiscomfortRecordAddViewController::storedDate() const
{
    return ObjectForKey(ObjectForKey(detailDic, QStringLiteral("model")), QStringLiteral("time")).toString();
}

// Runs on the first appearance as well as on the return from the pickers; the constructor has
// emptied the globals, so the first run merges nothing. A part whose symptoms are unset is added
// with an empty text.
void DiscomfortRecordAddViewController::viewWillAppear(bool animated)
{
    MedicalCheckEditor::viewWillAppear(animated);
    if (discomfortBodyPartSelection) {
        addPart(*discomfortBodyPartSelection, discomfortSymptomSelection.value_or(QString()));
        // Merged once: a part deleted afterwards does not come back when the screen reappears.
        discomfortBodyPartSelection.reset();
        discomfortSymptomSelection.reset();
        if (TableList)
            TableList->reloadData();
    }
}

void DiscomfortRecordAddViewController::addPart(const records::BodyPart& part, const QString& symptoms)
{
    if (!keyArray.contains(part))
        keyArray << part;
    // Inserting replaces the value of an equal key, so this one call serves both a new part and
    // one chosen again.
    addNameAndIdDic.insert(part, symptoms);
}

// `i` counts parts, not table rows. It measures the same shortened text that the cell displays,
// plus 20 of spacing; an index outside the list yields a default part and so an empty text.
double DiscomfortRecordAddViewController::partHeight(int i) const
{
    return textHeight(lists::shownText(addNameAndIdDic.value(keyArray.value(i)))) + 20;
}

// With n parts, rows 0 and 1 are the date and the header, rows 2 to n + 1 the parts, n + 2 the
// detail and n + 3 the picture. With 3 parts, these are rows 2 to 4, 5 and 6, seven in total.
// cellForRowAtIndexPath and numberOfRowsInSection depend on the same layout, so change all three
// together.
double DiscomfortRecordAddViewController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    const int n = int(keyArray.size());
    if (indexPath.row < 2)
        return 60;
    if (indexPath.row < n + 2)
        return partHeight(indexPath.row - 2);
    return indexPath.row == n + 2 ? 140 : 200;
}

// Date, header, detail and picture rows get their content when built, while part rows are refilled
// on every call because their cells move between parts.
ui::TableViewCell* DiscomfortRecordAddViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    const int n = int(keyArray.size());
    const int row = indexPath.row;
    bool made = false;
    if (row == 0) {
        auto* cell = plainCell(tableView, QStringLiteral("dateRow"), made);
        if (made)
            addDateRow(cell, 0);
        return cell;
    }
    if (row == 1) {
        auto* cell = plainCell(tableView, QStringLiteral("partHeaderRow"), made);
        if (made) {
            records::addFramedBox(cell, ui::Rect(10, 10, 300, 50));
            auto* caption = cell->add<ui::Label>(ui::Rect(25, 10, 100, 50));
            caption->setText(QStringLiteral("添加症状:"));
            caption->setTextColor(Qt::gray);
            auto* add = cell->add<ui::Button>(ui::Rect(252, 9, 50, 50));
            add->setImage(ui::Image::named(QStringLiteral("HealthRecords_bg_add.png")), ui::ControlState::Normal);
            add->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &DiscomfortRecordAddViewController::addAct));
        }
        return cell;
    }
    if (row == n + 2) {
        // Built once: what is being typed stays in its field while the rows above change.
        auto* cell = plainCell(tableView, QStringLiteral("detailRow"), made);
        if (made) {
            records::addFramedBox(cell, ui::Rect(10, 10, 300, 100));
            detailTextview = cell->add<ui::TextView>(ui::Rect(15, 10, 290, 90));
            detailTextview->setBackgroundColor(Qt::transparent);
            detailTextview->setFont(ui::systemFont(16));
            detailTextview->setReturnKeyType(ui::ReturnKeyType::Done);
            detailTextview->setDelegate(this);
            // A detail longer than any record is shown cut; unless the patient changes it, the
            // whole of it is saved again.
            detailTextview->setText(lists::shownText(textStr));
            // This label acts as the field's placeholder. It lies over the text view, so it takes
            // no touches itself and a tap can reach the field.
            showLabel = cell->add<ui::Label>(ui::Rect(20, 12, 200, 30));
            showLabel->setText(QStringLiteral("请输入详细及处理方式"));
            showLabel->setTextColor(Qt::gray);
            showLabel->setUserInteractionEnabled(false);
            auto* hint = cell->add<ui::Label>(ui::Rect(10, 120, records::screenWidth(), 20));
            hint->setText(QStringLiteral("症状、详情、图片至少填写其中一种"));
            hint->setTextColor(Qt::red);
            hint->setFont(ui::systemFont(15));
        }
        // Set on every fill, not only when built, so the placeholder follows textStr after a
        // reload; textViewDidChange does the same while typing.
        showLabel->setHidden(!textStr.isEmpty());
        return cell;
    }
    if (row == n + 3) {
        auto* cell = plainCell(tableView, QStringLiteral("pictureRow"), made);
        if (made) {
            addPictureButton(cell, 15);
            if (!postImage.isNull())
                setPicture(postImage);
        }
        return cell;
    }

    // Table row 2 is part 0.
    const int i = row - 2;
    const records::BodyPart part = keyArray.value(i);
    const QString symptoms = addNameAndIdDic.value(part);
    const double h = partHeight(i);
    auto* cell = plainCell(tableView, QStringLiteral("partRow"), made);
    // Most subviews start with empty frames because their height depends on the part's text. The
    // code below finds them by tag and places them on each fill; only the delete button keeps a
    // fixed frame.
    if (made) {
        cell->add<ui::View>(ui::Rect())->setTag(BackgroundTag);
        auto* line = cell->add<ui::ImageView>(ui::Rect());
        line->setImage(ui::Image::named(QStringLiteral("history_register_background_line.png")));
        line->setTag(LineTag);
        auto* name = cell->add<ui::Label>(ui::Rect());
        name->setFont(ui::systemFont(16));
        name->setBackgroundColor(Qt::transparent);
        name->setTag(NameTag);
        auto* text = cell->add<ui::TextView>(ui::Rect());
        text->setFont(ui::systemFont(16));
        text->setEditable(false);
        text->setBackgroundColor(Qt::transparent);
        text->setTag(SymptomsTag);
        auto* remove = cell->add<ui::Button>(ui::Rect(262, 2, 30, 30));
        remove->setImage(ui::Image::named(QStringLiteral("HealthRecords_bg_del.png")), ui::ControlState::Normal);
        remove->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &DiscomfortRecordAddViewController::deleteAct));
        remove->setTag(DeleteTag);
    }
    auto* background = cell->viewWithTag<ui::View>(BackgroundTag);
    background->setFrame(ui::Rect(10, 0, 300, h));
    background->setBackgroundColor(ui::rgb(230, 230, 230));
    auto* line = cell->viewWithTag<ui::ImageView>(LineTag);
    line->setFrame(ui::Rect(10, h - 1, 300, 1));
    // The last part has no separator: with 3 parts, the line is hidden for i = 2.
    line->setHidden(i == n - 1);
    auto* name = cell->viewWithTag<ui::Label>(NameTag);
    name->setFrame(ui::Rect(25, 0, 45, h));
    name->setText(part.name);
    auto* text = cell->viewWithTag<ui::TextView>(SymptomsTag);
    text->setFrame(ui::Rect(75, 0, 180, h));
    text->setText(lists::shownText(symptoms));
    // The row's part travels with its delete button, not a position a reload may have moved.
    cell->viewWithTag<ui::Button>(DeleteTag)->setProperty("part", i);
    return cell;
}

void DiscomfortRecordAddViewController::addAct()
{
    if (auto* nav = navigationController())
        nav->pushViewController(std::make_shared<DiscomfortRecordBodylistViewController>(), false);
}

// The index comes from the property that cellForRowAtIndexPath writes on each fill. A missing
// sender gives -1, which the range check rejects along with an index past the end.
void DiscomfortRecordAddViewController::deleteAct(ui::Control* sender)
{
    const int i = sender ? sender->property("part").toInt() : -1;
    if (i < 0 || i >= keyArray.size())
        return;
    // takeAt returns the part it removes, so the list and the hash lose the same key in one step.
    // The reload then gives the remaining buttons their new indexes.
    addNameAndIdDic.remove(keyArray.takeAt(i));
    TableList->reloadData();
}

// The detail field exists only after its row has been built, and the guarded pointer may still be
// null here.
void DiscomfortRecordAddViewController::dateButtonTapped()
{
    if (detailTextview)
        detailTextview->resignFirstResponder();
}

bool DiscomfortRecordAddViewController::shouldChangeTextInRange(ui::TextView* textView, ui::TextRange, const QString& text)
{
    return !endsOnNewline(textView, text);
}

// textStr is what gets saved, so it must follow every edit. After the first edit it holds the
// field's content in place of the stored detail.
void DiscomfortRecordAddViewController::textViewDidChange(ui::TextView* textView)
{
    textStr = textView->text();
    if (showLabel)
        showLabel->setHidden(!textStr.isEmpty());
}

void DiscomfortRecordAddViewController::textViewDidBeginEditing(ui::TextView*)
{
    // Scrolls by 70 plus 35 per part, so 2 parts give an offset of 140. textViewDidEndEditing
    // returns the table to the top.
    TableList->setContentOffset(ui::Point(0, 35.0 * double(keyArray.size()) + 70), true);
}

void DiscomfortRecordAddViewController::textViewDidEndEditing(ui::TextView*)
{
    TableList->setContentOffset(ui::Point(0, 0), true);
}

void DiscomfortRecordAddViewController::pressAct()
{
    // One of the three is enough; a date alone is not. The placeholder picture does not count.
    if (keyArray.isEmpty() && textStr.isEmpty() && !records::countsAsPicture(postImage)) {
        ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("症状、详情、图片至少填写其中一种"),
                                  QStringLiteral("确定"));
        return;
    }
    records::DiscomfortRecordText record;
    // Only an existing record carries its id; a new one leaves the field at its default.
    if (isData)
        record.recordId = Id;
    record.time = timeLabel ? timeLabel->text() : QString();
    record.detail = textStr;
    record.fileCount = records::fileCount(postImage);
    // Walks the list rather than the hash, since a QHash has no defined order and the items should
    // keep the order shown on screen.
    for (const records::BodyPart& part : std::as_const(keyArray))
        record.items << records::DiscomfortItem{part, addNameAndIdDic.value(part)};
    submit(records::discomfortRecordText(record));
}
