#include "DiscomfortRecordViewController.h"

#include "DiscomfortRecordAddViewController.h"
#include "DiscomfortRecordDetailViewController.h"
#include "RecordHelpers.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

#include <QFontMetricsF>

UI_REGISTER_CLASS(DiscomfortRecordViewController)

namespace {
enum CellTag { SymptomTag = 1, TimeTag, PictureMarkTag };
}

DiscomfortRecordViewController::DiscomfortRecordViewController() { setTitle(QStringLiteral("不适记录")); }

void DiscomfortRecordViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    const double w = records::screenWidth(), h = records::screenHeight();
    records::addBlueButton(view(), ui::Rect((w - 300) / 2, h - 114, 300, 42), QStringLiteral("添  加"))
        ->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &DiscomfortRecordViewController::addAct));
}

void DiscomfortRecordViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
    postData();
}

void DiscomfortRecordViewController::postData()
{
    lists::request(this,
                   {{QStringLiteral("TX"), QStringLiteral("HT003006")},
                    {QStringLiteral("page_no"), 1},
                    {QStringLiteral("page_size"), 50000}},
                   &DiscomfortRecordViewController::listArray, nullptr,
                   [](DiscomfortRecordViewController& self, const lists::ListReply&) { self.showList(); });
}

void DiscomfortRecordViewController::showList()
{
    if (!isViewLoaded())
        return;
    records::showRows(view(), listArray.isEmpty(), noDataLabel, TableList, records::screenHeight() - 119, this, this);
}

void DiscomfortRecordViewController::deletePost(qint64 recordId, ui::IndexPath)
{
    // The record goes by its id: a reload may have moved its row meanwhile.
    records::deleteRecord(this, deleting, QStringLiteral("HT003017"), recordId, listArray, [this] { showList(); });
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
    mark->setFrame(ui::Rect(w > 140 ? 150 : w + 20, 15, 12, 14));
    mark->setHidden(ReadInteger(ObjectForKey(row, QStringLiteral("is_picture"))) != 1);
    return cell;
}

void DiscomfortRecordViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto detail = std::make_shared<DiscomfortRecordDetailViewController>();
    detail->setId(ReadInteger(ObjectForKey(ObjectAtIndex(listArray, indexPath.row), QStringLiteral("id"))));
    if (auto* nav = navigationController())
        nav->pushViewController(detail, false);
}

QString DiscomfortRecordViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView*, ui::IndexPath)
{
    return QStringLiteral("删除");
}

void DiscomfortRecordViewController::commitEditingStyle(ui::TableView*, ui::EditingStyle style, ui::IndexPath indexPath)
{
    if (style != ui::EditingStyle::Delete)
        return;
    deletePost(ReadInteger(ObjectForKey(ObjectAtIndex(listArray, indexPath.row), QStringLiteral("id"))), indexPath);
}
