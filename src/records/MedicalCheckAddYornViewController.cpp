/*
 * Edits a lab sheet in a table with a date row, a picture row and a row per template item.
 * viewDidLoad requests the template; templateArrived puts it in listArray, fills statusArray and
 * addRowDic from the stored record and reloads. Taps and typing change these collections and the
 * text fields, and pressAct has itemRows turn them into upload rows. An item's position in
 * listArray links its tags, its collection entries and its stored entry. A second table,
 * subTableView, drops down over the rows to offer an item's units.
 */
#include "MedicalCheckAddYornViewController.h"

#include "RecordUpload.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/Animation.h"
#include "ui/Bind.h"

#include <QRegularExpression>

namespace {

// For example, the controls of item 2 carry 1002, and itemOf subtracts the base again.
constexpr int kItemTag = 1000;  // a row's controls carry 1000 + the item's position

// Type "1" is a number with a unit; every other type is handled as a plus/minus choice.
bool isValueItem(const QVariant& item) { return ObjectForKey(item, QStringLiteral("type")).toString() == QStringLiteral("1"); }

// addRowDic keeps positions in this list, so its order must not change between choosing a unit and
// saving.
QVariantList unitsOf(const QVariant& item) { return ListForKey(item.toMap(), QStringLiteral("listModel")); }

}  // namespace

void MedicalCheckAddYornViewController::viewDidLoad()
{
    MedicalCheckEditor::viewDidLoad();
    const double w = records::screenWidth(), h = records::screenHeight();
    TableList = records::addTable(view(), ui::Rect(0, 0, w, h - 119), this, this);

    addSaveButton(view(), ui::Rect((w - 300) / 2, h - 114, 300, 42));
    saveButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MedicalCheckAddYornViewController::pressAct));
    addDatePanel();

    // Both tables use this object as data source and delegate, so the table callbacks compare
    // their argument with subTableView first.
    subTableView = new ui::TableView(ui::Rect(240, 260, 70, 200), ui::TableStyle::Plain);
    subTableView->setSeparatorStyle(ui::SeparatorStyle::None);
    subTableView->setBackgroundColor(Qt::white);
    subTableView->setShowsVerticalScrollIndicator(false);
    subTableView->setHidden(true);
    subTableView->setDataSource(this);
    subTableView->setDelegate(this);
    TableList->addSubview(subTableView);  // scrolls with the rows
    TableList->reloadData();

    // When modifying, Id names the template and the type is "1"; for a new sheet both come from
    // nextSource.
    const QVariantMap request{
        {QStringLiteral("TX"), QStringLiteral("HT003011")},
        {QStringLiteral("id"), isData ? Id : ReadInteger(ObjectForKey(nextSource, QStringLiteral("id")))},
        {QStringLiteral("type"), isData ? QVariant(QStringLiteral("1")) : ObjectForKey(nextSource, QStringLiteral("type"))}};
    // The captured shared pointer keeps the editor alive until the reply has been handled.
    auto self = sharedAs<MedicalCheckAddYornViewController>();
    OKVNetRequest::request()->setOKVPostDict(request, okv::Screen, [self](const QVariantMap& reply) {
        self->templateArrived(ListForKey(reply));
    });
}

// Entries are matched by position, not by id, and i must be a valid index of listArray. With five
// template items and four stored entries, every item gets nothing; with five or more stored, at(i)
// stays in range.
std::optional<QVariantMap> MedicalCheckAddYornViewController::storedItem(int i) const
{
    const QVariantList stored = ListForKey(detailDic);
    // A stored list that does not cover the whole template is no record of these items.
    if (!isData || stored.size() < listArray.size())
        return std::nullopt;
    return stored.at(i).toMap();
}

void MedicalCheckAddYornViewController::templateArrived(const QVariantList& items)
{
    // Must come before the loop, because storedItem compares the stored list with listArray's
    // size.
    listArray = items;
    statusArray.clear();
    for (int i = 0; i < listArray.size(); ++i) {
        const std::optional<QVariantMap> stored = storedItem(i);
        // Without a stored entry an item starts as "2", minus. Number items get an entry too,
        // which keeps statusArray aligned with listArray.
        statusArray << (stored ? ObjectForKey(*stored, QStringLiteral("value")).toString() : QStringLiteral("2"));
        if (!stored || !isValueItem(listArray.at(i)))
            continue;
        // The stored unit is kept by its name: find it among the item's units.
        const QString unit = ObjectForKey(*stored, QStringLiteral("unit")).toString();
        const QVariantList units = unitsOf(listArray.at(i));
        // A unit name that is not found leaves the first unit chosen; if a name occurs twice, the
        // later one wins. For item 3 with units "g" and "mg", a stored "mg" gives addRowDic "3"
        // the value "1".
        qsizetype at = 0;
        for (qsizetype u = 0; u < units.size(); ++u) {
            if (ObjectForKey(units.at(u), QStringLiteral("name")).toString() == unit)
                at = u;
        }
        addRowDic.insert(QString::number(i), QString::number(at));
    }
    // The collections are filled by now; only the work on views is skipped.
    if (!isViewLoaded())
        return;
    TableList->reloadData();
    if (listArray.isEmpty())
        records::showNoData(view(), noDataLabel);
    else
        records::hideNoData(noDataLabel);
}

