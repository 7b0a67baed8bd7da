/*
 * Fetches one disease by its id and stacks its fields as text cards in a scroll view. viewDidLoad
 * prepares the empty scroll view and the label and key pairs before it asks, since InitInfo needs
 * both when the reply comes. InitInfo doesn't reset NowHeight, so a second call would add its
 * cards below the first set.
 */
#include "CommonDiseaseDetailController.h"

#include "EncyclopediaKit.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

void CommonDiseaseDetailController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    ScrollView = view()->add<ui::ScrollView>(
        ui::Rect(0, 0, encyclopedia::screenWidth(), encyclopedia::contentHeight()));
    ScrollView->setBackgroundColor(Qt::transparent);
    ScrollView->setShowsVerticalScrollIndicator(false);
    ListArray = encyclopedia::diseaseFields();
    // The callback shares ownership, so the controller outlives the request even if the patient
    // has left the screen.
    auto self = sharedAs<CommonDiseaseDetailController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("Z001006")}, {QStringLiteral("id"), diseaseId}}, okv::Screen,
        [self](const QVariantMap& reply) {
            const QVariant disease = ObjectForKey(reply, QStringLiteral("disease"));
            // Anything but a map counts as an empty record.
            self->InitInfo(disease.typeId() == QMetaType::QVariantMap ? disease.toMap() : QVariantMap());
        });
}

void CommonDiseaseDetailController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

void CommonDiseaseDetailController::InitInfo(const QVariantMap& disease)
{
    if (!ScrollView)
        return;
    const double width = encyclopedia::screenWidth();
    for (const auto& [label, key] : ListArray) {
        const QString text = encyclopedia::cleanDiseaseText(StringForKey(disease, key));
        const double h = encyclopedia::textHeight(text, ui::systemFont(16), width - 32);
        const double card =
            encyclopedia::addTextCard(ScrollView, NowHeight + 10, label, text, h, encyclopedia::grey(204));
        // If the first call returns 80, NowHeight goes from 0 to 90 and the next card is placed at
        // 100. The cast drops fractions.
        NowHeight += static_cast<qint32>(card + 10);
    }
    ScrollView->setContentSize(ui::Size(width, NowHeight + 70));
}

UI_REGISTER_CLASS(CommonDiseaseDetailController)
