/*
 * Shows a stored discomfort record as a table and prepares the editor for changing it. showRecord
 * takes the parts from the record and has their text heights measured before it publishes them, so
 * the rows and heights used by the table belong together. Picture and date rows are always
 * present, the parts follow, and a detail row exists only when there is detail text. The row
 * count, the heights and the cells each work out this layout themselves and must agree.
 */
#include "DiscomfortRecordDetailViewController.h"

#include "DiscomfortRecordAddViewController.h"
#include "RecordHelpers.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/TextView.h"

#include <QFontMetricsF>

UI_REGISTER_CLASS(DiscomfortRecordDetailViewController)

namespace {

enum RowTag { CaptionTag = 1, ValueTag, LineTag };

// Height of the text at font size 16, the size set on the value view in captionedCell. Here the
// caller supplies the width, as parts and detail are measured at different ones.
double textHeight(const QString& text, double width)
{
    return QFontMetricsF(ui::systemFont(16)).boundingRect(QRectF(0, 0, width, 1000), Qt::TextWrapAnywhere, text).height();
}

// Joins name and symptoms, as in "Arm:pain,swelling". Both values go into a single arg call, so a
// percent sequence inside the name is not taken for a placeholder. Measuring and display share
// this function, which keeps the height matched to the text.
QString partText(const QVariant& part)
{
    return lists::shownText(QStringLiteral("%1:%2").arg(ObjectForKey(part, QStringLiteral("body_name")).toString(),
                                                        ObjectForKey(part, QStringLiteral("sympton")).toString()));
}

// Reads nothing but the rows: measured off the main thread.
double partHeight(const QVariantList& parts, int i) { return textHeight(partText(ObjectAtIndex(parts, i)), 250); }

// A row of a caption and a text: built once per kind of row, then filled for the row.
ui::TableViewCell* captionedCell(ui::TableView* tableView, const QString& identifier)
{
    // A reused cell comes back with its previous row's texts and frames, so every call has to be
    // followed by fill.
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (cell)
        return cell;
    cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
    cell->setSelectionStyle(ui::SelectionStyle::None);
    cell->setBackgroundColor(Qt::transparent);
    auto* caption = cell->add<ui::Label>(ui::Rect());
    caption->setTextColor(Qt::gray);
    caption->setFont(ui::systemFont(17));
    caption->setBackgroundColor(Qt::transparent);
    caption->setTag(CaptionTag);
    auto* value = cell->add<ui::TextView>(ui::Rect());
    value->setFont(ui::systemFont(16));
    value->setEditable(false);
    value->setBackgroundColor(Qt::transparent);
    value->setTag(ValueTag);
    auto* line = cell->add<ui::ImageView>(ui::Rect());
    line->setImage(ui::Image::named(QStringLiteral("history_register_background_line.png")));
    line->setTag(LineTag);
    return cell;
}

// Sets each text and frame on every call, since the cell may last have served another row. lineTop
// is the separator's position within the cell; without a value the line is hidden.
void fill(ui::TableViewCell* cell, const QString& caption, const ui::Rect& captionFrame, const QString& value,
          const ui::Rect& valueFrame, std::optional<double> lineTop)
{
    auto* label = cell->viewWithTag<ui::Label>(CaptionTag);
    label->setText(caption);
    label->setFrame(captionFrame);
    auto* text = cell->viewWithTag<ui::TextView>(ValueTag);
    text->setText(value);
    text->setFrame(valueFrame);
    auto* line = cell->viewWithTag<ui::ImageView>(LineTag);
    line->setHidden(!lineTop);
    line->setFrame(ui::Rect(10, lineTop.value_or(0), 300, 1));
}

}  // namespace

DiscomfortRecordDetailViewController::DiscomfortRecordDetailViewController() { setTitle(QStringLiteral("详细")); }

// True only if the record is there and its model is a map; a missing model or one of another type
// counts as none.
bool DiscomfortRecordDetailViewController::hasModel() const
{
    return dic && dic->value(QStringLiteral("model")).typeId() == QMetaType::QVariantMap;
}

// Returns an empty text when there is no record. Whether this text is empty decides if the detail
// row exists, so the layout methods ask here instead of keeping a flag.
QString DiscomfortRecordDetailViewController::detailText() const
{
    if (!dic)
        return QString();
    return lists::shownText(ObjectForKey(ObjectForKey(*dic, QStringLiteral("model")), QStringLiteral("detail")).toString());
}

// Uses the measured height if there is one for this part, and otherwise measures the text on the
// spot.
double DiscomfortRecordDetailViewController::partTextHeight(int i) const
{
    return i < heights.count() ? heights.at(i) : partHeight(symNameArray, i);
}

