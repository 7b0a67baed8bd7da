#pragma once

#include "Annotation.h"
#include "Overlay.h"

#include "ui/View.h"

#include <QHash>
#include <QPointer>
#include <map>
#include <optional>
#include <vector>

namespace map {

class MapView;

// The user's position as the location service gives it; an update without a fix has no
// coordinate.
struct UserLocation {
    std::optional<Coordinate> coordinate;
    double heading = 0;  // degrees clockwise from north
};

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // None: a red pin.
    virtual AnnotationView* viewForAnnotation(MapView*, const AnnotationPtr&) { return nullptr; }
    // None: the overlay is not drawn.
    virtual std::shared_ptr<OverlayView> viewForOverlay(MapView*, const OverlayPtr&) { return nullptr; }
    // A tap on an annotation's callout bubble (not on its accessory).
    virtual void annotationViewForBubble(MapView*, AnnotationView*) {}
    virtual void didSelectAnnotationView(MapView*, AnnotationView*) {}
    virtual void regionDidChange(MapView*) {}
};

// An offline map: a flat Web Mercator canvas with a drawn background (no tiles), its centre
// and zoom level, point annotations with their views and callouts, line overlays, the user's
// position as fed to it, and a scale bar. A person pans by dragging and zooms with the wheel.
class MapView : public ui::View {
    Q_OBJECT
public:
    static constexpr double kMinZoom = 3;
    static constexpr double kMaxZoom = 21;

    explicit MapView(const ui::Rect& frame = ui::Rect(), QWidget* parent = nullptr);
    ~MapView() override;

    MapViewDelegate* delegate() const { return delegate_; }
    void setDelegate(MapViewDelegate* d) { delegate_ = d; }

    // The screen holding the map is about to be shown or hidden.
    void viewWillAppear();
    void viewWillDisappear();
    bool isAppeared() const { return appeared_; }

    Coordinate centerCoordinate() const { return coordinateForMapPoint(center_); }
    void setCenterCoordinate(const Coordinate& c, bool animated = false);
    double zoomLevel() const { return zoom_; }
    void setZoomLevel(double z);  // kept within kMinZoom…kMaxZoom
    MapType mapType() const { return type_; }
    void setMapType(MapType t);
    int overlooking() const { return overlooking_; }
    void setOverlooking(int degrees) { overlooking_ = degrees; }

    bool showMapScaleBar() const { return showScale_; }
    void setShowMapScaleBar(bool on);
    ui::Point mapScaleBarPosition() const { return scalePos_; }
    void setMapScaleBarPosition(const ui::Point& p);
    // The bar's length in points and its label ("200米", "1公里") at the current zoom and centre.
    struct ScaleBar {
        double meters = 0;
        double length = 0;
        QString label;
    };
    ScaleBar scaleBar() const;

    // Map points per screen point at this zoom level; ground metres per screen point at the centre.
    double pointsPerScreenPoint() const;
    double metersPerScreenPoint() const;
    ui::Point convertCoordinate(const Coordinate& c) const;  // to the view's points
    Coordinate convertPoint(const ui::Point& p) const;
    ui::Point convertMapPoint(const MapPoint& p) const;

    bool showsUserLocation() const { return showsUser_; }
    void setShowsUserLocation(bool on);
    UserTrackingMode userTrackingMode() const { return tracking_; }
    void setUserTrackingMode(UserTrackingMode m);
    void updateLocationData(const UserLocation& location);
    std::optional<Coordinate> userLocation() const { return user_.coordinate; }

    void addAnnotation(const AnnotationPtr& a);
    void addAnnotations(const std::vector<AnnotationPtr>& list);
    void removeAnnotation(const AnnotationPtr& a);
    void removeAnnotations(const std::vector<AnnotationPtr>& list);
    const std::vector<AnnotationPtr>& annotations() const { return annotations_; }
    AnnotationView* viewForAnnotation(const AnnotationPtr& a) const;
    // A view of a removed annotation, kept for reuse; null when none waits.
    AnnotationView* dequeueReusableAnnotationViewWithIdentifier(const QString& identifier);
    void selectAnnotation(const AnnotationPtr& a, bool animated);
    void deselectAnnotation(const AnnotationPtr& a, bool animated);
    AnnotationView* selectedAnnotationView() const { return selected_; }
    ui::View* calloutView() const { return callout_; }
    // A finger on the callout bubble of the selected view.
    void tapCallout();

    void addOverlay(const OverlayPtr& o);
    void removeOverlay(const OverlayPtr& o);
    void removeOverlays(const std::vector<OverlayPtr>& list);
    const std::vector<OverlayPtr>& overlays() const { return overlays_; }
    std::shared_ptr<OverlayView> viewForOverlay(const OverlayPtr& o) const;

    // A drag as a finger makes it, by the given distance in points; moves the centre.
    void panBy(const ui::Point& delta);

protected:
    void draw(QPainter& p) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    friend class AnnotationView;
    void annotationViewTapped(AnnotationView* v);
    void placeAnnotationViews();
    void place(AnnotationView* v) const;
    void showCallout(AnnotationView* v);
    void hideCallout();
    void layoutCallout();
    void drawBackground(QPainter& p) const;
    void drawUser(QPainter& p) const;
    void drawScaleBar(QPainter& p) const;
    void changed();

    MapViewDelegate* delegate_ = nullptr;
    MapPoint center_;
    double zoom_ = 16;
    MapType type_ = MapType::Standard;
    int overlooking_ = 0;
    bool showScale_ = false;
    ui::Point scalePos_{10, 10};
    bool showsUser_ = false;
    UserTrackingMode tracking_ = UserTrackingMode::None;
    UserLocation user_;
    bool appeared_ = false;

    std::vector<AnnotationPtr> annotations_;
    std::map<const PointAnnotation*, QPointer<AnnotationView>> views_;
    QHash<QString, std::vector<QPointer<AnnotationView>>> reusable_;
    QPointer<AnnotationView> selected_;
    QPointer<ui::View> callout_;

    std::vector<OverlayPtr> overlays_;
    std::map<const Overlay*, std::shared_ptr<OverlayView>> overlayViews_;

    bool pressed_ = false;
    bool panning_ = false;
    QPointF pressPos_, lastPos_;
};

}  // namespace map
