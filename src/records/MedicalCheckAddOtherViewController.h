#pragma once

#include "MedicalCheckReportEditor.h"

#include "ui/ScrollView.h"

// Adds or changes an imaging report: date, picture and diagnosis on one scrolling form.
class MedicalCheckAddOtherViewController : public MedicalCheckReportEditor {
public:
    void viewDidLoad() override;

    ui::ScrollView* scrollView = nullptr;

protected:
    QString recordType() const override { return QStringLiteral("2"); }
    void scrollTo(double offset) override;
    void dateButtonTapped() override { detailTextview->resignFirstResponder(); }
};
