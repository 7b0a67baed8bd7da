#include "FacultyDoctorSearchList.h"

#include "DoctorDetailViewController.h"
#include "ReportHelpers.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "core/Settings.h"

#include "ui/NavigationController.h"

void FacultyDoctorSearchList::viewDidLoad()
{
    setTitle(QStringLiteral("医生列表"));
    TableList = new ui::TableView(ui::Rect(0, 0, 320, reports::contentHeight()), ui::TableStyle::Plain);
    TableList->setDataSource(this);
    TableList->setDelegate(this);
    TableList->setSeparatorStyle(ui::SeparatorStyle::None);
    TableList->setBackgroundColor(Qt::transparent);
    view()->addSubview(TableList);

    auto self = sharedAs<FacultyDoctorSearchList>();
    OKVNetRequest::initWithURL(QUrl(Settings::apiUrl()),
                               {QStringLiteral("TX"), QStringLiteral("Z003003"), QStringLiteral("keyword"), Keyword_,
                                QStringLiteral("hospital_id"), Settings::hospitalId(), QStringLiteral("page_no"), 1,
                                QStringLiteral("page_size"), 10000})
        ->setOKVPostNotice(
            1, 2, 6, 1, 1,
            [self](const QVariantMap& reply) {
                self->ListArray += ObjectForKey(reply, QStringLiteral("list")).toList();
                if (self->isViewLoaded())  // gone with its window: nothing to show
                    self->TableList->reloadData();
            },
            [](int, const std::optional<QVariantMap>&) {}, {});

    TalvoViewStyle::viewDidLoad();
}

void FacultyDoctorSearchList::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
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
    next->setDoctorId(ObjectForKey(row, QStringLiteral("id")));
    next->setTitle(StringForKey(row, QStringLiteral("name")));
    if (auto* nav = navigationController())
        nav->pushViewController(next, true);
}
