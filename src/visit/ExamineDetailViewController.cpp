/*
 * Lays out a laboratory report from top to bottom: a box of general fields, a notice picture and a
 * table with one block per tested item. Everything comes from the general_assay dictionary inside
 * resuleDict_, which must be set before the view loads; no request is sent. The heights are worked
 * out from the number of items, so the offsets in the loop and the sizes around it have to change
 * together.
 */
#include "ExamineDetailViewController.h"

#include "Tools/Categories.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

// Compares exactly, capitals included; any other state, an empty one too, gives an empty text and
// leaves the column blank.
QString markerFor(const QString& state)
{
    if (state == QLatin1String("H"))
        return QStringLiteral("↑");
    if (state == QLatin1String("L"))
        return QStringLiteral("↓");
    if (state == QLatin1String("CH"))
        return QStringLiteral("↑↑↑");
    if (state == QLatin1String("CL"))
        return QStringLiteral("↓↓↓");
    return QString();
}

using reports::label;

}  // namespace

ExamineDetailViewController::ExamineDetailViewController() { setTitle(QStringLiteral("检验单详情")); }

void ExamineDetailViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    addScrollView();

    const QVariantMap record = ObjectForKey(resuleDict_, QStringLiteral("general_assay")).toMap();
    const auto text = [&record](const char* key) { return StringForKey(record, QLatin1String(key)); };
    ListArray = {
        {QStringLiteral("报告单号"), text("assay_no")},   {QStringLiteral("报告名称"), text("assay_name")},
        {QStringLiteral("审核医生"), text("audit_name")}, {QStringLiteral("送检时间"), text("send_time")},
        {QStringLiteral("审核时间"), text("audit_time")},
    };
    const double fieldsHeight = reports::fieldBox(ScrollView, 10, 10, ListArray);

    // The field box starts at 10 and is followed by a gap of 5. With fields 200 high the picture
    // stands at 215 and the item box at 250.
    double y = 10 + fieldsHeight + 5;
    auto* notice = ScrollView->add<ui::ImageView>(ui::Rect(10, y, 300, 30));
    notice->setImage(ui::Image::named(QStringLiteral("notice_image.png")));
    y += 35;

    const QVariantList items = record.value(QStringLiteral("list")).toList();
    // A heading row of 40 and 85 per item: three items make 295, and an empty list leaves just the
    // heading.
    auto* box = ScrollView->add<ui::View>(ui::Rect(10, y, 300, 40 + 85.0 * items.size()));
    box->setBackgroundColor(Qt::white);
    box->setCornerRadius(2);
    box->setBorder(1, reports::grey(204));
    label(box, ui::Rect(10, 0, 130, 40), QStringLiteral("项目"), ui::systemFont(18));
    label(box, ui::Rect(150, 0, 80, 40), QStringLiteral("结果"), ui::systemFont(18));
    label(box, ui::Rect(230, 0, 60, 40), QStringLiteral("状态"), ui::systemFont(18))->setTextAlignment(Qt::AlignRight);
    reports::line(ui::Rect(0, 39.5, 300, 0.5), reports::grey(204), box);
    double top = 40;
    for (const QVariant& v : items) {
        const QVariantMap item = v.toMap();
        // Zero lines means no limit, so a long item name wraps within its 45 high space.
        label(box, ui::Rect(10, top + 5, 135, 45), StringForKey(item, QStringLiteral("item_name")), ui::systemFont(16))
            ->setNumberOfLines(0);
        label(box, ui::Rect(150, top + 5, 80, 45), StringForKey(item, QStringLiteral("result")), ui::systemFont(16));
        label(box, ui::Rect(240, top + 5, 50, 45), markerFor(StringForKey(item, QStringLiteral("state"))),
              ui::systemFont(15), Qt::red)
            ->setTextAlignment(Qt::AlignHCenter);
        label(box, ui::Rect(10, top + 52, 150, 28),
              QStringLiteral("参考范围:%1").arg(StringForKey(item, QStringLiteral("range_low"))), ui::systemFont(14),
              reports::grey(136));
        label(box, ui::Rect(165, top + 52, 125, 28), QStringLiteral("单位:%1").arg(StringForKey(item, QStringLiteral("unit"))),
              ui::systemFont(14), reports::grey(136));
        // Drawn at the lower edge of the 85 high block, closing this item off from the next.
        reports::line(ui::Rect(0, top + 84.5, 300, 0.5), reports::grey(238), box);
        top += 85;
    }
    // The item box ends at fieldsHeight + 85 per item + 90, so 20 remain below it. With fields of
    // 200 and three items it ends at 545 in a content of 565.
    ScrollView->setContentSize(ui::Size(320, fieldsHeight + 85.0 * items.size() + 110));
}
