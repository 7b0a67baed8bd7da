/*
 * Shows the user's appointments and asks for them again at each appearance, so a change made on
 * another screen turns up on return. The table does not exist at first: the success callback makes
 * it once the view is loaded, and later replies reuse it. A tap opens the voucher screen with the
 * appointment's id.
 */
#include "MyAppointmentController.h"

#include "AppointSuccessViewController.h"
#include "BookingHelpers.h"

#include "Tools/ListShape.h"

#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "look/Look.h"

namespace {
// The server's answer for a user who has no appointments at all.
constexpr int kNoAppointments = 656;
}  // namespace

MyAppointmentController::MyAppointmentController() { setTitle(QStringLiteral("预约记录")); }

void MyAppointmentController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    Post();
    // A table left from an earlier visit is redrawn at once if the list is empty, without waiting
    // for the reply.
    if (ListArray.isEmpty() && TableList)
        TableList->reloadData();
}

void MyAppointmentController::Post()
{
    const auto show = [](MyAppointmentController& s, const lists::ListReply&) {
        // The reply can come when no view is loaded, and a table would then have nowhere to go.
        if (!s.isViewLoaded())
            return;
        if (!s.TableList)
            s.TableList = lists::table(&s, ui::Rect(0, 0, 320, look::contentHeight()));
        s.TableList->reloadData();
    };
    const auto failed = [](MyAppointmentController& s, int code) {
        // This code means an empty list rather than an error, so old rows are removed. Other codes
        // leave the rows as they were. Without a table there is nothing on screen to clear.
        if (code == kNoAppointments && s.TableList) {
            s.ListArray.clear();
            s.TableList->reloadData();
        }
    };
    // The table argument is null because the table may not exist yet, so the show callback does
    // the reload itself. Fill::Replace is used because the same page is fetched repeatedly, and
    // appending would list appointments twice.
    lists::request(this,
                   {{QStringLiteral("page_no"), QStringLiteral("1")},
                    {QStringLiteral("page_size"), QStringLiteral("10")},
                    {QStringLiteral("TX"), QStringLiteral("G002009")}},
                   &MyAppointmentController::ListArray, nullptr, show, lists::Fill::Replace, okv::Screen, failed);
}

int MyAppointmentController::numberOfRowsInSection(ui::TableView*, int) { return int(ListArray.size()); }

ui::TableViewCell* MyAppointmentController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    // Tag by which the date label is found again in a reused cell.
    enum : int { kDate = 1 };
    const QVariantMap row = booking::entryAt(ListArray, indexPath.row);
    const QString identifier = QStringLiteral("AppointmentCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        booking::setWhiteRow(cell, 50, QColor(240, 240, 240));
        cell->textLabel()->setFont(ui::boldSystemFont(18));
        auto* date = CreateLabelWithFrame(ui::Rect(160, 0, 120, 50), QString(), QColor(140, 140, 140), ui::systemFont(15));
        date->setNumberOfLines(1);
        date->setTag(kDate);
        cell->contentView()->addSubview(date);
        cell->contentView()->addSubview(booking::rowArrow(320, 50));
        cell->contentView()->setBorder(0.25, QColor(204, 204, 204));
    }
    cell->textLabel()->setText(StringForKey(row, QStringLiteral("doct_name")));
    cell->viewWithTag<ui::Label>(kDate)->setText(StringForKey(row, QStringLiteral("pre_date")));
    return cell;
}

void MyAppointmentController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto voucher = std::make_shared<AppointSuccessViewController>();
    // Only the id is handed on, not the row itself.
    voucher->setRecordId(StringForKey(booking::entryAt(ListArray, indexPath.row), QStringLiteral("id")));
    if (auto* nav = navigationController())
        nav->pushViewController(voucher, true);
}

UI_REGISTER_CLASS(MyAppointmentController)
