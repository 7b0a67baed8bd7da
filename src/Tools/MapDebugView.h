#pragma once

#include "MapArea.h"

#include "ui/View.h"

#include <memory>
#include <vector>

// The transparent layer over an image map that paints the highlighted areas in a grey veil.
class MapDebugView : public ui::View {
    Q_OBJECT
public:
    explicit MapDebugView(const ui::Rect& frame = ui::Rect(), QWidget* parent = nullptr);

    void MapDrawArea(const std::vector<std::shared_ptr<MapArea>>& areas);
    void ClearDraw();
    const std::vector<std::shared_ptr<MapArea>>& areas() const { return AreaArray; }
    // From the areas' coordinates to this view's, when the map is drawn at another size.
    void setAreaScale(double sx, double sy);

protected:
    void draw(QPainter& p) override;
    void drawPath(QPainter& p);

private:
    std::vector<std::shared_ptr<MapArea>> AreaArray;
    double sx_ = 1, sy_ = 1;
};