int MedicalCheckAddYornViewController::numberOfRowsInSection(ui::TableView* tableView, int)
{
    // The two extra rows are the date and the picture, so item i is in row i + 2.
    return tableView == subTableView ? int(showList.size()) : int(listArray.size()) + 2;
}

double MedicalCheckAddYornViewController::heightForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    if (tableView == subTableView)
        return 46;
    if (indexPath.row == 0)
        return 70;
    if (indexPath.row == 1)
        return 60;
    // With five items, row 6 is the last one and gets 250, which leaves space below its controls.
    // With no items this line is not reached, since rows 0 and 1 have returned already.
    return indexPath.row == listArray.size() + 1 ? 250 : 80;
}

ui::TableViewCell* MedicalCheckAddYornViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    if (tableView == subTableView) {
        static const QString unitIdentifier = QStringLiteral("unitCell");
        auto* cell = tableView->dequeueReusableCellWithIdentifier(unitIdentifier);
        if (!cell) {
            cell = new ui::TableViewCell(ui::CellStyle::Default, unitIdentifier);
            cell->setBackgroundColor(Qt::white);
            cell->setBorder(0.5, records::cellBorder());
            auto* name = cell->add<ui::Label>(ui::Rect(0, 0, 70, 46));
            name->setTextAlignment(Qt::AlignCenter);
            name->setTag(1);
        }
        static_cast<ui::Label*>(cell->viewWithTag(1))
            ->setText(ObjectForKey(ObjectAtIndex(showList, indexPath.row), QStringLiteral("name")).toString());
        return cell;
    }

    // Each row is built once and kept, so what was typed or chosen stays while the editor lives.
    const QString identifier = QStringLiteral("labRow%1").arg(indexPath.row);
    // Until the template arrives the table has only rows 0 and 1, so no item row can be built and
    // kept with empty content.
    if (auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier))
        return cell;
    auto* cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
    cell->setSelectionStyle(ui::SelectionStyle::None);
    cell->setBackgroundColor(Qt::transparent);
    if (indexPath.row == 0) {
        addDateRow(cell, 0);
        return cell;
    }
    if (indexPath.row == 1) {
        addPictureButton(cell, 0);
        // A picture may be there before this row is first built, so the new button has to be given
        // it here.
        if (!postImage.isNull())
            setPicture(postImage);
        return cell;
    }

    const int i = indexPath.row - 2;
    const QVariant item = ObjectAtIndex(listArray, i);
    auto* name = cell->add<ui::Label>(ui::Rect(10, 5, 300, 20));
    name->setText(ObjectForKey(item, QStringLiteral("name")).toString());
    name->setFont(ui::systemFont(14));
    name->setTextColor(records::themeBlue());
    const std::optional<QVariantMap> stored = storedItem(i);

    if (isValueItem(item)) {
        records::addFramedBox(cell, ui::Rect(10, 30, 300, 50));
        auto* field = cell->add<ui::TextField>(ui::Rect(25, 45, 150, 20));
        field->setPlaceholder(QStringLiteral("输入数值"));
        field->setFont(ui::systemFont(16));
        field->setReturnKeyType(ui::ReturnKeyType::Done);
        field->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
        field->setDelegate(this);
        field->setTag(kItemTag + i);
        // A stored value is shown only if is_show reads as 1; otherwise the field stays empty with
        // its placeholder.
        if (stored && ReadInteger(ObjectForKey(*stored, QStringLiteral("is_show"))) == 1)
            field->setText(ObjectForKey(*stored, QStringLiteral("value")).toString());
        // itemRows reads the typed text through this entry, and an item without one counts as
        // never shown.
        valueFields_.insert(i, field);

        const QVariantList units = unitsOf(item);
        auto* unit = cell->add<ui::Label>(ui::Rect(200, 30, 60, 50));
        unit->setFont(ui::systemFont(13));
        unit->setTextAlignment(Qt::AlignCenter);
        // An item nobody has chosen a unit for uses position 0, the same default as in itemRows.
        const int chosen = addRowDic.value(QString::number(i), QStringLiteral("0")).toInt();
        unit->setText(ObjectForKey(ObjectAtIndex(units, chosen), QStringLiteral("name")).toString());
        unitLabels_.insert(i, unit);

        auto* open = cell->add<ui::Button>(ui::Rect(270, 40, 30, 30));
        open->setImage(ui::Image::named(QStringLiteral("big_arrow_down.png")), ui::ControlState::Normal);
        open->setTag(kItemTag + i);
        open->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MedicalCheckAddYornViewController::unitAct));
        return cell;
    }

    // The two buttons know nothing of each other; chooseyAct and choosenAct keep exactly one of
    // them selected.
    auto choice = [&](const ui::Rect& frame, const QString& title, const QString& selectedPicture,
                      void (MedicalCheckAddYornViewController::*action)(ui::Control*)) {
        auto* button = cell->add<ui::Button>(frame);
        button->setTitle(title);
        button->setTitleColor(records::themeBlue());
        button->setBackgroundImage(ui::Image::named(QStringLiteral("HealthRecords_normal.png")), ui::ControlState::Normal);
        button->setBackgroundImage(ui::Image::named(selectedPicture), ui::ControlState::Selected);
        button->setBackgroundImage(ui::Image::named(selectedPicture), ui::ControlState::Highlighted);
        button->setTag(kItemTag + i);
        button->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, action));
        return button;
    };
    auto* plus = choice(ui::Rect(20, 36, 130, 37), QStringLiteral("(+)"), QStringLiteral("HealthRecords_y.png"),
                        &MedicalCheckAddYornViewController::chooseyAct);
    auto* minus = choice(ui::Rect(170, 36, 130, 37), QStringLiteral("(-)"), QStringLiteral("HealthRecords_n.png"),
                         &MedicalCheckAddYornViewController::choosenAct);
    // Anything but 2 shows as plus, and itemRows sends it as 1 by the same test, so screen and
    // upload agree.
    const bool negative = statusArray.value(i).toInt() == 2;
    minus->setSelected(negative);
    plus->setSelected(!negative);
    plusButtons_.insert(i, plus);
    minusButtons_.insert(i, minus);
    return cell;
}

