/*
 * Shows one medical history entry as a table of three rows: the time, a value whose caption
 * depends on the entry's type, and the free text. detailDic must be set before the view loads,
 * because viewDidLoad derives the title, the captions and the text height from it. The row methods
 * then read labelArray and detailHeight, so both are worked out before the table is created. The
 * button in the navigation bar passes the same entry to an editor.
 */
#include "MedicalHistoryDetailViewController.h"

#include "MedicalHistoryKinds.h"
#include "MedicalHistoryPressViewController.h"
#include "RecordHelpers.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TextView.h"

#include <QFontMetricsF>

namespace {

// Used both for measuring and for display, so an empty detail gets a row height that fits the
// substitute text shown in its place.
QString detailText(const QVariantMap& row)
{
    const QString detail = ObjectForKey(row, QStringLiteral("detail")).toString();
    return detail.isEmpty() ? QStringLiteral("未填写") : detail;
}

}  // namespace

void MedicalHistoryDetailViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    const records::HistoryKind& kind = records::historyKind(ReadInteger(ObjectForKey(detailDic, QStringLiteral("type"))));
    setTitle(kind.title);
    // The position in this list is the row number; just the middle caption varies with the type.
    labelArray = {QStringLiteral("时间:"), kind.detailCaption, QStringLiteral("详情:")};
    // Wrapping at any character, as the text view shows it.
    detailHeight = QFontMetricsF(ui::systemFont(16))
                       .boundingRect(QRectF(0, 0, 240, 1000), Qt::TextWrapAnywhere, detailText(detailDic))
                       .height();

    auto* change = new ui::Button(ui::Rect(0, 0, 40, 40));
    change->setTitle(QStringLiteral("修改"));
    change->setTitleColor(Qt::white);
    change->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MedicalHistoryDetailViewController::changeAct));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(change));

    auto* table = lists::table(this, ui::Rect(0, 0, records::screenWidth(), visibleHeight()));
    table->setAllowsSelection(false);
    table->reloadData();
}

void MedicalHistoryDetailViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

double MedicalHistoryDetailViewController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    // The text row is 20 higher than the measured text: 57 measured gives a row of 77. The text
    // view in cellForRowAtIndexPath uses the same sum, so change both together.
    return indexPath.row == 2 ? detailHeight + 20 : 46;
}

ui::TableViewCell* MedicalHistoryDetailViewController::cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    // Three fixed rows of different shapes: each is built once for its row.
    auto* cell = new ui::TableViewCell(ui::CellStyle::Default, QStringLiteral("historyDetail%1").arg(indexPath.row));
    cell->setSelectionStyle(ui::SelectionStyle::None);
    cell->setBackgroundColor(Qt::transparent);
    const int row = indexPath.row;
    // The text row has a narrower caption, ending at 70, where the text view begins.
    auto* caption = cell->add<ui::Label>(row == 2 ? ui::Rect(10, 0, 60, 38) : ui::Rect(10, 0, 90, 46));
    caption->setText(labelArray.value(row));
    caption->setTextColor(Qt::gray);
    if (row < 2) {
        cell->add<ui::ImageView>(ui::Rect(10, 45, 300, 1))
            ->setImage(ui::Image::named(QStringLiteral("history_register_background_line.png")));
        // For types other than 1 the middle value starts at 85 instead of 70, which leaves more
        // room for the caption; it then ends at 295 rather than 310.
        const bool longCaption = row == 1 && ReadInteger(ObjectForKey(detailDic, QStringLiteral("type"))) != 1;
        auto* value = cell->add<ui::Label>(longCaption ? ui::Rect(85, 0, 210, 46) : ui::Rect(70, 0, 240, 46));
        value->setText(ObjectForKey(detailDic, keyArray.value(row)).toString());
    } else {
        // The width of 240 is the one detailHeight was measured with in viewDidLoad; another width
        // would wrap the text differently and the height would no longer fit.
        auto* text = cell->add<ui::TextView>(ui::Rect(70, 0, 240, detailHeight + 20));
        text->setFont(ui::systemFont(16));
        text->setEditable(false);
        text->setBackgroundColor(Qt::transparent);
        text->setText(detailText(detailDic));
    }
    return cell;
}

void MedicalHistoryDetailViewController::changeAct()
{
    const qint64 type = ReadInteger(ObjectForKey(detailDic, QStringLiteral("type")));
    auto editor = std::make_shared<MedicalHistoryPressViewController>();
    // The editor gets its entry, type and modify flag before the push, so they are in place when
    // its view loads.
    editor->detailDic = detailDic;
    editor->type = type;
    editor->isData = true;
    // A type outside 1 to 3 gets no title here, but the editor still opens.
    if (type >= 1 && type <= 3)
        editor->setTitle(records::historyKind(type).modifyTitle);
    if (auto* nav = navigationController())
        nav->pushViewController(editor, false);
}
