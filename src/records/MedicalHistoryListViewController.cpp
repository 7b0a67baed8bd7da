/*
 * Lists the history entries in listArray and opens the pages that belong to them. Adding takes two
 * steps: addAct shows an action sheet, and the button index that comes back to
 * clickedButtonAtIndex decides the kind of the editor that is pushed. Tapping a row pushes the
 * detail page with a copy of that row's map. The type number ties these together, since
 * records::historyKind turns it into the cell's title and colour and into the editor's title.
 */
#include "MedicalHistoryListViewController.h"

#include "MedicalHistoryDetailViewController.h"
#include "MedicalHistoryKinds.h"
#include "MedicalHistoryPressViewController.h"
#include "RecordHelpers.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

UI_REGISTER_CLASS(MedicalHistoryListViewController)

namespace {
enum CellTag { KindTag = 1, TimeTag, NameTag };
}

MedicalHistoryListViewController::MedicalHistoryListViewController()
    : RecordListController({QStringLiteral("HT003004"), QStringLiteral("HT003015")})
{
    setTitle(QStringLiteral("病史"));
}

void MedicalHistoryListViewController::addAct()
{
    // The order of these buttons must follow the type numbers, because clickedButtonAtIndex works
    // out the type from the position alone.
    auto* sheet = new QevActionSheet(QStringLiteral("操作选择"), QStringLiteral("取消"),
                                     {QStringLiteral("疾病史"), QStringLiteral("过敏史"), QStringLiteral("手术史")});
    sheet->setDelegate(sharedAs<MedicalHistoryListViewController>());
    sheet->show();
}

void MedicalHistoryListViewController::clickedButtonAtIndex(QevActionSheet*, qint64 buttonIndex)
{
    if (buttonIndex < 0 || buttonIndex > 2)
        return;  // "取消"
    // Buttons count from 0 and types from 1: a tap on "过敏史" arrives as 1 and becomes type 2.
    const records::HistoryKind& kind = records::historyKind(buttonIndex + 1);
    auto editor = std::make_shared<MedicalHistoryPressViewController>();
    // Set before the push, because the editor reads its type while its view loads. isData keeps
    // its default of false, which makes this an add.
    editor->type = kind.kind;
    editor->setTitle(kind.addTitle);
    if (auto* nav = navigationController())
        nav->pushViewController(editor, false);
}

ui::TableViewCell* MedicalHistoryListViewController::cellForRowAtIndexPath(ui::TableView* tableView,
                                                                            ui::IndexPath indexPath)
{
    static const QString identifier = QStringLiteral("historyCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    // Only the fixed parts are built here. Whatever depends on the row is set below, outside this
    // block, because a reused cell still shows the texts and colour of its earlier row.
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
