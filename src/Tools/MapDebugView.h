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

protected:
    void draw(QPainter& p) override;
    void drawPath(QPainter& p);

private:
    std::vector<std::shared_ptr<MapArea>> AreaArray;
};
