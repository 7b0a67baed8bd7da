#pragma once

#include "Tools/QevMapView.h"
#include "Tools/TalvoViewStyle.h"

#include "ui/ZoomScrollView.h"

#include <QStringList>

// The hospital's buildings drawn as a zoomable map; a tap on a part lists its floors.
class BuildingFloorViewController : public TalvoViewStyle, public ui::ZoomScrollViewDelegate {
public:
    static constexpr double kMapHeight = 568;  // the drawing's and the areas' height, at scale 1

    void viewDidLoad() override;

    ui::ZoomScrollView* viewScrollStub = nullptr;
    QevMapView* viewImageMap = nullptr;
    QStringList ArrayFloors;

    void RightAct();
    // The image map's area-selected callback.
    void mapSelected(qint64 index);

    ui::View* viewForZoomingInScrollView(ui::ScrollView*) override { return viewImageMap; }
    void scrollViewDidEndZooming(ui::ScrollView*, ui::View* withView, double atScale) override;
};
