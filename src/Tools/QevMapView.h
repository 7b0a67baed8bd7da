#pragma once

#include "MapArea.h"
#include "MapDebugView.h"

#include "ui/ImageView.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// A picture with tappable polygon areas (body maps, floor plans): a finished touch highlights the
// area under it and reports the area's number, its place in the mapping list.
class QevMapView : public ui::ImageView {
    Q_OBJECT
public:
    explicit QevMapView(const ui::Rect& frame = ui::Rect(), QWidget* parent = nullptr);

    // One "x1,y1,x2,y2,…" string per area; replaces every area, numbered from 0. The handler is
    // kept for the callers' sake and not called.
    void setMapping(const QStringList& mapping, std::function<void()> doneBlock = nullptr);
    void setMapSelectID(std::function<void(qint64)> handler) { MapID = std::move(handler); }
    void ClearArea();
    // Every area containing the point is reported, in list order; the last stays highlighted.
    void performHitTestOnArea(const ui::Point& point);
    // A finger lifted at the point (view coordinates); the mouse comes here too.
    void touchesEnded(const ui::Point& location);

    // The size the areas' coordinates are given in. A map then drawn larger or smaller (zoomed)
    // still hits and highlights the part drawn under the finger. Unset: the view's own size.
    void setAreaSpace(const ui::Size& size);

    const std::vector<std::shared_ptr<MapArea>>& areas() const { return AreaArray; }
    const QList<ui::Point>& touchPoints() const { return PointArray; }
    MapDebugView* debugView() const { return DebugView; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<MapArea>> AreaArray;
    QList<ui::Point> PointArray;
    MapDebugView* DebugView;
    std::function<void(qint64)> MapID;
    ui::Size areaSpace_;
};
