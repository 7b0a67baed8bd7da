/*
 * Requests one text as the view loads and shows it in a read-only text view, which stays hidden
 * until the reply arrives. The ids and the type are read once, in viewDidLoad, so they must be set
 * before the view loads.
 */
#include "MyDoctorOperationDetailController.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"

#include <QPlainTextEdit>

UI_REGISTER_CLASS(MyDoctorOperationDetailController)

void MyDoctorOperationDetailController::viewDidLoad()
{
    RecordPage::viewDidLoad();
    textView = view()->add<ui::TextView>(visibleBounds());
    textView->setBackgroundColor(Qt::transparent);
    textView->setEditable(false);
    textView->setFont(ui::systemFont(16));
    textView->editor()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView->setHidden(true);

    auto self = sharedAs<MyDoctorOperationDetailController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("HT001011")},
         {QStringLiteral("type"), type},
         {QStringLiteral("content_id"), contentId},
         {QStringLiteral("accept_id"), acceptId},
         {QStringLiteral("news_id"), newsId},
         {QStringLiteral("flag"), QStringLiteral("2")}},
        okv::Screen, [self](const QVariantMap& reply) {
            // The captured self keeps the controller alive, but its view may be gone by now; the
            // QPointer is then null and only dic is updated.
            self->dic = reply;
            if (!self->textView)
                return;
            self->textView->setText(StringForKey(reply, QStringLiteral("content")));
            self->textView->setHidden(false);
        });
}
