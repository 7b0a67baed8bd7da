#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/TextView.h"

// The result page of every self-test: the text, read once when the page loads.
class HealthDetailViewController : public TalvoViewStyle {
public:
    void setDetailString(const QString& s) { DetailString = s; }
    void viewDidLoad() override;

    QString DetailString;
    ui::TextView* textView = nullptr;
};