int MedicalCheckAddYornViewController::itemOf(const ui::View* control) const { return control->tag() - kItemTag; }

void MedicalCheckAddYornViewController::chooseyAct(ui::Control* sender)
{
    const int i = itemOf(sender);
    if (i < 0 || i >= statusArray.size())
        return;
    // The status is what gets uploaded; the buttons only mirror it.
    statusArray[i] = QStringLiteral("1");
    if (auto plus = plusButtons_.value(i))
        plus->setSelected(true);
    if (auto minus = minusButtons_.value(i))
        minus->setSelected(false);
}

void MedicalCheckAddYornViewController::choosenAct(ui::Control* sender)
{
    const int i = itemOf(sender);
    if (i < 0 || i >= statusArray.size())
        return;
    statusArray[i] = QStringLiteral("2");
    if (auto plus = plusButtons_.value(i))
        plus->setSelected(false);
    if (auto minus = minusButtons_.value(i))
        minus->setSelected(true);
}

void MedicalCheckAddYornViewController::unitAct(ui::Control* sender)
{
    const int i = itemOf(sender);
    // Remembers the item for didSelectRowAtIndexPath, which learns only the tapped unit's row.
    chooseWhich = i;
    showList = unitsOf(ObjectAtIndex(listArray, i));
    // An item without units returns before the main table's scrolling is locked, as there would be
    // no row to tap to unlock it.
    if (showList.isEmpty())
        return;
    // Two units give 46 * 2 + 22 = 114 points. From four units on the height stays at 184, exactly
    // four rows, and the others are reached by scrolling.
    const double height = showList.size() <= 3 ? 46.0 * double(showList.size()) + 22 : 184;
    // Item i's row starts at 80 * i + 130, after the date row's 70 and the picture row's 60. The
    // list opens 35 points below that: for item 2, at 325 in a row starting at 290.
    subTableView->setFrame(ui::Rect(240, 80.0 * i + 165, 70, height));
    for (int item = 0; item < 4; ++item) {
        if (auto field = valueFields_.value(item))
            field->resignFirstResponder();
    }
    subTableView->setHidden(false);
    // The one unit table serves all items, so it may still be scrolled from its last use.
    subTableView->setContentOffset(ui::Point(0, 0));
    subTableView->raise();
    // Brings the item's row to the top of the table, so that the list has room below it.
    ui::animate(0.3, [this, i] { TableList->setContentOffset(ui::Point(0, 80.0 * i + 130)); });
    // The rows stay locked in place until a unit is picked.
    TableList->setScrollEnabled(false);
    subTableView->reloadData();
}

void MedicalCheckAddYornViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    // Taps on the sheet's own rows arrive here too and mean nothing.
    if (tableView != subTableView)
        return;
    tableView->deselectRowAtIndexPath(indexPath, true);
    subTableView->setHidden(true);
    TableList->setScrollEnabled(true);
    if (auto unit = unitLabels_.value(chooseWhich))
        unit->setText(ObjectForKey(ObjectAtIndex(showList, indexPath.row), QStringLiteral("name")).toString());
    // Stores the position, not the unit's id; itemRows looks the id up when saving.
    addRowDic.insert(QString::number(chooseWhich), QString::number(indexPath.row));
}

void MedicalCheckAddYornViewController::textFieldDidBeginEditing(ui::TextField* textField)
{
    const int i = itemOf(textField);
    // The same offset as for the unit list: editing item 2 scrolls to 290, the top of its row.
    ui::animate(0.3, [this, i] { TableList->setContentOffset(ui::Point(0, 80.0 * i + 130)); });
}

void MedicalCheckAddYornViewController::textFieldDidEndEditing(ui::TextField* textField)
{
    // Accepts "12", "-3" and "4.25"; refuses ".5", "5.", "+2" and "1e3", since a digit is needed
    // on both sides of the point and only a minus may lead.
    static const QRegularExpression number(QStringLiteral("^(-?\\d+)(\\.\\d+)?$"));
    const QString text = textField->text();
    // An empty field means "no value", not a wrong one.
    if (text.isEmpty() || number.match(text).hasMatch())
        return;
    // Clearing the field makes itemRows treat the item as having no value.
    textField->setText(QString());
    ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("请输入正确数值"), QStringLiteral("确定"));
}

QStringList MedicalCheckAddYornViewController::itemRows() const
{
    QStringList rows;
    for (int i = 0; i < listArray.size(); ++i) {
        const QVariant item = listArray.at(i);
        const qint64 itemId = ReadInteger(ObjectForKey(item, QStringLiteral("id")));
        if (!isValueItem(item)) {
            // A plus/minus item always yields a row, even if untouched, so the result can be empty
            // only when the template has none of them.
            rows << records::plusMinusRow(itemId, statusArray.value(i).toInt() == 2 ? 2 : 1);
            continue;
        }
        // A row never shown keeps what the record stored.
        QString value;
        if (auto field = valueFields_.value(i))
            value = field->text();
        else if (const auto stored = storedItem(i); stored && ReadInteger(ObjectForKey(*stored, QStringLiteral("is_show"))) == 1)
            value = ObjectForKey(*stored, QStringLiteral("value")).toString();
        // An item without a value is left out of the upload altogether.
        if (value.isEmpty())
            continue;
        const QVariantList units = unitsOf(item);
        const int chosen = addRowDic.value(QString::number(i), QStringLiteral("0")).toInt();
        // An item without units has no unit to name: 0.
        const qint64 unitId = units.isEmpty() ? 0 : ReadInteger(ObjectForKey(ObjectAtIndex(units, chosen), QStringLiteral("id")));
        rows << records::valueRow(itemId, value, unitId);
    }
    return rows;
}

void MedicalCheckAddYornViewController::pressAct()
{
    // Has to come first: ending the edit lets textFieldDidEndEditing clear a malformed number
    // before itemRows reads the fields.
    view()->endEditing();
    const QStringList rows = itemRows();
    // One plus/minus item is enough to pass this check, because it always adds a row.
    if (rows.isEmpty() && !records::countsAsPicture(postImage)) {
        ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("图片或数值至少填写一项"), QStringLiteral("确定"));
        return;
    }
    records::CheckRecordText record;
    if (isData)
        record.recordId = recordId;
    // In modifying mode Id is the template's id, while recordId above is the record's own.
    record.templateId = isData ? Id : ReadInteger(ObjectForKey(nextSource, QStringLiteral("id")));
    record.type = QStringLiteral("1");
    // Today's date stands in when there is no timeLabel to read.
    record.date = timeLabel ? timeLabel->text() : records::todayText();
    record.fileCount = records::fileCount(postImage);
    record.rows = rows;
    submit(records::checkRecordText(record));
}
