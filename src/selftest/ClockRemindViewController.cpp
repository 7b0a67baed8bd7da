/*
 * Lists the stored reminders and lets the user switch, delete, open or add them. timeLocalArray is
 * the working copy of the file, and its indexes serve as table rows, switch tags and the row
 * passed to the editor. It is read again whenever the screen appears, which picks up what the
 * editor saved. Switching and deleting change the copy first and then go through delete_, which
 * writes the file and reschedules.
 */
#include "ClockRemindViewController.h"
#include "SelfTestViews.h"

#include "ClockRemindAddViewController.h"
#include "ReminderFile.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "ui/SwipeToDelete.h"
#include "ui/Switch.h"
#include "look/Look.h"
#include "Tools/ListShape.h"

void ClockRemindViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("用药提醒"));
    filePath = reminders::filePath();

    const double h = visibleHeight();
    tableView = lists::table(this, ui::Rect(0, 0, 320, h - 55));
    ui::SwipeToDelete::enable(tableView);

    addButton = view()->add<ui::Button>(ui::Rect(10, h - 50, 300, 42));
    addButton->setTitle(QStringLiteral("添  加"));
    addButton->setTitleFont(ui::boldSystemFont(20));
    addButton->setTitleColor(Qt::white);
    addButton->setBackgroundImage(CreateImageWithColor(look::themeBlue()), ui::ControlState::Normal);
    addButton->setBackgroundImage(CreateImageWithColor(look::themeBlue()), ui::ControlState::Highlighted);
    addButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ClockRemindViewController::addAct));
}

void ClockRemindViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
    // filePath was set in viewDidLoad, which runs before the first appearance. Reading here rather
    // than there shows a saved reminder on return from the editor.
    timeLocalArray = reminders::read(filePath);
    showList();
}

// Brings the table and the empty-list notice in line with timeLocalArray. The notice is created
// when the list is empty and dropped once it has rows; the pointer is reset so that a later empty
// list builds a new one.
void ClockRemindViewController::showList()
{
    if (timeLocalArray.isEmpty()) {
        if (!noticeLabel) {
            noticeLabel = view()->add<ui::Label>(ui::Rect(70, visibleHeight() / 2 - 50, 180, 50));
            noticeLabel->setText(QStringLiteral("暂无用药提醒，请添加"));
            noticeLabel->setFont(ui::systemFont(17));
            noticeLabel->setTextAlignment(Qt::AlignHCenter);
            noticeLabel->setBackgroundColor(Qt::transparent);
        }
        noticeLabel->show();
    } else if (noticeLabel) {
        noticeLabel->removeFromSuperview();
        noticeLabel->deleteLater();
        noticeLabel = nullptr;
    }
    tableView->reloadData();
}

int ClockRemindViewController::numberOfRowsInSection(ui::TableView*, int) { return int(timeLocalArray.size()); }

ui::TableViewCell* ClockRemindViewController::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    auto* cell = selftest::whiteRowCell(table, QStringLiteral("EncyclopediasIdentifier"));
    cell->setSelectionStyle(ui::SelectionStyle::None);

    const QVariantMap entry = timeLocalArray.value(indexPath.row).toMap();
    auto* name = cell->contentView()->add<ui::Label>(ui::Rect(10, 5, 240, 25));
    name->setText(entry.value(QStringLiteral("clockName")).toString());
    name->setFont(ui::systemFont(17));
    auto* begin = cell->contentView()->add<ui::Label>(ui::Rect(10, 33, 240, 20));
    // The first reminder time stands for the start, date included. An entry without times shows
    // just the caption, because value(0) then gives an empty string.
    begin->setText(QStringLiteral("开始时间:%1").arg(reminders::timeList(entry).value(0)));
    begin->setFont(ui::systemFont(14));
    begin->setTextColor(Qt::gray);

    auto* onOff = cell->contentView()->add<ui::Switch>(ui::Rect(260, 16, 51, 31));
    onOff->setOnTintColor(look::themeBlue());
    onOff->setOn(reminders::isOpen(entry));
    // switchAction finds its entry through this tag, so the rows must be reloaded whenever the
    // list's order or length changes.
    onOff->setTag(indexPath.row);
    onOff->addTarget(ui::ControlEvent::ValueChanged, ui::bind(this, &ClockRemindViewController::switchAction));
    return cell;
}

void ClockRemindViewController::didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    auto editor = std::make_shared<ClockRemindAddViewController>();
    // The editor gets a copy of the entry along with its row, and must have them all before it is
    // pushed and loads its view.
    editor->setTimeLocalDic(timeLocalArray.value(indexPath.row).toMap());
    editor->setIsData(true);
    editor->setChooseRow(indexPath.row);
    editor->setTitle(QStringLiteral("修改提醒"));
    if (auto* nav = navigationController())
        nav->pushViewController(editor, false);
}

void ClockRemindViewController::addAct()
{
    // With isData left at false, the editor starts empty and appends its entry to the list.
    auto editor = std::make_shared<ClockRemindAddViewController>();
    editor->setTitle(QStringLiteral("设置提醒"));
    if (auto* nav = navigationController())
        nav->pushViewController(editor, false);
}

void ClockRemindViewController::switchAction(ui::Control* sender)
{
    auto* onOff = qobject_cast<ui::Switch*>(sender);
    const int row = sender->tag();
    if (!onOff || row < 0 || row >= timeLocalArray.size())
        return;
    // toMap() returns a copy, so the changed entry has to be put back into the list before saving.
    QVariantMap entry = timeLocalArray[row].toMap();
    entry.insert(QStringLiteral("isOpen"), onOff->isOn() ? QStringLiteral("1") : QStringLiteral("0"));
    timeLocalArray[row] = entry;
    delete_();
}

QString ClockRemindViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView*, ui::IndexPath)
{
    return QStringLiteral("删除");
}

void ClockRemindViewController::commitEditingStyle(ui::TableView*, ui::EditingStyle style, ui::IndexPath indexPath)
{
    if (style != ui::EditingStyle::Delete || indexPath.row < 0 || indexPath.row >= timeLocalArray.size())
        return;
    // The row disappears before the save; if writing fails, delete_ reads the file again and the
    // row returns.
    timeLocalArray.removeAt(indexPath.row);
    showList();
    delete_();
}

// Saves the current list and brings the notifications in line with it, after a switch change as
// well as a deletion. The caller must have updated timeLocalArray beforehand.
void ClockRemindViewController::delete_()
{
    // The file first: notifications follow only what was saved, so a failed save leaves both as
    // they were and the list shows the file again.
    if (!reminders::write(filePath, timeLocalArray)) {
        reminders::reportWriteFailure();
        timeLocalArray = reminders::read(filePath);
        showList();
        return;
    }
    reminders::rescheduleAll(timeLocalArray);
}

UI_REGISTER_CLASS(ClockRemindViewController)
