/*
 * Shows the doctors of one department and narrows them by name as the user types. The department
 * id must be set before the view loads, because viewDidLoad puts it into the screen's one request.
 * Typing filters the rows already loaded and sends nothing to the server. The callbacks for row
 * count, cell and tap read through shownRows, so they agree on the list in use, filtered or full.
 */
#include "FacultyDoctorDoctorList.h"

#include "DoctorDetailViewController.h"
#include "ReportHelpers.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/NavigationController.h"
#include "ui/Window.h"

void FacultyDoctorDoctorList::viewDidLoad()
{
    setTitle(QStringLiteral("医生列表"));
    // The search bar is made before the table because scrollViewDidScroll uses it without a null
    // check.
    SearchBar = view()->add<ui::SearchBar>(ui::Rect(0, 0, 320, 44));
    SearchBar->setPlaceholder(QStringLiteral("请输入医生姓名"));
    SearchBar->setDelegate(this);
    SearchBar->setBarTintColor(reports::themeBlue());
    SearchBar->setTintColor(reports::themeBlue());

    TableList = lists::table(this, ui::Rect(0, 44, 320, ui::Window::screenHeight() - 108));

    lists::request(this,
                   {{QStringLiteral("TX"), QStringLiteral("Z003006")},
                    {QStringLiteral("faculty_id"), Id_},
                    {QStringLiteral("page_no"), 1},
                    {QStringLiteral("page_size"), 500}},
                   &FacultyDoctorDoctorList::ListArray, &FacultyDoctorDoctorList::TableList, {}, lists::Fill::Append);

    TalvoViewStyle::viewDidLoad();
}

const QVariantList& FacultyDoctorDoctorList::shownRows() const
{
    static const QVariantList none;
    // A filter that has never matched leaves filteredArray without a value, so an empty list
    // stands in. It is static because the method returns a reference, which must outlive the call.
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
    // The tapped index counts shown rows: with a filter on, row 0 is the first match, not the
    // first doctor loaded.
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
    // Emptying the old matches first means that a search with no hits shows an empty table. If
    // "an" found two doctors and "anx" finds none, those two must not stay on screen.
    if (filteredArray)
        filteredArray->clear();
    if (searchText.isEmpty()) {
        isSearch = false;
        if (NoDataLabel)
            NoDataLabel->setHidden(true);
    } else {
        isSearch = true;
        QVariantList found;
        // The text may stand anywhere in the name, and case and accents are ignored, so "jose"
        // finds "José".
        for (const QVariant& v : ListArray)
            if (ContainsIgnoringCaseAndDiacritics(StringForKey(v.toMap(), QStringLiteral("name")), searchText))
                found.append(v);
        if (!found.isEmpty()) {
            if (NoDataLabel)
                NoDataLabel->setHidden(true);
            filteredArray = found;
        }
        // No value and an empty list both mean that nothing matched.
        if (!filteredArray || filteredArray->isEmpty()) {
            if (!NoDataLabel) {
                NoDataLabel = view()->add<ui::Label>(ui::Rect(0, ui::Window::screenHeight() / 3, 320, 30));
                NoDataLabel->setText(QStringLiteral("抱歉，没有你想要的结果"));
                NoDataLabel->setTextAlignment(Qt::AlignHCenter);
                NoDataLabel->setFont(ui::systemFont(17));
                NoDataLabel->setBackgroundColor(QColor(235, 239, 240));
            }
            NoDataLabel->setHidden(false);
            view()->bringSubviewToFront(NoDataLabel);
        }
    }
    // Needed on both paths, since clearing the text also changes which list shownRows returns.
    TableList->reloadData();
}
