/*
 * Shows a requested list in a table and leaves the screen, or opens the next one, when a row is
 * tapped. viewDidLoad creates the table first and then sends the request; the table callbacks read
 * their rows from ArrayList, so the table is empty while that list is. What a tap does depends on
 * IsSelect, which the caller sets beforehand.
 */
#include "A_HospitalSelectController.h"

#include "BookingHelpers.h"
#include "ReportHelpers.h"

#include "Tools/ListShape.h"

#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

A_HospitalSelectController::A_HospitalSelectController() { setTitle(QStringLiteral("选择医院")); }

void A_HospitalSelectController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();

    auto* back = reports::backHomeButton(30, ui::bind(this, [](A_HospitalSelectController& s) {
        if (auto* nav = s.navigationController())
            nav->popViewControllerAnimated(false);
    }));
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));

    TableView = lists::table(this, visibleBounds());

    // The members are passed as member pointers, so the helper can reach both the list and the
    // table of this screen; TableView must already be set by now.
    lists::request(this, {{QStringLiteral("TX"), QStringLiteral("G002001")}}, &A_HospitalSelectController::ArrayList,
                   &A_HospitalSelectController::TableView);
}

int A_HospitalSelectController::numberOfRowsInSection(ui::TableView*, int) { return int(ArrayList.size()); }

ui::View* A_HospitalSelectController::viewForHeaderInSection(ui::TableView*, int)
{
    auto* header = new ui::View(ui::Rect(0, 0, 320, 40));
    header->setBackgroundColor(QColor(239, 239, 239));
    header->setBorder(0.5, QColor(136, 136, 136));
    // The bar is 20 high in a header of 40, so a top of 10 centres it.
    auto* bar = header->add<ui::View>(ui::Rect(10, 10, 4, 20));
    bar->setBackgroundColor(booking::themeBlue());
    header->addSubview(new ui::Label(ui::Rect(20, 5, 280, 30)));
    return header;
}

ui::TableViewCell* A_HospitalSelectController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    enum : int { kName = 1 };
    const QVariantMap entry = booking::entryAt(ArrayList, indexPath.row);
    const QString identifier = QStringLiteral("HospitalCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    // The fixed parts are built only for a new cell. A reused one already has them, and adding
    // them again would stack duplicates.
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setFrame(ui::Rect(0, 0, 320, 50));
        booking::setRowPictures(cell, 50);

        auto* logo = new ui::ImageView(ui::Rect(10, 10, 30, 30));
        logo->setImage(ui::Image::named(QStringLiteral("default_hospital_logo.png")));
        cell->contentView()->addSubview(logo);
        auto* name = CreateLabelWithFrame(ui::Rect(50, 0, 230, 50), QString(), Qt::black, ui::systemFont(15));
        name->setNumberOfLines(1);
        // The tag is how the label is found again in a reused cell.
        name->setTag(kName);
        cell->contentView()->addSubview(name);
        cell->contentView()->addSubview(booking::rowArrow(320, 50));
    }
    // Set for new and reused cells alike, since a reused cell still holds the name of its former
    // row.
    cell->viewWithTag<ui::Label>(kName)->setText(StringForKey(entry, QStringLiteral("dept_name")));
    return cell;
}

void A_HospitalSelectController::didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath)
{
    auto* nav = navigationController();
    if (!nav)
        return;
    // When the screen was opened for selecting, a tap only returns to the screen below.
    if (IsSelect) {
        nav->popViewControllerAnimated(false);
        return;
    }
    // The next screen is looked up by class name, so its header is not needed here; an unknown
    // name gives no factory and the tap does nothing.
    if (const ui::ClassFactory factory = ui::classFromString(QStringLiteral("DoctorListViewController")))
        nav->pushViewController(factory(), true);
}
