#include "FacultyDoctorDoctorList.h"

#include "DoctorDetailViewController.h"
#include "ReportHelpers.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "core/Settings.h"

#include "ui/NavigationController.h"
#include "ui/Window.h"

void FacultyDoctorDoctorList::viewDidLoad()
{
    setTitle(QStringLiteral("医生列表"));
    SearchBar = new ui::SearchBar(ui::Rect(0, 0, 320, 44));
    SearchBar->setPlaceholder(QStringLiteral("请输入医生姓名"));
    SearchBar->setDelegate(this);
    SearchBar->setBarTintColor(reports::themeBlue());
    SearchBar->setTintColor(reports::themeBlue());
    view()->addSubview(SearchBar);

    TableList = new ui::TableView(ui::Rect(0, 44, 320, ui::Window::screenHeight() - 108), ui::TableStyle::Plain);
    TableList->setDataSource(this);
    TableList->setDelegate(this);
    TableList->setSeparatorStyle(ui::SeparatorStyle::None);
    TableList->setBackgroundColor(Qt::transparent);
    view()->addSubview(TableList);

    auto self = sharedAs<FacultyDoctorDoctorList>();
    OKVNetRequest::initWithURL(QUrl(Settings::apiUrl()),
                               {QStringLiteral("TX"), QStringLiteral("Z003006"), QStringLiteral("faculty_id"), Id_,
                                QStringLiteral("page_no"), 1, QStringLiteral("page_size"), 500})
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

const QVariantList& FacultyDoctorDoctorList::shownRows() const
{
    static const QVariantList none;
    if (isSearch)
        return filteredArray ? *filteredArray : none;
    return ListArray;
}

int FacultyDoctorDoctorList::numberOfRowsInSection(ui::TableView*, int) { return int(shownRows().size()); }

double FacultyDoctorDoctorList::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) { return 80; }

ui::TableViewCell* FacultyDoctorDoctorList::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    const QVariantMap row = ObjectAtIndex(shownRows(), indexPath.row).toMap();
    return reports::doctorCell(tableView, row, true, Qt::black);
}

void FacultyDoctorDoctorList::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap row = ObjectAtIndex(shownRows(), indexPath.row).toMap();
    auto next = std::make_shared<DoctorDetailViewController>();
    next->setReturnData(row);
    next->setDoctorId(ObjectForKey(row, QStringLiteral("id")));
    next->setTitle(QStringLiteral("医生详细"));
    if (auto* nav = navigationController())
        nav->pushViewController(next, true);
}

void FacultyDoctorDoctorList::scrollViewDidScroll(ui::ScrollView*) { SearchBar->resignFirstResponder(); }

void FacultyDoctorDoctorList::searchBarSearchButtonClicked(ui::SearchBar* searchBar) { searchBar->resignFirstResponder(); }

void FacultyDoctorDoctorList::textDidChange(ui::SearchBar*, const QString& searchText)
{
    if (filteredArray)
        filteredArray->clear();
    if (searchText.isEmpty()) {
        isSearch = false;
        if (NoDataLabel)
            NoDataLabel->setHidden(true);
    } else {
        isSearch = true;
        QVariantList found;
        for (const QVariant& v : ListArray)
            if (ContainsIgnoringCaseAndDiacritics(StringForKey(v.toMap(), QStringLiteral("name")), searchText))
                found.append(v);
        if (!found.isEmpty()) {
            if (NoDataLabel)
                NoDataLabel->setHidden(true);
            filteredArray = found;
        }
        if (!filteredArray || filteredArray->isEmpty()) {
            if (!NoDataLabel) {
                NoDataLabel = new ui::Label(ui::Rect(0, ui::Window::screenHeight() / 3, 320, 30));
                NoDataLabel->setText(QStringLiteral("抱歉，没有你想要的结果"));
                NoDataLabel->setTextAlignment(Qt::AlignHCenter);
                NoDataLabel->setFont(ui::systemFont(17));
                NoDataLabel->setBackgroundColor(QColor(235, 239, 240));
                view()->addSubview(NoDataLabel);
            }
            NoDataLabel->setHidden(false);
            view()->bringSubviewToFront(NoDataLabel);
        }
    }
    TableList->reloadData();
}
