/*
 * Holds the state of a question form whose pictures are uploaded as they are picked, so that
 * submitting sends only their server paths. The text view reports edits through the delegate
 * methods, and the buttons call the action methods directly.
 */
#pragma once

#include "chat/ChatKit.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/Label.h"
#include "ui/TextView.h"

#include <QPointer>

// The form in which a patient asks one expert a question, with up to three pictures.
class AskQuestion : public TalvoViewStyle, public ui::TextViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    qint64 Id() const { return Id_; }
    void setId(qint64 id) { Id_ = id; }

    void Agree_y_n();
    void Agree_content();
    void Add_pic();
    void expert_online_delete(ui::Control* sender);
    void Press();
    void choose(chat::PictureSource source);
    void redrawPictures();

    void textViewDidBeginEditing(ui::TextView*) override;
    void textViewDidEndEditing(ui::TextView*) override;
    bool shouldChangeTextInRange(ui::TextView*, ui::TextRange, const QString& text) override;
    void textViewDidChange(ui::TextView*) override;

    QPointer<ui::TextView> testview;
    QPointer<ui::Label> label;
    QPointer<ui::Label> number_label;
    QPointer<ui::Button> agreeButton;
    QPointer<ui::Button> submitButton;
    // 0 or 1; submitting needs 1.
    qint64 agree_state = 0;
    // Runs parallel to pic_array: index i is a picture here and its server path there, so both
    // change together; at most three.
    QList<ui::Image> image_array;
    QStringList pic_array;
    QList<QPointer<ui::ImageView>> image_view_array;
    QList<QPointer<ui::Button>> btn_array;
    // Built anew from pic_array at each submit.
    QVariantList pic_press_array;
    QVariantMap dic;  // the last submit reply
    bool uploading = false;
    bool submitting = false;

private:
    void upload(const ui::Image& picture);
    void uploaded(const ui::Image& picture, const std::optional<QVariantMap>& reply);
    qint64 Id_ = 0;
};
