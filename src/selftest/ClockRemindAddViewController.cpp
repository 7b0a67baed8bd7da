/*
 * Builds the form for one reminder and saves it into the stored list. The main table shows four
 * fixed head rows followed by one row per reminder time, while a second table serves as the repeat
 * drop-down; both use this object as data source and delegate and are told apart by tag. The
 * picker panel supplies either the start date or a new time, depending on its mode. Pressing the
 * bottom button checks the form, writes the whole list to the file, schedules notifications and
 * then shows an alert whose dismissal leaves the screen.
 */
#include "ClockRemindAddViewController.h"
#include "SelfTestViews.h"

#include "ClockController.h"
#include "ReminderFile.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "look/Look.h"
#include "Tools/ListShape.h"

namespace {
// Tags the drop-down table, so that the shared table callbacks can tell it from the main one.
constexpr int kRepeatTag = 2000;
}  // namespace

// The order of labelArray matches the cases in headRow. The repeat texts are stored as they are
// and compared literally by ClockController::repeatInterval, so changing one here alone would turn
// that choice into a reminder without repeat.
ClockRemindAddViewController::ClockRemindAddViewController()
    : labelArray{QStringLiteral("药物名称:"), QStringLiteral("开始时间:"), QStringLiteral("重复:"), QStringLiteral("提醒时间:")},
      repeatArray{QStringLiteral("每小时"), QStringLiteral("每天"), QStringLiteral("每周"), QStringLiteral("每月")}
{
}

// The edit flag, the entry and its row must be set before this runs, because the button title, the
// time list and the head rows take their starting values from them here.
void ClockRemindAddViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    filePath = reminders::filePath();
    // chooseRow is an index into this list, so the file must still have the order it had when the
    // caller picked the row.
    timeLocalArray = reminders::read(filePath);
    if (isData)
        timeListArray = reminders::timeList(timeLocalDic);

    const double h = visibleHeight();
    tableView = lists::table(this, ui::Rect(0, 0, 320, h - 55));

    pressButton = view()->add<ui::Button>(ui::Rect(10, h - 50, 300, 42));
    pressButton->setTitle(isData ? QStringLiteral("修  改") : QStringLiteral("添  加"));
    pressButton->setTitleFont(ui::boldSystemFont(20));
    pressButton->setTitleColor(Qt::white);
    pressButton->setBackgroundImage(CreateImageWithColor(look::themeBlue()), ui::ControlState::Normal);
    pressButton->setBackgroundImage(CreateImageWithColor(look::themeBlue()), ui::ControlState::Highlighted);
    pressButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ClockRemindAddViewController::pressAct));

    // The drop-down lives in the main table's content, over the rows.
    repeatTableView = tableView->add<ui::TableView>(ui::Rect(240, 135, 70, 184), ui::TableStyle::Plain);
    // The tag has to be in place before reloadData, or the callbacks would answer for the main
    // table. The rows never change, so this table is loaded just once. Its height of 184 fits four
    // rows of 46, and its top at 135 meets the arrow button: two head rows of 60 plus the button's
    // offset of 15.
    repeatTableView->setTag(kRepeatTag);
    repeatTableView->setBackgroundColor(Qt::white);
    repeatTableView->setSeparatorStyle(ui::SeparatorStyle::None);
    repeatTableView->setShowsVerticalScrollIndicator(false);
    repeatTableView->setDataSource(this);
    repeatTableView->setDelegate(this);
    repeatTableView->reloadData();
    repeatTableView->setHidden(true);

    // The panel covers the whole form while it is shown. Its own tap event only hides it, and its
    // done button applies the value.
    pickerView = view()->add<ui::DateTimePanel>(ui::Rect(0, 0, 320, h));
    pickerView->setHidden(true);
    pickerView->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ClockRemindAddViewController::timeViewAct));
    pickerView->doneButton()->addTarget(ui::ControlEvent::TouchUpInside,
                                        ui::bind(this, &ClockRemindAddViewController::ChooseAct));

    // This comes last because reloadTable also raises the drop-down, which must exist by then.
    reloadTable();
}

void ClockRemindAddViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

// Reloading may put new cells above the drop-down, which shares the main table's content, so it is
// raised again each time.
void ClockRemindAddViewController::reloadTable()
{
    tableView->reloadData();
    repeatTableView->raise();
}

int ClockRemindAddViewController::numberOfRowsInSection(ui::TableView* table, int)
{
    if (table->tag() == kRepeatTag)
        return int(repeatArray.size());
    // Four head rows come first, so table row 4 is timeListArray index 0.
    return 4 + int(timeListArray.size());
}

double ClockRemindAddViewController::heightForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    if (table->tag() == kRepeatTag)
        return 46;
    return indexPath.row < 4 ? 60 : 35;
}

// Builds a head row at its first request and returns the same view afterwards, which keeps typed
// text and chosen labels across reloads. The QPointer entry turns null if the view is destroyed,
// and the row is then built anew. nameField, beginTimeLabel and repeatLabel are set only here, so
// the handlers that use them depend on their rows having been built.
ui::View* ClockRemindAddViewController::headRow(int row)
{
    if (headRows_[row])
        return headRows_[row];
    auto* v = new ui::View(ui::Rect(0, 0, 320, 60));
    headRows_[row] = v;
    auto* back = v->add<ui::ImageView>(ui::Rect(10, 10, 300, 50));
    back->setImage(ui::Image::named(QStringLiteral("fullcheck_cell.png")));
    auto* caption = v->add<ui::Label>(ui::Rect(25, 10, 100, 50));
    caption->setText(labelArray.value(row));
    caption->setTextColor(Qt::gray);
    auto* star = v->add<ui::Label>(ui::Rect(15, 12, 10, 50));
    star->setText(QStringLiteral("*"));
    star->setTextColor(Qt::red);
    star->setTextAlignment(Qt::AlignHCenter);

    switch (row) {
    case 0:
        nameField = v->add<ui::TextField>(ui::Rect(120, 25, 180, 20));
        nameField->setReturnKeyType(ui::ReturnKeyType::Done);
        nameField->setDelegate(this);
        if (isData)
            nameField->setText(timeLocalDic.value(QStringLiteral("clockName")).toString());
        break;
    case 1: {
        beginTimeLabel = v->add<ui::Label>(ui::Rect(120, 25, 130, 20));
        beginTimeLabel->setText(isData ? timeLocalDic.value(QStringLiteral("clockBeginTime")).toString()
                                       : QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        auto* pick = v->add<ui::Button>(ui::Rect(253, 10, 50, 50));
        pick->setImage(ui::Image::named(QStringLiteral("HealthRecords_add_time.png")), ui::ControlState::Normal);
        pick->setImage(ui::Image::named(QStringLiteral("HealthRecords_add_time_touch.png")), ui::ControlState::Highlighted);
        pick->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ClockRemindAddViewController::dateAct));
        break;
    }
    case 2: {
        repeatLabel = v->add<ui::Label>(ui::Rect(120, 25, 130, 20));
        // A new reminder starts with the first repeat choice, so the text is never blank unless a
        // stored entry has none.
        repeatLabel->setText(isData ? timeLocalDic.value(QStringLiteral("repeat")).toString() : repeatArray.first());
        auto* open = v->add<ui::Button>(ui::Rect(268, 15, 30, 30));
        open->setImage(ui::Image::named(QStringLiteral("big_arrow_down.png")));
        open->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ClockRemindAddViewController::repeatAct));
        break;
    }
    default: {
        auto* plus = v->add<ui::Button>(ui::Rect(252, 9, 50, 50));
        plus->setImage(ui::Image::named(QStringLiteral("HealthRecords_bg_add.png")));
        plus->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ClockRemindAddViewController::addAct));
        break;
    }
    }
    return v;
}

