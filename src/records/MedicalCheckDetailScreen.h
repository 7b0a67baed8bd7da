#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <QPointer>
#include <QVariantMap>
#include <memory>

// What the three check-record detail screens share: the record's "HT003014" request, the
// thumbnail with its enlargement, and "修改", which opens the kind's editor once the record
// (and its picture) have loaded, so an edit never starts from nothing.
class MedicalCheckDetailScreen : public TalvoViewStyle {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void setId(qint64 value) { Id = value; }
    void changeAct();
    void picAct();

    qint64 Id = 0;
    std::optional<QVariantMap> dic;
    QString picUrl;
    QPointer<ui::ImageView> imageView;
    QPointer<ui::Label> noDataLabel;

protected:
    // The record's reply has come; the screen shows it.
    virtual void showRecord() = 0;
    // The kind's editor, with what this kind hands over besides the common properties.
    virtual std::shared_ptr<TalvoViewStyle> makeEditor() = 0;
    // The record's detail code and the editor's title; check records by default.
    virtual QString detailCode() const { return QStringLiteral("HT003014"); }
    virtual QString editorTitle() const { return QStringLiteral("修改%1").arg(title()); }

    ui::ImageView* addThumbnail(ui::View* parent, double x, double y);
    // The kind's editor in modifying mode, with the record and the picture this screen shows;
    // `withTemplateId`: the editor also takes the record's template id as its `Id`.
    template <typename Editor>
    std::shared_ptr<Editor> modifyingEditor(bool withTemplateId)
    {
        auto editor = std::make_shared<Editor>();
        editor->detailDic = *dic;
        editor->isData = true;
        if (withTemplateId)
            editor->Id = templateId();
        editor->recordId = Id;
        if (!picUrl.isEmpty() && imageView)
            editor->detailImage = imageView->image();
        return editor;
    }
    qint64 templateId() const;
    void updateChangeButton();

    bool pictureSettled_ = true;
    ui::Button* changeButton_ = nullptr;
};
