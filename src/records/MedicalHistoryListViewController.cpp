#include "MedicalHistoryListViewController.h"

#include "MedicalHistoryDetailViewController.h"
#include "MedicalHistoryKinds.h"
#include "MedicalHistoryPressViewController.h"
#include "RecordHelpers.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/ListShape.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

UI_REGISTER_CLASS(MedicalHistoryListViewController)

namespace {
enum CellTag { KindTag = 1, TimeTag, NameTag };
}

MedicalHistoryListViewController::MedicalHistoryListViewController() { setTitle(QStringLiteral("病史")); }

void MedicalHistoryListViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    const double w = records::screenWidth(), h = records::screenHeight();
    auto* add = records::addBlueButton(view(), ui::Rect((w - 300) / 2, h - 114, 300, 42), QStringLiteral("添  加"));
    add->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MedicalHistoryListViewController::addAct));
    postData();
}

void MedicalHistoryListViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
    postData();
}

void MedicalHistoryListViewController::postData()
{
    lists::request(this,
                   {{QStringLiteral("TX"), QStringLiteral("HT003004")},
                    {QStringLiteral("page_no"), 1},
                    {QStringLiteral("page_size"), 50000}},
                   &MedicalHistoryListViewController::listArray, nullptr,
                   [](MedicalHistoryListViewController& self, const lists::ListReply&) { self.showList(); });
}

void MedicalHistoryListViewController::showList()
{
    if (!isViewLoaded())
        return;
    records::showRows(view(), listArray.isEmpty(), noDataLabel, TableList, records::screenHeight() - 119, this, this);
}

void MedicalHistoryListViewController::deletePost(qint64 recordId, ui::IndexPath)
{
    // The record goes by its id: a reload may have moved its row meanwhile.
    records::deleteRecord(this, deleting, QStringLiteral("HT003015"), recordId, listArray, [this] { showList(); });
}

void MedicalHistoryListViewController::addAct()
{
    auto* sheet = new QevActionSheet(QStringLiteral("操作选择"), QStringLiteral("取消"),
                                     {QStringLiteral("疾病史"), QStringLiteral("过敏史"), QStringLiteral("手术史")});
    sheet->setDelegate(sharedAs<MedicalHistoryListViewController>());
    sheet->show();
}

void MedicalHistoryListViewController::clickedButtonAtIndex(QevActionSheet*, qint64 buttonIndex)
{
    if (buttonIndex < 0 || buttonIndex > 2)
        return;  // "取消"
    const records::HistoryKind& kind = records::historyKind(buttonIndex + 1);
    auto editor = std::make_shared<MedicalHistoryPressViewController>();
    editor->type = kind.kind;
    editor->setTitle(kind.addTitle);
    if (auto* nav = navigationController())
        nav->pushViewController(editor, false);
}

int MedicalHistoryListViewController::numberOfRowsInSection(ui::TableView*, int) { return int(listArray.size()); }

ui::TableViewCell* MedicalHistoryListViewController::cellForRowAtIndexPath(ui::TableView* tableView,
                                                                            ui::IndexPath indexPath)
{
    static const QString identifier = QStringLiteral("historyCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setBackgroundColor(Qt::white);
        cell->setBorder(0.5, records::cellBorder());
        auto* kind = cell->add<ui::Label>(ui::Rect(10, 0, 60, 46));
        kind->setFont(ui::systemFont(14));
        kind->setTag(KindTag);
        auto* time = cell->add<ui::Label>(ui::Rect(70, 0, records::dateLabelWidth(), 46));
        time->setTextColor(Qt::gray);
        time->setFont(ui::systemFont(16));
        time->setTag(TimeTag);
        auto* name = cell->add<ui::Label>(ui::Rect(170, 0, 125, 46));
        name->setFont(ui::systemFont(18));
        name->setTag(NameTag);
        cell->add<ui::ImageView>(ui::Rect(records::screenWidth() - 28, 17, 8, 13))
            ->setImage(ui::Image::named(QStringLiteral("jump_arrow.png")));
    }
    const QVariant row = ObjectAtIndex(listArray, indexPath.row);
    const records::HistoryKind& kind = records::historyKind(ReadInteger(ObjectForKey(row, QStringLiteral("type"))));
    auto* kindLabel = static_cast<ui::Label*>(cell->viewWithTag(KindTag));
    kindLabel->setText(kind.title);
    kindLabel->setTextColor(kind.colour);
    static_cast<ui::Label*>(cell->viewWithTag(TimeTag))->setText(ObjectForKey(row, QStringLiteral("time")).toString());
    static_cast<ui::Label*>(cell->viewWithTag(NameTag))->setText(ObjectForKey(row, QStringLiteral("name")).toString());
    return cell;
}

void MedicalHistoryListViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto detail = std::make_shared<MedicalHistoryDetailViewController>();
    detail->detailDic = ObjectAtIndex(listArray, indexPath.row).toMap();
    if (auto* nav = navigationController())
        nav->pushViewController(detail, false);
}

QString MedicalHistoryListViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView*, ui::IndexPath)
{
    return QStringLiteral("删除");
}

void MedicalHistoryListViewController::commitEditingStyle(ui::TableView*, ui::EditingStyle style, ui::IndexPath indexPath)
{
    if (style != ui::EditingStyle::Delete)
        return;
    deletePost(ReadInteger(ObjectForKey(ObjectAtIndex(listArray, indexPath.row), QStringLiteral("id"))), indexPath);
}