ui::TableViewCell* ClockRemindAddViewController::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    const int row = indexPath.row;
    if (table->tag() == kRepeatTag) {
        auto* cell = selftest::whiteRowCell(table, QStringLiteral("RepeatIdentifier"));
        auto* text = cell->contentView()->add<ui::Label>(ui::Rect(10, 0, 200, 46));
        text->setText(repeatArray.value(row));
        return cell;
    }

    // Each head row is a kind of its own; the time rows share one.
    const QString id = row < 4 ? QStringLiteral("EncyclopediasIdentifier%1").arg(row) : QStringLiteral("EncyclopediasIdentifierTime");
    auto* cell = table->dequeueReusableCellWithIdentifier(id);
    if (!cell)
        cell = new ui::TableViewCell(ui::CellStyle::Default, id);
    cell->setBackgroundColor(Qt::transparent);
    cell->setSelectionStyle(ui::SelectionStyle::None);
    if (row < 4) {
        ui::View* content = headRow(row);
        // The kept view may sit in another cell after a reload, so it is moved here. Qt hides a
        // widget when its parent changes, which is why show() follows.
        if (content->parentWidget() != cell->contentView()) {
            cell->contentView()->addSubview(content);
            content->show();
        }
        return cell;
    }

    // A reused time cell still carries the band, label and button of its earlier row, so they are
    // cleared before new ones are added.
    cell->contentView()->removeSubviewsLater();
    const int index = row - 4;
    auto* band = cell->contentView()->add<ui::View>(ui::Rect(10, 0, 300, 35));
    band->setBackgroundColor(Qt::white);
    // The last time row gets no separator: with three times, only indexes 0 and 1 draw the line.
    if (index < timeListArray.size() - 1) {
        auto* line = cell->contentView()->add<ui::ImageView>(ui::Rect(10, 34, 300, 1));
        line->setImage(ui::Image::named(QStringLiteral("history_register_background_line.png")));
    }
    const QString text = timeListArray.value(index);
    auto* time = cell->contentView()->add<ui::Label>(ui::Rect(100, 0, 150, 35));
    // Only the time of day is shown, so a text ending in " 08:30" appears as "08:30". A text too
    // short to hold one leaves the label blank.
    time->setText(text.size() < 11 ? QString() : text.mid(11, 5));
    time->setFont(ui::systemFont(16));
    auto* del = cell->contentView()->add<ui::Button>(ui::Rect(262, 2, 30, 30));
    del->setImage(ui::Image::named(QStringLiteral("HealthRecords_bg_del.png")));
    // The tag is the index into timeListArray, not the table row; deleteAct relies on that.
    del->setTag(index);
    del->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ClockRemindAddViewController::deleteAct));
    return cell;
}

void ClockRemindAddViewController::didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    // Only the drop-down reacts to selection. Choosing a row also gives back the scrolling that
    // repeatAct switched off.
    if (table->tag() != kRepeatTag)
        return;
    repeatLabel->setText(repeatArray.value(indexPath.row));
    repeatTableView->setHidden(true);
    tableView->setScrollEnabled(true);
}

void ClockRemindAddViewController::dateAct()
{
    nameField->endEditing();
    nameField->resignFirstResponder();
    // The mode set here is what tells ChooseAct whether the result is the start date or another
    // reminder time.
    pickerView->setMode(ui::DatePickerMode::Date);
    pickerView->setHidden(false);
    pickerView->raise();
}

void ClockRemindAddViewController::addAct()
{
    nameField->resignFirstResponder();
    pickerView->setMode(ui::DatePickerMode::Time);
    pickerView->setHidden(false);
    pickerView->raise();
}

void ClockRemindAddViewController::timeViewAct() { pickerView->setHidden(true); }

// Applies the picker's value according to its mode. A date replaces only the label and leaves the
// times already listed alone, since pressAct moves them later. A time is joined to the start date
// shown now and appended unless the same full text is already listed.
void ClockRemindAddViewController::ChooseAct()
{
    pickerView->setHidden(true);
    const QDateTime moment = pickerView->date();
    if (pickerView->mode() == ui::DatePickerMode::Date) {
        beginTimeLabel->setText(moment.date().toString(QStringLiteral("yyyy-MM-dd")));
        return;
    }
    const QString text = beginTimeLabel->text() + QLatin1Char(' ') + moment.time().toString(QStringLiteral("HH:mm"));
    if (timeListArray.contains(text)) {
        ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("请不要添加重复的提醒时间"), QStringLiteral("确定"));
        return;
    }
    timeListArray << text;
    reloadTable();
}

