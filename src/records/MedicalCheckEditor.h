#pragma once

#include "RecordHelpers.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextView.h"

#include <QPointer>
#include <QVariantMap>

// What the three check-record editors share: adding (from a template) or modifying (a record's
// detail reply) for their whole life, the date label with its panel, the picture button and the
// submission of the upload text.
class MedicalCheckEditor : public TalvoViewStyle {
public:
    void viewWillAppear(bool animated) override;

    void setNextSource(const QVariantMap& source) { nextSource = source; }

    void timeAct();
    void ChooseAct();
    void timeViewAct();
    void addPicAct();

    bool isData = false;
    QVariantMap nextSource;
    QVariantMap detailDic;
    ui::Image detailImage;
    qint64 Id = 0;
    qint64 recordId = 0;

    ui::Image postImage;
    // Inside table rows on some editors: guarded, as a row's cell is the table's to keep.
    QPointer<ui::Label> timeLabel;
    QPointer<ui::Button> addPicBtn;
    ui::Button* timeView = nullptr;
    ui::DatePicker* datePicker = nullptr;
    ui::Button* saveButton = nullptr;

protected:
    // The date row's pieces, in the parent at the given offset: frame, caption, label, button.
    void addDateRow(ui::View* parent, double top);
    // The picture button at (15, top, 50, 50); when modifying a record with a picture it shows it.
    void addPictureButton(ui::View* parent, double top);
    void addSaveButton(ui::View* parent, const ui::Rect& frame);
    void addDatePanel();
    void setPicture(const ui::Image& picture);
    // Builds the text and sends it; leaves the editor once the server has taken it.
    void submit(const QString& text);
    // Whether the diagnosis or lab field ends editing now (a typed newline) and is refused.
    static bool endsOnNewline(ui::TextView* textView, const QString& text);

    virtual void dateButtonTapped() {}
    // The date row's caption and, when modifying, the stored date it starts with.
    virtual QString dateCaption() const { return QStringLiteral("检查时间:"); }
    virtual QString storedDate() const;
};
