/*
 * Lists the dates on which a chosen doctor can still be booked. The doctor must be set before the
 * view loads, because the request takes doct_id from it. The reply is kept whole in AllDict for
 * the doctor popup, while its list is thinned out in resultArray, which the table callbacks then
 * read. Choosing a row passes both the date and the doctor on to the next screen.
 */
#include "DateListViewController.h"

#include "AppointDetailViewController.h"
#include "BookingHelpers.h"
#include "ToskAlertView.h"

#include "Tools/ListShape.h"
#include "Tools/GeneralClass.h"

#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

// Decides by the type the value is stored as, so an empty text, list or dictionary counts as
// nothing. Other types count by merely being there: a number 0 gives true, an invalid or null
// value false.
bool DateListViewController::hasNumberSources(const QVariant& nos)
{
    switch (nos.typeId()) {
    case QMetaType::QString:
        return !nos.toString().isEmpty();
    case QMetaType::QVariantList:
        return !nos.toList().isEmpty();
    case QMetaType::QVariantMap:
        return !nos.toMap().isEmpty();
    default:
        return nos.isValid() && !nos.isNull();
    }
}

void DateListViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    resultArray.clear();

    TableView = lists::table(this, visibleBounds());

    // Only the dates with number sources are kept; the table is filled once they are picked out.
    const auto keepOpenDates = [](DateListViewController& s, const lists::ListReply& page) {
        s.AllDict = page.reply;
        // Entries are removed from resultArray itself, so the row numbers used for drawing and for
        // selecting match what is left.
        s.resultArray.removeIf([](const QVariant& entry) {
            return !hasNumberSources(ObjectForKey(entry, QStringLiteral("nos")));
        });
        // The request gets no table to refresh, so this handler reloads it, provided the view
        // still exists.
        if (s.resultArray.isEmpty())
            GeneralClass::ShowNotice(QStringLiteral("系统提示"), QStringLiteral("无号源"), 2, 0);
        else if (s.TableView)
            s.TableView->reloadData();
    };
    lists::request(this,
                   {{QStringLiteral("doct_id"), ObjectForKey(DoctorDict_, QStringLiteral("doct_id"))},
                    {QStringLiteral("TX"), QStringLiteral("G002005")}},
                   &DateListViewController::resultArray, nullptr, keepOpenDates);
}

void DateListViewController::showDoctorDetail()
{
    // AllDict is filled by the reply; until then, or when the reply has no doctor name, the popup
    // falls back to the text below.
    QString name = StringForKey(ObjectForKey(AllDict, QStringLiteral("doctor")).toMap(), QStringLiteral("name"));
    if (name.isEmpty())
        name = QStringLiteral("暂无数据");
    (new ToskAlertView(name))->show();
}

int DateListViewController::numberOfRowsInSection(ui::TableView*, int) { return int(resultArray.size()); }

ui::TableViewCell* DateListViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    enum : int { kDate = 1 };
    const QVariantMap entry = booking::entryAt(resultArray, indexPath.row);
    const QString identifier = QStringLiteral("DateCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setFrame(ui::Rect(0, 0, 320, 50));
        booking::setRowPictures(cell, 50);
        cell->contentView()->addSubview(booking::rowArrow(320, 50));
        auto* label = CreateLabelWithFrame(ui::Rect(8, 0, 280, 50), QString(), Qt::black, ui::systemFont(15));
        label->setNumberOfLines(1);
        label->setTag(kDate);
        cell->contentView()->addSubview(label);
    }
    // The three values go in with one arg call, so a percent sign inside one of them is not taken
    // for a place marker.
    const QString text = QStringLiteral("    %1    %2    %3")
                             .arg(StringForKey(entry, QStringLiteral("pre_date")), StringForKey(entry, QStringLiteral("week_name")),
                                  StringForKey(entry, QStringLiteral("am_pm_flag")));
    cell->viewWithTag<ui::Label>(kDate)->setText(text);
    return cell;
}

void DateListViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The next screen gets its date and doctor before it is pushed, so they are in place when its
    // view is shown.
    auto detail = std::make_shared<AppointDetailViewController>();
    detail->setDateDict(booking::entryAt(resultArray, indexPath.row));
    detail->setDoctorDict(DoctorDict_);
    if (auto* nav = navigationController())
        nav->pushViewController(detail, true);
}