void ClockRemindAddViewController::repeatAct()
{
    repeatTableView->setHidden(false);
    repeatTableView->raise();
    // The drop-down is part of the table's content and would scroll away with it, so scrolling
    // stays off until a choice is made.
    tableView->setScrollEnabled(false);
}

void ClockRemindAddViewController::deleteAct(ui::Control* sender)
{
    const int index = sender->tag();
    if (index < 0 || index >= timeListArray.size())
        return;
    timeListArray.removeAt(index);
    // The reload also renumbers the delete buttons, whose tags would otherwise point one row too
    // far after a removal.
    reloadTable();
}

// Checks the form, builds the entry, saves the list and only then schedules. The members are
// updated after the write succeeds, so a failed save leaves the form as it was and the user can
// press again.
void ClockRemindAddViewController::pressAct()
{
    const auto check = [](const QString& message) {
        ui::AlertView::showSimple(QStringLiteral("提示"), message, QStringLiteral("确定"));
    };
    const QString name = nameField->text();
    if (name.isEmpty())
        return check(QStringLiteral("请输入药物名称"));
    if (timeListArray.isEmpty())
        return check(QStringLiteral("请添加提醒时间"));

    // Every time moves to the start date shown now; times that then fall together are kept once,
    // and a time without a readable time of day is dropped.
    const QString begin = beginTimeLabel->text();
    QStringList times;
    for (const QString& text : timeListArray) {
        const QString timeOfDay = reminders::timeOfDay(text);
        // For example, two 08:30 times added under different start dates differ in timeListArray,
        // but become the same text here and are kept once.
        const QString moved = begin + QLatin1Char(' ') + timeOfDay;
        if (!timeOfDay.isEmpty() && !times.contains(moved))
            times << moved;
    }
    if (times.isEmpty())
        return check(QStringLiteral("请添加提醒时间"));

    const QString repeat = repeatLabel->text();
    // The entry is built from scratch, so saving a switched-off reminder switches it on again. The
    // repeat text is stored under two keys, and this form reads it back from "repeat".
    const QVariantMap entry{
        {QStringLiteral("clockName"), name},
        {QStringLiteral("clockBeginTime"), begin},
        {QStringLiteral("clockRepeat"), repeat},
        {QStringLiteral("isOpen"), QStringLiteral("1")},
        {QStringLiteral("clockTimeList"), QVariant(times)},
        {QStringLiteral("repeat"), repeat},
    };
    // Work on a copy until the file is written. An edit replaces its row, while a new reminder, or
    // an edit whose row is out of range, is appended.
    QVariantList list = timeLocalArray;
    if (isData && chooseRow >= 0 && chooseRow < list.size())
        list[chooseRow] = entry;
    else
        list.push_back(entry);

    // Saved first: a reminder that did not reach the file is neither scheduled nor reported done.
    if (!reminders::write(filePath, list)) {
        reminders::reportWriteFailure();
        return;
    }
    timeLocalArray = list;
    timeListArray = times;
    // An edited reminder may still have notifications for its old times, so the whole list is
    // scheduled again. A new one has none and just adds its own.
    if (isData)
        reminders::rescheduleAll(timeLocalArray);
    else
        ClockController::setClock(times, name, repeat);

    (new ui::AlertView(QStringLiteral("提示"), QStringLiteral("添加成功"), sharedAs<ClockRemindAddViewController>(),
                       QStringLiteral("确定")))
        ->show();
}

void ClockRemindAddViewController::clickedButtonAtIndex(ui::AlertView*, int)
{
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

UI_REGISTER_CLASS(ClockRemindAddViewController)
