/*
 * Fetches one vaccine's record and shows it as labelled boxes stacked in a scroll view.
 * viewDidLoad prepares the scroll view and the label and key pairs, then sends the request; the
 * reply goes to InitInfo, which turns the pairs into label and text. layoutVaccineBoxes does the
 * stacking and also serves the vaccination notes.
 */
#include "VaccineDetailController.h"

#include "EncyclopediaKit.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"

namespace encyclopedia {

// Keeps a running height, with each box starting 10 points below it. Nothing is cleared from the
// scroll view, so a second call would lay boxes over the first ones.
qint32 layoutVaccineBoxes(ui::ScrollView* scroll, const QList<QPair<QString, QString>>& boxes, double labelWidth)
{
    qint32 height = 0;
    const QColor border = QColor::fromRgbF(0.8f, 0.8f, 0.8f);
    for (const auto& [label, text] : boxes) {
        // Measured whole: a long text makes a tall box rather than a cut one.
        const double h = textHeight(text, ui::systemFont(15), screenWidth() - 32);
        // The fraction is dropped for each box: if the card answers 61.7, the height grows by 71.
        height += static_cast<qint32>(addTextCard(scroll, height + 10, label, text, h, border, 65, 10, labelWidth) + 10);
    }
    // Leaves 80 points of room under the last box.
    scroll->setContentSize(ui::Size(0, height + 80));
    return height;
}

}  // namespace encyclopedia

void VaccineDetailController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    ScrollView = view()->add<ui::ScrollView>(ui::Rect(0, 0, encyclopedia::screenWidth(), encyclopedia::contentHeight()));
    ScrollView->setBackgroundColor(Qt::transparent);
    ScrollView->setShowsVerticalScrollIndicator(false);
    ListArray = {
        {QStringLiteral("疫苗名称"), QStringLiteral("name")},
        {QStringLiteral("疫苗缩写"), QStringLiteral("bacterin_alphabet")},
        {QStringLiteral("预防疾病"), QStringLiteral("prophylaxis_disease")},
        {QStringLiteral("接种部位"), QStringLiteral("inoculation_position")},
        {QStringLiteral("接种方式"), QStringLiteral("inoculation_way")},
        {QStringLiteral("接种次数"), QStringLiteral("inoculation_count")},
        {QStringLiteral("接种剂量"), QStringLiteral("inoculation_dosage_count")},
        {QStringLiteral("备注"), QStringLiteral("memo")},
    };
    // The callback holds a shared pointer, so the controller lives until the reply even if its
    // screen was left.
    auto self = sharedAs<VaccineDetailController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("Z001009")}, {QStringLiteral("id"), ReadInteger(Id)}}, okv::Screen,
        [self](const QVariantMap& reply) {
            const QVariant record = ObjectForKey(reply, QStringLiteral("bacterin"));
            // Without a dictionary under "bacterin" an empty one is passed on, and the boxes are
            // still laid out.
            self->InitInfo(record.typeId() == QMetaType::QVariantMap ? record.toMap() : QVariantMap());
        });
}

void VaccineDetailController::InitInfo(const QVariantMap& bacterin)
{
    // The controller can outlive its view while a request runs; the QPointer is null once the
    // scroll view is deleted.
    if (!ScrollView)
        return;
    QList<QPair<QString, QString>> boxes;
    for (const auto& [label, key] : ListArray)
        boxes.append({label, StringForKey(bacterin, key)});
    NowHeight = encyclopedia::layoutVaccineBoxes(ScrollView, boxes, 100);
}

UI_REGISTER_CLASS(VaccineDetailController)
