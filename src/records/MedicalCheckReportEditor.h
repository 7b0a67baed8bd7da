#pragma once

#include "MedicalCheckEditor.h"

// The two editors of reports with a diagnosis text instead of item values: imaging ("2") and
// other reports ("3").
class MedicalCheckReportEditor : public MedicalCheckEditor, public ui::TextViewDelegate {
public:
    void pressAct();

    bool shouldChangeTextInRange(ui::TextView* textView, ui::TextRange range, const QString& text) override;
    void textViewDidChange(ui::TextView* textView) override;
    void textViewDidBeginEditing(ui::TextView*) override { scrollTo(70); }
    void textViewDidEndEditing(ui::TextView*) override { scrollTo(0); }

    QPointer<ui::TextView> detailTextview;
    QPointer<ui::Label> showLabel;

protected:
    virtual QString recordType() const = 0;
    virtual void scrollTo(double offset) = 0;
    // The diagnosis field and its placeholder, filled when modifying.
    void addDiagnosis(ui::View* parent, const ui::Rect& box, const ui::Rect& field, const ui::Rect& placeholder);
};
