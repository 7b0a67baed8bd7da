/*
 * Lists discomfort records, one bordered cell each, and leads to the editor for a new record or
 * the detail screen of a tapped one. A cell's layout is built once, and its tagged subviews are
 * refilled from listArray on every call. Both screens are pushed without animation, and only if
 * there is a navigation controller.
 */
#include "DiscomfortRecordViewController.h"

#include "DiscomfortRecordAddViewController.h"
#include "DiscomfortRecordDetailViewController.h"
#include "RecordHelpers.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

#include <QFontMetricsF>

UI_REGISTER_CLASS(DiscomfortRecordViewController)

namespace {
// viewWithTag finds the subviews of a reused cell by these numbers, so they must stay distinct
// within a cell.
enum CellTag { SymptomTag = 1, TimeTag, PictureMarkTag };
}

DiscomfortRecordViewController::DiscomfortRecordViewController()
    : RecordListController({QStringLiteral("HT003006"), QStringLiteral("HT003017")})
{
    setTitle(QStringLiteral("不适记录"));
}

void DiscomfortRecordViewController::addAct()
{
    auto editor = std::make_shared<DiscomfortRecordAddViewController>();
    editor->setTitle(QStringLiteral("添加不适记录"));
    if (auto* nav = navigationController())
        nav->pushViewController(editor, false);
}

ui::TableViewCell* DiscomfortRecordViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    static const QString identifier = QStringLiteral("discomfortCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    // Only what is the same for every record belongs in this block. A dequeued cell still shows
    // its previous record, so the rest is set again below.
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setBackgroundColor(Qt::white);
        cell->setBorder(0.5, records::cellBorder());
        auto* symptom = cell->add<ui::Label>(ui::Rect(10, 0, 140, 46));
        symptom->setFont(ui::systemFont(18));
        symptom->setBackgroundColor(Qt::transparent);
        symptom->setTag(SymptomTag);
        auto* time = cell->add<ui::Label>(ui::Rect(180, 0, records::dateLabelWidth(), 46));
        time->setTextColor(Qt::gray);
        time->setFont(ui::systemFont(16));
        time->setBackgroundColor(Qt::transparent);
        time->setTag(TimeTag);
        // The frame is empty here because the mark's place depends on the symptom text.
        auto* mark = cell->add<ui::ImageView>(ui::Rect());
        mark->setImage(ui::Image::named(QStringLiteral("HealthRecords_check_image_show.png")));
        mark->setTag(PictureMarkTag);
        cell->add<ui::ImageView>(ui::Rect(records::screenWidth() - 28, 17, 8, 13))
            ->setImage(ui::Image::named(QStringLiteral("jump_arrow.png")));
    }
    const QVariant row = ObjectAtIndex(listArray, indexPath.row);
    const QString symptom = ObjectForKey(row, QStringLiteral("sympton")).toString();
    cell->viewWithTag<ui::Label>(SymptomTag)->setText(symptom);
    cell->viewWithTag<ui::Label>(TimeTag)->setText(ObjectForKey(row, QStringLiteral("time")).toString());
    // The mark follows the symptoms, but never beyond their 140-point label.
    const double w = QFontMetricsF(ui::systemFont(18)).boundingRect(QRectF(0, 0, 320, 1000), Qt::TextWrapAnywhere, symptom).width();
    auto* mark = cell->viewWithTag<ui::ImageView>(PictureMarkTag);
    // A 60-point text ends at x 70 and puts the mark at 80; a text wider than 140 puts it at 150,
    // the label's right edge.
    mark->setFrame(ui::Rect(w > 140 ? 150 : w + 20, 15, 12, 14));
    mark->setHidden(ReadInteger(ObjectForKey(row, QStringLiteral("is_picture"))) != 1);
    return cell;
}

void DiscomfortRecordViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto detail = std::make_shared<DiscomfortRecordDetailViewController>();
    // The id must be set before the detail screen's view loads, because viewDidLoad sends it with
    // the request.
    detail->setId(recordIdAt(indexPath.row));
    if (auto* nav = navigationController())
        nav->pushViewController(detail, false);
}
