/*
 * Shows check records as rows of name, date and picture mark under a fixed strip, and opens the
 * detail screen that fits a row's type. The rows come from listArray, which belongs to the base
 * class RecordListController; this class adds the strip, the table's frame, the cells and the
 * taps. Adding a record leads to the template list rather than straight to an editor, since the
 * editor depends on the template picked there.
 */
#include "MedicalCheckViewController.h"

#include "MedicalCheckComplexDetailViewController.h"
#include "MedicalCheckUserDetailtViewController.h"
#include "MedicalCheckUserListViewController.h"
#include "MedicalCheckListViewController.h"
#include "RecordHelpers.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

#include <QFontMetricsF>

UI_REGISTER_CLASS(MedicalCheckViewController)

namespace {
// The tags let cellForRowAtIndexPath find the labels and the mark again in a reused cell.
enum CellTag { NameTag = 1, DateTag, MarkTag };
}

MedicalCheckViewController::MedicalCheckViewController()
    : RecordListController({QStringLiteral("HT003013"), QStringLiteral("HT003018"), 100000})
{
    setTitle(QStringLiteral("检查记录"));
}

void MedicalCheckViewController::viewDidLoad()
{
    RecordListController::viewDidLoad();
    const double w = records::screenWidth();
    // One point taller than the button laid over it, so its lower border stays visible as a
    // dividing line.
    auto* strip = view()->add<ui::View>(ui::Rect(0, 0, w, 45));
    strip->setBorder(0.5, ui::rgb(204, 204, 204));

    LeftBtn = view()->add<ui::Button>(ui::Rect(0, 0, w, 44));
    LeftBtn->setTitle(QStringLiteral("用户自建"));
    LeftBtn->setTitleColor(Qt::black);
    LeftBtn->setBackgroundImage(CreateImageWithColor(Qt::white), ui::ControlState::Normal);
    LeftBtn->setTitleFont(ui::boldSystemFont(18));
    LeftBtn->setSelected(true);

    // Added after the button, so it covers the button's lowest four points (40 to 44) as a
    // coloured underline.
    ImageBack = view()->add<ui::ImageView>(ui::Rect(0, 40, w, 4));
    ImageBack->setImage(CreateImageWithColor(records::themeBlue()));

    makeTable();  // under the strip from the start, empty or not
}

ui::Rect MedicalCheckViewController::tableFrame() const
{
    // The top of 45 equals the height of the strip made in viewDidLoad; change the two together.
    return ui::Rect(0, 45, records::screenWidth(), records::screenHeight() - 164);
}

void MedicalCheckViewController::addAct()
{
    if (auto* nav = navigationController())
        nav->pushViewController(std::make_shared<MedicalCheckListViewController>(), false);
}

ui::TableViewCell* MedicalCheckViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    static const QString identifier = QStringLiteral("checkRecordCell");
    const double w = records::screenWidth();
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    // Fixed parts are made once per cell. Texts, and the mark's visibility and position, differ by
    // row and are set below on each call.
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setBackgroundColor(Qt::white);
        cell->setMasksToBounds(true);
        cell->setBorder(0.5, records::cellBorder());
        auto* name = cell->add<ui::Label>(ui::Rect(10, 0, 140, 46));
        name->setFont(ui::systemFont(18));
        name->setTag(NameTag);
        auto* date = cell->add<ui::Label>(ui::Rect(180, 0, records::dateLabelWidth(), 46));
        date->setTextColor(Qt::gray);
        date->setFont(ui::systemFont(16));
        date->setTag(DateTag);
        auto* mark = cell->add<ui::ImageView>(ui::Rect(0, 15, 12, 14));
        mark->setImage(ui::Image::named(QStringLiteral("HealthRecords_check_image_show.png")));
        mark->setTag(MarkTag);
        cell->add<ui::ImageView>(ui::Rect(w - 28, 17, 8, 13))->setImage(ui::Image::named(QStringLiteral("jump_arrow.png")));
    }
    const QVariant row = ObjectAtIndex(listArray, indexPath.row);
    const QString name = ObjectForKey(row, QStringLiteral("name")).toString();
    static_cast<ui::Label*>(cell->viewWithTag(NameTag))->setText(name);
    static_cast<ui::Label*>(cell->viewWithTag(DateTag))->setText(ObjectForKey(row, QStringLiteral("check_time")).toString());
    auto* mark = cell->viewWithTag(MarkTag);
    // Set in both directions, because a reused cell may have had its mark hidden or shown for
    // another row.
    mark->setHidden(ReadInteger(ObjectForKey(row, QStringLiteral("is_picture"))) != 1);
    // Measured in the name label's own font, to place the mark right behind the name.
    const double width = QFontMetricsF(ui::systemFont(18)).boundingRect(QRectF(0, 0, 320, 1000), Qt::TextWrapAnywhere, name).width();
    // A name 100 wide starts at 10 and ends at 110, so the mark goes to 120. A name 200 wide
    // exceeds the 140 wide label, so the mark sits at 150, where the label ends. At the widest
    // fitting name, 140, the mark covers 160 to 172 and stays clear of the date at 180.
    mark->setFrame(ui::Rect(width > 140 ? 150 : width + 20, 15, 12, 14));
    return cell;
}

void MedicalCheckViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariant row = ObjectAtIndex(listArray, indexPath.row);
    std::shared_ptr<MedicalCheckDetailScreen> detail;
    // Type 2 is an imaging report and type 1 a lab sheet; any other value opens the complex detail
    // screen, so an unexpected type still leads somewhere.
    switch (ReadInteger(ObjectForKey(row, QStringLiteral("type")))) {
    case 2: detail = std::make_shared<MedicalCheckUserDetailtViewController>(); break;
    case 1: detail = std::make_shared<MedicalCheckUserListViewController>(); break;
    default: detail = std::make_shared<MedicalCheckComplexDetailViewController>(); break;
    }
    detail->setTitle(ObjectForKey(row, QStringLiteral("name")).toString());
    // Title and id are set before the push, so the detail screen has both when its view loads.
    detail->setId(recordIdAt(indexPath.row));
    if (auto* nav = navigationController())
        nav->pushViewController(detail, false);
}
