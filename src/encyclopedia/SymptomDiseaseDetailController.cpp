/*
 * Requests one disease record and stacks its fields as text cards in a scroll view. The field list
 * set in viewDidLoad decides which cards appear and in what order, and the running height places
 * each one below the last.
 */
#include "SymptomDiseaseDetailController.h"

#include "EncyclopediaKit.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"

void SymptomDiseaseDetailController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    ListArray = encyclopedia::diseaseFields();
    ScrollView = view()->add<ui::ScrollView>(
        ui::Rect(0, 0, encyclopedia::screenWidth(), encyclopedia::contentHeight()));
    ScrollView->setBackgroundColor(Qt::transparent);
    ScrollView->setShowsVerticalScrollIndicator(false);
    auto self = sharedAs<SymptomDiseaseDetailController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("Z001006")}, {QStringLiteral("id"), Id.toLongLong()}}, okv::Screen,
        [self](const QVariantMap& reply) {
            const QVariant disease = ObjectForKey(reply, QStringLiteral("disease"));
            // Anything but a map becomes an empty record, so the cards are still laid out.
            self->InitInfo(disease.typeId() == QMetaType::QVariantMap ? disease.toMap() : QVariantMap());
        });
}

void SymptomDiseaseDetailController::InitInfo(const QVariantMap& disease)
{
    if (!ScrollView)
        return;
    const double width = encyclopedia::screenWidth();
    for (const auto& [label, key] : ListArray) {
        const QString text = encyclopedia::cleanSymptomDiseaseText(StringForKey(disease, key));
        const double h = encyclopedia::textHeight(text, ui::systemFont(15), width - 40);
        // The height carries over between calls, so a second call would add its cards below the
        // first. The cast drops fractions: a returned 60.5 plus the gap of 10 adds 70, and from a
        // start of 0 the next card is placed at 80.
        NowHeight += static_cast<qint32>(
            encyclopedia::addTextCard(ScrollView, NowHeight + 10, label, text, h, QColor::fromRgbF(0.8f, 0.8f, 0.8f)) + 10);
    }
    ScrollView->setContentSize(ui::Size(width, NowHeight + 10));
}

UI_REGISTER_CLASS(SymptomDiseaseDetailController)
