/*
 * Shows the doctors that the server finds for a keyword within the current hospital. The keyword
 * must be set before the view loads, since viewDidLoad sends it in the only request. The matching
 * is left to the server, so the rows are shown as received and a tap passes the whole row to the
 * doctor's detail screen.
 */
#include "FacultyDoctorSearchList.h"

#include "DoctorDetailViewController.h"
#include "ReportHelpers.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "core/Settings.h"

#include "ui/NavigationController.h"

void FacultyDoctorSearchList::viewDidLoad()
{
    setTitle(QStringLiteral("医生列表"));
    TableList = lists::table(this, ui::Rect(0, 0, 320, reports::contentHeight()));

    // Page 1 with up to 10000 rows is the only page requested, so there is no paging state to
    // keep.
    lists::request(this,
                   {{QStringLiteral("TX"), QStringLiteral("Z003003")},
                    {QStringLiteral("keyword"), Keyword_},
                    {QStringLiteral("hospital_id"), Settings::hospitalId()},
                    {QStringLiteral("page_no"), 1},
                    {QStringLiteral("page_size"), 10000}},
                   &FacultyDoctorSearchList::ListArray, &FacultyDoctorSearchList::TableList, {}, lists::Fill::Append);

    TalvoViewStyle::viewDidLoad();
}

void FacultyDoctorSearchList::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    // The bar is shown at each appearance, in case the screen before or after this one has hidden
    // it.
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

int FacultyDoctorSearchList::numberOfRowsInSection(ui::TableView*, int) { return int(ListArray.size()); }

double FacultyDoctorSearchList::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) { return 80; }

ui::TableViewCell* FacultyDoctorSearchList::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    const QVariantMap row = ObjectAtIndex(ListArray, indexPath.row).toMap();
    return reports::doctorCell(tableView, row, false, reports::grey(172));
}

void FacultyDoctorSearchList::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap row = ObjectAtIndex(ListArray, indexPath.row).toMap();
    auto next = std::make_shared<DoctorDetailViewController>();
    next->setReturnData(row);
    // The id is passed on its own besides the full row, and the doctor's name becomes the title of
    // the next screen.
    next->setDoctorId(ObjectForKey(row, QStringLiteral("id")));
    next->setTitle(StringForKey(row, QStringLiteral("name")));
    if (auto* nav = navigationController())
        nav->pushViewController(next, true);
}