// Needs dic to be set, because it is dereferenced without a check.
void DiscomfortRecordDetailViewController::showRecord()
{
    const QVariantList parts = ListForKey(*dic, QStringLiteral("sympton_list"));
    // The parts are captured by value and become symNameArray only in the callback. Assigning them
    // earlier would let the table see new rows with the old heights.
    heights.measure(this, parts, partHeight, [parts](DiscomfortRecordDetailViewController& s) {
        // The view may be gone by the time the measuring is done.
        if (!s.isViewLoaded())
            return;
        s.symNameArray = parts;
        // Measured at 240 although the field is 250 wide, so the result leans towards too tall
        // rather than cutting off the last line.
        if (s.hasModel())
            s.detailHeight = textHeight(s.detailText(), 240);
        // The empty notice needs all three to be missing: parts, picture and model. A record with
        // only a date still gets its table.
        records::showRows(s.view(), s.symNameArray.isEmpty() && s.picUrl.isEmpty() && !s.hasModel(), s.noDataLabel,
                          s.TableList, look::contentHeight(), &s, &s);
        // The table pointer can be null here, so it is checked first.
        if (s.TableList)
            s.TableList->setAllowsSelection(false);
    });
}

// Picture and date account for the 2. Three parts with a detail text make 6 rows, without one 5.
int DiscomfortRecordDetailViewController::numberOfRowsInSection(ui::TableView*, int)
{
    return int(symNameArray.size()) + 2 + (detailText().isEmpty() ? 0 : 1);
}

// A record without a picture keeps row 0 at height 0, so the numbering of the later rows does not
// depend on the picture.
double DiscomfortRecordDetailViewController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    const int n = int(symNameArray.size());
    if (indexPath.row == 0)
        return picUrl.isEmpty() ? 0 : 190;
    if (indexPath.row == 1)
        return 46;
    if (indexPath.row < n + 2)
        return partTextHeight(indexPath.row - 2) + 20;
    return detailHeight + 30;
}

// Supplies all heights in one go, and they must equal those of heightForRowAtIndexPath. Without a
// picture or detail, parts measuring 19 and 38 give 0, 46, 39 and 58. When the measured heights do
// not match the current parts in number, the result is empty.
std::vector<double> DiscomfortRecordDetailViewController::heightsForRowsInSection(ui::TableView*, int)
{
    if (heights.count() != symNameArray.size())
        return {};
    std::vector<double> all{picUrl.isEmpty() ? 0.0 : 190.0, 46};
    // Room for the parts plus picture, date and detail.
    all.reserve(heights.all().size() + 3);
    for (double h : heights.all())
        all.push_back(h + 20);
    if (!detailText().isEmpty())
        all.push_back(detailHeight + 30);
    return all;
}

ui::TableViewCell* DiscomfortRecordDetailViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    const int n = int(symNameArray.size());
    const int row = indexPath.row;
    const bool withDetail = !detailText().isEmpty();
    if (row == 0) {
        static const QString identifier = QStringLiteral("pictureRow");
        if (auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier))
            return cell;  // one picture row, built once with its download
        auto* cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setSelectionStyle(ui::SelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
        if (!picUrl.isEmpty()) {
            addThumbnail(cell, 98, 30);
            cell->add<ui::ImageView>(ui::Rect(10, 189, 300, 1))
                ->setImage(ui::Image::named(QStringLiteral("history_register_background_line.png")));
        }
        return cell;
    }
    if (row == 1) {
        auto* cell = captionedCell(tableView, QStringLiteral("dateRow"));
        const QString time =
            lists::shownText(ObjectForKey(ObjectForKey(*dic, QStringLiteral("model")), QStringLiteral("time")).toString());
        // The line sits at 45, the last unit of the 46 high row, and is drawn only if a part or
        // the detail follows.
        fill(cell, QStringLiteral("时间:"), ui::Rect(10, 0, 60, 46), time, ui::Rect(60, 5, 250, 44),
             n > 0 || withDetail ? std::optional<double>(45) : std::nullopt);
        return cell;
    }
    if (row < n + 2) {
        const int i = row - 2;
        const double h = partTextHeight(i);
        auto* cell = captionedCell(tableView, QStringLiteral("partRow"));
        // Only the first part carries the caption, so the parts read as one block. The separator
        // comes after the last part and only before a detail row: with h = 38 the row is 58 high
        // and the line is at 57.
        fill(cell, i == 0 ? QStringLiteral("症状:") : QString(), ui::Rect(10, 0, 60, 46), partText(ObjectAtIndex(symNameArray, i)),
             ui::Rect(60, 5, 250, h + 20), i == n - 1 && withDetail ? std::optional<double>(h + 19) : std::nullopt);
        return cell;
    }
    // Reached only for row n + 2, which is counted only when detail text exists.
    auto* cell = captionedCell(tableView, QStringLiteral("detailRow"));
    fill(cell, QStringLiteral("详细:"), ui::Rect(10, 3, 60, 30), detailText(), ui::Rect(60, 0, 250, detailHeight + 30),
         std::nullopt);
    return cell;
}

// Everything is set before the editor is returned, because its viewDidLoad reads isData, detailDic
// and detailImage. The editor gets its own copy of the record, so its changes do not alter the one
// shown here.
std::shared_ptr<TalvoViewStyle> DiscomfortRecordDetailViewController::makeEditor()
{
    auto editor = std::make_shared<DiscomfortRecordAddViewController>();
    editor->detailDic = dic.value_or(QVariantMap());
    editor->isData = true;
    editor->Id = Id;
    // The image is taken from the thumbnail view, which may not exist, for instance if the picture
    // row has not been built.
    if (!picUrl.isEmpty() && imageView)
        editor->detailImage = imageView->image();
    return editor;
}
