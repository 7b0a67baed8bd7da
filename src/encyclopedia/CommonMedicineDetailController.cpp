/*
 * Fetches one medicine by its id and shows its fields as text cards. Unlike the disease screen, it
 * builds the scroll view and the label and key pairs only when the reply arrives, so until then
 * the view stays empty. InitInfo then walks the pairs in order, using NowHeight as the running
 * lower edge of the cards.
 */
#include "CommonMedicineDetailController.h"

#include "EncyclopediaKit.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

void CommonMedicineDetailController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    // Held by the callback, so the controller is still there when the reply comes.
    auto self = sharedAs<CommonMedicineDetailController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("Z008003")}, {QStringLiteral("id"), medicineId}}, okv::Screen,
        [self](const QVariantMap& reply) {
            // Drops a reply that comes after the view has gone, and also a second one: NowHeight
            // isn't reset, so its cards would land below those already shown.
            if (!self->isViewLoaded() || self->ScrollView)
                return;
            self->ScrollView = self->view()->add<ui::ScrollView>(
                ui::Rect(0, 0, encyclopedia::screenWidth(), encyclopedia::contentHeight()));
            self->ScrollView->setBackgroundColor(Qt::transparent);
            self->ScrollView->setShowsVerticalScrollIndicator(false);
            // The order here is the order on screen; each key is looked up in the drug record.
            self->ListArray = {
                {QStringLiteral("药物名称"), QStringLiteral("name")},
                {QStringLiteral("药物类型"), QStringLiteral("forensic_classification")},
                {QStringLiteral("药物成分"), QStringLiteral("component")},
                {QStringLiteral("剂量"), QStringLiteral("dosage")},
                {QStringLiteral("适用症"), QStringLiteral("indication")},
                {QStringLiteral("禁忌"), QStringLiteral("contraindications")},
                {QStringLiteral("注意事项"), QStringLiteral("precautions")},
                {QStringLiteral("不良反应"), QStringLiteral("adverse_reactions")},
            };
            const QVariant drug = ObjectForKey(reply, QStringLiteral("drug"));
            // A drug that isn't a map is treated as an empty record, so the cards still appear,
            // with the placeholder text.
            self->InitInfo(drug.typeId() == QMetaType::QVariantMap ? drug.toMap() : QVariantMap());
        });
}

void CommonMedicineDetailController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

// Only passes on to the shared helper; InitInfo cleans its texts with cleanDiseaseText instead.
QString CommonMedicineDetailController::flattenHTML(const QString& html) { return encyclopedia::flattenHTML(html); }

void CommonMedicineDetailController::InitInfo(const QVariantMap& drug)
{
    if (!ScrollView)
        return;
    const double width = encyclopedia::screenWidth();
    for (const auto& [label, key] : ListArray) {
        const QString text = encyclopedia::cleanDiseaseText(StringForKey(drug, key));
        const double h = encyclopedia::textHeight(text, ui::systemFont(16), width - 32);
        // A returned 75.6 plus the gap of 10 is cut to 85, so the second card is placed at 95.
        NowHeight += static_cast<qint32>(
            encyclopedia::addTextCard(ScrollView, NowHeight + 10, label,
                                      text.isEmpty() ? QStringLiteral("暂无数据") : text, h, encyclopedia::grey(204), 75, 30)
            + 10);
    }
    // Leaves 70 free below the last card.
    ScrollView->setContentSize(ui::Size(width, NowHeight + 70));
}

UI_REGISTER_CLASS(CommonMedicineDetailController)
