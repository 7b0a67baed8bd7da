/*
 * Shows a list of called numbers, each row with a badge, a department and a doctor. Loading the
 * view builds the table and sends one request, which is given resultArray and the table as the
 * places for its reply. The table callbacks read resultArray alone, so a row's index is its
 * position in that list.
 */
#include "AppointmentCheckViewController.h"

#include "BookingHelpers.h"

#include "Tools/ListShape.h"
#include "Tools/GeneralClass.h"

#include "ui/ClassRegistry.h"

AppointmentCheckViewController::AppointmentCheckViewController() { setTitle(QStringLiteral("实时叫号")); }

void AppointmentCheckViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();

    TableView = lists::table(this, visibleBounds());

    // Runs on the reply: an empty list brings up a notice, since the table by itself would just
    // stay blank.
    const auto noQueue = [](AppointmentCheckViewController&, const lists::ListReply& page) {
        if (page.list.isEmpty())
            GeneralClass::ShowNotice(QStringLiteral("系统提示"), QStringLiteral("暂无叫号"), 2, 0);
    };
    lists::request(this, {{QStringLiteral("TX"), QStringLiteral("G002012")}}, &AppointmentCheckViewController::resultArray,
                   &AppointmentCheckViewController::TableView, noQueue);
}

int AppointmentCheckViewController::numberOfRowsInSection(ui::TableView*, int) { return int(resultArray.size()); }

ui::TableViewCell* AppointmentCheckViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    // Tags by which the three changing labels are found again, in a new cell and a reused one
    // alike.
    enum : int { kNumber = 1, kDept, kDoctor };
    const QVariantMap entry = booking::entryAt(resultArray, indexPath.row);
    const QString identifier = QStringLiteral("QueueCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setFrame(ui::Rect(0, 0, 320, 50));
        booking::setRowPictures(cell, 50);

        auto* badge = new ui::ImageView(ui::Rect(10, 5, 60, 40));
        badge->setImage(ui::Image::named(QStringLiteral("bg_num")));
        cell->contentView()->addSubview(badge);

        // Right-aligned in x 15 to 45, so longer numbers grow to the left and the sign starting at
        // x 50 stays clear of them.
        auto* number = CreateLabelWithFrame(ui::Rect(15, 15, 30, 25), QString(), Qt::white, ui::boldSystemFont(15));
        number->setNumberOfLines(1);
        number->setTextAlignment(Qt::AlignRight);
        number->setTag(kNumber);
        cell->contentView()->addSubview(number);
        // This text is the same in every row, so the label needs no tag.
        cell->contentView()->addSubview(
            CreateLabelWithFrame(ui::Rect(50, 15, 15, 25), QStringLiteral("号"), Qt::white, ui::boldSystemFont(15)));

        auto* dept = CreateLabelWithFrame(ui::Rect(100, 0, 280, 25), QString(), Qt::black, ui::boldSystemFont(15));
        dept->setNumberOfLines(1);
        dept->setTag(kDept);
        cell->contentView()->addSubview(dept);
        auto* doctor = CreateLabelWithFrame(ui::Rect(100, 25, 280, 25), QString(), QColor(170, 170, 170), ui::boldSystemFont(15));
        doctor->setNumberOfLines(1);
        doctor->setTag(kDoctor);
        cell->contentView()->addSubview(doctor);
    }
    // Done outside the block above because a reused cell still carries the texts of the row it
    // showed before.
    cell->viewWithTag<ui::Label>(kNumber)->setText(StringForKey(entry, QStringLiteral("queue_no")));
    cell->viewWithTag<ui::Label>(kDept)->setText(StringForKey(entry, QStringLiteral("dept_name")));
    cell->viewWithTag<ui::Label>(kDoctor)->setText(StringForKey(entry, QStringLiteral("doct_name")));
    return cell;
}

UI_REGISTER_CLASS(AppointmentCheckViewController)
