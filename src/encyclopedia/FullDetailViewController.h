#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/SegmentedControl.h"
#include "ui/WebView.h"

#include <QVariant>
#include <QVariantMap>

// One lab item ("Z006005"): its introduction, reference values and clinical meaning, one at a
// time under a three-part switch.
class FullDetailViewController : public TalvoViewStyle {
public:
    void viewDidLoad() override;

    void segmentChanged(ui::SegmentedControl* sender);
    // The text of the segment (0 introduction, 1 reference values, 2 clinical meaning).
    static QString keyOfSegment(int index);

    QVariant FullCheckId;  // the item row's "id" as received
    QVariantMap fullcheck;
    ui::SegmentedControl* segment = nullptr;
    ui::WebView* WebView = nullptr;

private:
    void showSegment(int index);
};
