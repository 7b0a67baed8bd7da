/*
 * Loads one record, shows it through the subclass's showRecord and opens the subclass's editor
 * from the change button. The reply fills dic and picUrl, and the button is enabled only while dic
 * is set and pictureSettled_ is true. Each step that changes either of them calls
 * updateChangeButton.
 */
#include "MedicalCheckDetailScreen.h"

#include "RecordHelpers.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/Bind.h"
#include "ui/NavigationController.h"

void MedicalCheckDetailScreen::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    changeButton_ = new ui::Button(ui::Rect(0, 0, 40, 40));
    changeButton_->setTitle(QStringLiteral("修改"));
    changeButton_->setTitleColor(Qt::white);
    changeButton_->setTitleColor(ui::rgb(255, 255, 255, 0.4), ui::ControlState::Disabled);
    changeButton_->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MedicalCheckDetailScreen::changeAct));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(changeButton_));
    // No reply has come yet, so this starts the button disabled.
    updateChangeButton();

    auto self = sharedAs<MedicalCheckDetailScreen>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), detailCode()}, {QStringLiteral("id"), Id}}, okv::Screen,
        [self](const QVariantMap& reply) {
            self->dic = reply;
            const QVariantList pictures = ListForKey(reply, QStringLiteral("picture_list"));
            if (!pictures.isEmpty()) {
                self->picUrl = pictures.first().toString();
                // A picture address means waiting for the thumbnail; an empty one leaves nothing
                // to wait for. This must precede showRecord, where a subclass may call
                // addThumbnail, whose callback sets the flag back to true.
                self->pictureSettled_ = self->picUrl.isEmpty();
            }
            if (self->isViewLoaded())
                self->showRecord();
            self->updateChangeButton();
        });
}

void MedicalCheckDetailScreen::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void MedicalCheckDetailScreen::updateChangeButton()
{
    if (changeButton_)
        changeButton_->setEnabled(dic.has_value() && pictureSettled_);
}

ui::ImageView* MedicalCheckDetailScreen::addThumbnail(ui::View* parent, double x, double y)
{
    // The callback holds the screen weakly, so a pending picture doesn't keep a closed screen
    // alive.
    std::weak_ptr<MedicalCheckDetailScreen> weak = sharedAs<MedicalCheckDetailScreen>();
    imageView = records::addThumbnail(parent, x, y, picUrl, ui::bind(this, &MedicalCheckDetailScreen::picAct), [weak] {
        if (auto self = weak.lock()) {
            self->pictureSettled_ = true;
            self->updateChangeButton();
        }
    });
    return imageView;
}

void MedicalCheckDetailScreen::picAct()
{
    records::showEnlargement(view(), imageView ? imageView->image() : ui::Image());
}

void MedicalCheckDetailScreen::changeAct()
{
    // modifyingEditor dereferences dic, so makeEditor must not run before the record is there.
    if (!dic || !pictureSettled_)
        return;
    std::shared_ptr<TalvoViewStyle> editor = makeEditor();
    editor->setTitle(editorTitle());
    if (auto* nav = navigationController())
        nav->pushViewController(editor, false);
}

qint64 MedicalCheckDetailScreen::templateId() const
{
    // This id comes from the reply and differs in role from Id, which names the record; before the
    // reply it is 0.
    return dic ? ReadInteger(ObjectForKey(*dic, QStringLiteral("id"))) : 0;
}
