/*
 * Shows one lab item as HTML in a web view under a three-part switch. viewDidLoad builds the views
 * and asks for the item by FullCheckId; the reply is kept whole in fullcheck, so changing the
 * segment only picks another field of it and sends no new request.
 */
#include "FullDetailViewController.h"

#include "EncyclopediaKit.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"

void FullDetailViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    const double width = encyclopedia::screenWidth();
    segment = view()->add<ui::SegmentedControl>(
        QStringList{QStringLiteral("项目介绍"), QStringLiteral("正常参考值"), QStringLiteral("临床意义")},
        ui::Rect((width - 300) / 2, 8, 300, 30));
    segment->setTintColor(encyclopedia::themeBlue());
    segment->setSelectedSegmentIndex(0);
    segment->addTarget(ui::ControlEvent::ValueChanged, ui::bind(this, [](FullDetailViewController& self, ui::Control* c) {
        self.segmentChanged(static_cast<ui::SegmentedControl*>(c));
    }));
    WebView = view()->add<ui::WebView>(ui::Rect(8, 46, width - 16, encyclopedia::contentHeight() - 54));
    WebView->setBackgroundColor(Qt::transparent);
    WebView->setCornerRadius(2);
    WebView->setBorder(1, QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    // The reply handler holds this shared pointer, so the controller stays alive until the request
    // lets go of the handler, even if the screen was closed meanwhile.
    auto self = sharedAs<FullDetailViewController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("Z006005")}, {QStringLiteral("id"), ReadInteger(FullCheckId)}}, okv::Screen,
        [self](const QVariantMap& reply) {
            const QVariant item = ObjectForKey(reply, QStringLiteral("fullcheck"));
            // A reply whose "fullcheck" is not a map leaves an empty map here, so no text of an
            // earlier item can remain.
            self->fullcheck = item.typeId() == QMetaType::QVariantMap ? item.toMap() : QVariantMap();
            // The segment chosen while waiting stays the one shown.
            if (self->segment)
                self->showSegment(self->segment->selectedSegmentIndex());
        });
}

QString FullDetailViewController::keyOfSegment(int index)
{
    // An index outside 0 to 2, such as -1 for no selection, gives an empty key, and showSegment
    // then leaves the page as it is.
    switch (index) {
    case 0: return QStringLiteral("item_description");
    case 1: return QStringLiteral("item_reference");
    case 2: return QStringLiteral("item_value");
    default: return QString();
    }
}

void FullDetailViewController::segmentChanged(ui::SegmentedControl* sender)
{
    if (sender)
        showSegment(sender->selectedSegmentIndex());
}

void FullDetailViewController::showSegment(int index)
{
    const QString key = keyOfSegment(index);
    if (!key.isEmpty() && WebView)
        WebView->loadHTMLString(StringForKey(fullcheck, key));
}

UI_REGISTER_CLASS(FullDetailViewController)
