/*
 * Lists departments and narrows the list while the user types. The full list stays in ArrayList
 * and the hits go to ArraySearch; IsSearch decides which of them shownList gives to the table
 * callbacks. Choosing a row records the department's name in the shared appointSelectDict and
 * opens the list of its doctors.
 */
#include "DeptListViewController.h"

#include "BookingHelpers.h"
#include "DoctorListViewController.h"

#include "Tools/ListShape.h"
#include "core/Globals.h"

#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

DeptListViewController::DeptListViewController() { setTitle(QStringLiteral("科室")); }

void DeptListViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();

    SearchBar = view()->add<ui::SearchBar>(ui::Rect(0, 0, 320, 44));
    SearchBar->setBarTintColor(booking::themeBlue());
    SearchBar->setTintColor(QColor(239, 239, 239));
    SearchBar->setPlaceholder(QStringLiteral("请输入科室名称"));
    SearchBar->setDelegate(this);

    // Starts just under the 44 high search bar; on a screen 568 high the table gets 568 - 109 =
    // 459.
    TableView = lists::table(this, ui::Rect(0, 45, 320, ui::Window::screenHeight() - 109));

    // A single request for page 1 with up to 100 entries; the search works on what it brings and
    // asks the server nothing more.
    lists::request(this,
                   {{QStringLiteral("page_no"), QStringLiteral("1")},
                    {QStringLiteral("page_size"), QStringLiteral("100")},
                    {QStringLiteral("TX"), QStringLiteral("G002001")}},
                   &DeptListViewController::ArrayList, &DeptListViewController::TableView);
}

int DeptListViewController::numberOfRowsInSection(ui::TableView*, int) { return int(shownList().size()); }

ui::TableViewCell* DeptListViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    const QVariantMap entry = booking::entryAt(shownList(), indexPath.row);
    const QString identifier = QStringLiteral("DeptCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        booking::setWhiteRow(cell, 50, QColor(239, 239, 239));
        cell->setBorder(0.25, QColor(204, 204, 204));
        cell->textLabel();
        cell->contentView()->addSubview(booking::rowArrow(320, 50));
    }
    cell->textLabel()->setText(StringForKey(entry, QStringLiteral("dept_name")));
    return cell;
}

void DeptListViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap entry = booking::entryAt(shownList(), indexPath.row);
    const QString name = StringForKey(entry, QStringLiteral("dept_name"));
    // Must come before the doctor screen is made, because that screen's constructor reads its
    // title from this shared dictionary.
    appointSelectDict.insert(QStringLiteral("dept_name"), name);
    auto doctors = std::make_shared<DoctorListViewController>();
    doctors->setDeptDict(entry);
    doctors->setTitle(name);
    if (auto* nav = navigationController())
        nav->pushViewController(doctors, true);
}

void DeptListViewController::scrollViewDidScroll(ui::ScrollView*)
{
    // Scrolling the list takes the focus from the search bar.
    if (SearchBar)
        SearchBar->resignFirstResponder();
}

void DeptListViewController::textDidChange(ui::SearchBar*, const QString& searchText)
{
    // Every change of the text searches ArrayList afresh, so the old hits have to go first, and
    // deleting a character can bring departments back.
    ArraySearch.clear();
    if (!searchText.isEmpty()) {
        IsSearch = true;
        for (const QVariant& v : ArrayList) {
            if (ContainsIgnoringCaseAndDiacritics(StringForKey(v.toMap(), QStringLiteral("dept_name")), searchText))
                ArraySearch.append(v);
        }
        if (!ArraySearch.isEmpty()) {
            if (NoDataLabel)
                NoDataLabel->hide();
        } else {
            // Made at the first search without a hit, then kept and merely hidden or shown.
            if (!NoDataLabel) {
                NoDataLabel = new ui::Label();
                NoDataLabel->setBackgroundColor(QColor(235, 239, 240));
                NoDataLabel->setTextColor(Qt::black);
                NoDataLabel->setTextAlignment(Qt::AlignHCenter);
                NoDataLabel->setFont(ui::systemFont(17));
                NoDataLabel->setText(QStringLiteral("抱歉，没有你想要的结果"));
            }
            // Placed anew each time at a third of the screen's height, for example at y 200 on a
            // screen 600 high.
            NoDataLabel->setFrame(ui::Rect(0, ui::Window::screenHeight() / 3, 320, 30));
            view()->addSubview(NoDataLabel);
            NoDataLabel->show();
        }
    } else {
        // An empty search text switches shownList back to the full list.
        IsSearch = false;
        if (NoDataLabel)
            NoDataLabel->hide();
    }
    // Needed in both cases, since the list behind the rows and their number may have changed.
    TableView->reloadData();
}

void DeptListViewController::searchBarSearchButtonClicked(ui::SearchBar* searchBar) { searchBar->resignFirstResponder(); }

UI_REGISTER_CLASS(DeptListViewController)
