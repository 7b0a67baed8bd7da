/*
 * Lists the hospital's departments and leads on to doctors in two ways. Tapping a row opens the
 * doctors of that department, while the keyboard's search button opens a server search for the
 * typed name. Departments are not filtered by the search text. In both cases the next screen gets
 * its id or keyword before it is pushed, because it reads that value when its view loads.
 */
#include "FacultyDoctorFacultyList.h"

#include "FacultyDoctorDoctorList.h"
#include "FacultyDoctorSearchList.h"
#include "ReportHelpers.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "core/Settings.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

void FacultyDoctorFacultyList::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("科室列表"));
    auto* back = reports::backHomeButton(30, ui::bind(this, &FacultyDoctorFacultyList::BackAct));
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));

    // Made before the table, whose scroll callback uses the search bar without a null check.
    SearchBar = view()->add<ui::SearchBar>(ui::Rect(0, 0, 320, 44));
    SearchBar->setDelegate(this);
    SearchBar->setPlaceholder(QStringLiteral("请输入医生姓名"));
    SearchBar->setBarTintColor(reports::themeBlue());

    TableList = lists::table(this, ui::Rect(0, 44, 320, ui::Window::screenHeight() - 104));

    // One request asks for page 1 with up to 500 departments, and this class asks for no further
    // page.
    lists::request(this,
                   {{QStringLiteral("TX"), QStringLiteral("Z007002")},
                    {QStringLiteral("hospital_id"), Settings::hospitalId()},
                    {QStringLiteral("page_no"), 1},
                    {QStringLiteral("page_size"), 500}},
                   &FacultyDoctorFacultyList::ListArray, &FacultyDoctorFacultyList::TableList, {}, lists::Fill::Append);
}

void FacultyDoctorFacultyList::BackAct()
{
    // Goes back one screen, and does nothing when there is no navigation controller.
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

int FacultyDoctorFacultyList::numberOfRowsInSection(ui::TableView*, int) { return int(ListArray.size()); }

double FacultyDoctorFacultyList::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) { return 50; }

ui::TableViewCell* FacultyDoctorFacultyList::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    const QVariantMap row = ObjectAtIndex(ListArray, indexPath.row).toMap();
    const QString identifier = QStringLiteral("FacultyCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    // Font and styling are set once, when a cell is made. The text is set outside this block
    // because a reused cell still carries the name from its earlier row.
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        reports::styleListCell(cell, 50);
        cell->textLabel()->setFont(ui::boldSystemFont(20));
    }
    cell->textLabel()->setText(StringForKey(row, QStringLiteral("name")));
    return cell;
}

void FacultyDoctorFacultyList::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap row = ObjectAtIndex(ListArray, indexPath.row).toMap();
    auto next = std::make_shared<FacultyDoctorDoctorList>();
    // The id arrives as a variant from the reply and is turned into the integer that the doctor
    // list sends as faculty_id.
    next->setId(ReadInteger(ObjectForKey(row, QStringLiteral("id"))));
    if (auto* nav = navigationController())
        nav->pushViewController(next, true);
}

void FacultyDoctorFacultyList::scrollViewDidScroll(ui::ScrollView*) { SearchBar->resignFirstResponder(); }

void FacultyDoctorFacultyList::searchBarSearchButtonClicked(ui::SearchBar* searchBar)
{
    // The keyboard is dismissed before the push so that it is not left open over the result list.
    searchBar->resignFirstResponder();
    auto next = std::make_shared<FacultyDoctorSearchList>();
    next->setKeyword(searchBar->text());
    if (auto* nav = navigationController())
        nav->pushViewController(next, true);
}

UI_REGISTER_CLASS(FacultyDoctorFacultyList)
