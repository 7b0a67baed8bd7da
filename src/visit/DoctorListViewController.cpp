/*
 * Lists the doctors of one department, with photo, name and title, and filters them by name as the
 * user types. The department must be set before the view loads, because the request takes dept_id
 * from it. The table callbacks all read through shownList, which gives the full list or the hits.
 * Choosing a row opens that doctor's dates.
 */
#include "DoctorListViewController.h"

#include "BookingHelpers.h"
#include "DateListViewController.h"

#include "Tools/ListShape.h"
#include "core/Globals.h"

#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <QFontMetricsF>

DoctorListViewController::DoctorListViewController()
{
    // Reads the name the department screen has just stored in the shared dictionary; a title set
    // after construction replaces it.
    setTitle(StringForKey(appointSelectDict, QStringLiteral("dept_name")));
}

void DoctorListViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();

    SearchBar = view()->add<ui::SearchBar>(ui::Rect(0, 0, 320, 44));
    SearchBar->setBarTintColor(booking::themeBlue());
    SearchBar->setTintColor(QColor(239, 239, 239));
    SearchBar->setPlaceholder(QStringLiteral("请输入医生名字"));
    SearchBar->setDelegate(this);

    TableView = lists::table(this, ui::Rect(0, 45, 320, ui::Window::screenHeight() - 109));

    // One page of up to 100 doctors is asked for, and later searches stay within what it brought.
    lists::request(this,
                   {{QStringLiteral("page_no"), QStringLiteral("1")},
                    {QStringLiteral("page_size"), QStringLiteral("100")},
                    {QStringLiteral("dept_id"), ObjectForKey(DeptDict_, QStringLiteral("dept_id"))},
                    {QStringLiteral("TX"), QStringLiteral("G002002")}},
                   &DoctorListViewController::ArrayList, &DoctorListViewController::TableView);
}

int DoctorListViewController::numberOfRowsInSection(ui::TableView*, int) { return int(shownList().size()); }

ui::TableViewCell* DoctorListViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    enum : int { kPhoto = 1, kName, kTitle };
    const QVariantMap entry = booking::entryAt(shownList(), indexPath.row);
    // Used both for the labels and for measuring the name below; the two must agree for the width
    // to fit.
    const QFont font = ui::systemFont(18);
    const QString identifier = QStringLiteral("DoctorCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        booking::setWhiteRow(cell, 50, QColor(239, 239, 239));
        cell->setBorder(0.25, QColor(204, 204, 204));

        auto* photo = new ui::ImageView(ui::Rect(10, 5, 40, 40));
        photo->setContentMode(ui::ContentMode::ScaleAspectFill);
        photo->setMasksToBounds(true);
        photo->setTag(kPhoto);
        cell->contentView()->addSubview(photo);
        // The frames stay empty here because they depend on the length of each row's name and are
        // set below.
        for (int tag : {kName, kTitle}) {
            auto* label = CreateLabelWithFrame(ui::Rect(), QString(), Qt::black, font);
            label->setNumberOfLines(1);
            label->setTag(tag);
            cell->contentView()->addSubview(label);
        }
        cell->contentView()->addSubview(booking::rowArrow(320, 50));
    }

    // Set for every row, as a reused cell still holds the picture view of the doctor it showed
    // before.
    cell->viewWithTag<ui::ImageView>(kPhoto)->setImageWithURL(QUrl(StringForKey(entry, QStringLiteral("photo"))),
                                                             ui::Image::named(QStringLiteral("doctor_dimage.png")));
    const QString name = StringForKey(entry, QStringLiteral("doct_name"));
    // Rounded up so that a fraction does not cut the last character, and capped at 130 to leave
    // room for the title. A name 53.4 wide gets 54.
    const double nameWidth = std::min(130.0, std::ceil(QFontMetricsF(font).horizontalAdvance(name)));
    auto* nameLabel = cell->viewWithTag<ui::Label>(kName);
    nameLabel->setFrame(ui::Rect(60, 0, nameWidth, 50));
    nameLabel->setText(name);
    auto* titleLabel = cell->viewWithTag<ui::Label>(kTitle);
    // Starts 10 after the name and ends at x 300 whatever the name's width: a name of 54 puts it
    // at 124 with a width of 176, one of 130 at 200 with 100.
    titleLabel->setFrame(ui::Rect(60 + nameWidth + 10, 0, 270 - nameWidth - 30 - 10, 50));
    titleLabel->setText(StringForKey(entry, QStringLiteral("title")));
    return cell;
}

void DoctorListViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto dates = std::make_shared<DateListViewController>();
    dates->setTitle(QStringLiteral("医生排班"));
    // The index counts in the list on show, so during a search it has to be looked up among the
    // hits.
    dates->setDoctorDict(booking::entryAt(shownList(), indexPath.row));
    if (auto* nav = navigationController())
        nav->pushViewController(dates, true);
}

void DoctorListViewController::scrollViewDidScroll(ui::ScrollView*)
{
    if (SearchBar)
        SearchBar->resignFirstResponder();
}

void DoctorListViewController::textDidChange(ui::SearchBar*, const QString& searchText)
{
    ArraySearch.clear();
    // Set before the reload, because it decides which list the rows are then drawn from.
    IsSearch = !searchText.isEmpty();
    if (IsSearch) {
        for (const QVariant& v : ArrayList) {
            // Finds the text anywhere in the name but minds the case, unlike the department
            // search: "li" does not find "Li".
            if (StringForKey(v.toMap(), QStringLiteral("doct_name")).contains(searchText, Qt::CaseSensitive))
                ArraySearch.append(v);
        }
    }
    TableView->reloadData();
}

void DoctorListViewController::searchBarSearchButtonClicked(ui::SearchBar* searchBar) { searchBar->resignFirstResponder(); }

UI_REGISTER_CLASS(DoctorListViewController)
