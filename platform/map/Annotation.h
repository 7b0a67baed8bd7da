#pragma once

#include "MapTypes.h"

#include "ui/Image.h"
#include "ui/View.h"

#include <QPointer>
#include <memory>

namespace map {

class MapView;

// A point on the map with a title; screens derive their own kinds from it.
class PointAnnotation {
public:
    virtual ~PointAnnotation() = default;
    Coordinate coordinate;
    QString title;
    QString subtitle;
};
using AnnotationPtr = std::shared_ptr<PointAnnotation>;

// What stands on the map for an annotation: a picture (or a drawn pin) whose centre, moved by
// the centre offset, sits on the annotation's coordinate. A selected view that may show its
// callout shows the annotation's title in a bubble, with the right accessory view in it.
class AnnotationView : public ui::View {
    Q_OBJECT
public:
    explicit AnnotationView(AnnotationPtr annotation, const QString& reuseIdentifier);
    ~AnnotationView() override;

    AnnotationPtr annotation() const { return annotation_; }
    void setAnnotation(AnnotationPtr a);
    QString reuseIdentifier() const { return reuse_; }

    ui::Image image() const { return image_; }
    void setImage(const ui::Image& image);  // the view takes the picture's size
    ui::Point centerOffset() const { return offset_; }
    void setCenterOffset(const ui::Point& p);
    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool on) { canShowCallout_ = on; }
    bool isDraggable() const { return draggable_; }
    void setDraggable(bool on) { draggable_ = on; }
    bool isSelected() const { return selected_; }
    void setSelected(bool on, bool animated = false);

    ui::View* rightCalloutAccessoryView() const { return accessory_; }
    void setRightCalloutAccessoryView(ui::View* v);  // the annotation view owns it

    MapView* mapView() const;

protected:
    void draw(QPainter& p) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    friend class MapView;
    AnnotationPtr annotation_;
    QString reuse_;
    ui::Image image_;
    ui::Point offset_;
    bool canShowCallout_ = false;
    bool draggable_ = false;
    bool selected_ = false;
    QPointer<ui::View> accessory_;
};

enum class PinColor { Red, Green, Purple };

// The classic pin, drawn, for annotations without a picture.
class PinAnnotationView : public AnnotationView {
    Q_OBJECT
public:
    PinAnnotationView(AnnotationPtr annotation, const QString& reuseIdentifier);

    PinColor pinColor() const { return color_; }
    void setPinColor(PinColor c);
    bool animatesDrop() const { return animatesDrop_; }
    void setAnimatesDrop(bool on) { animatesDrop_ = on; }
    bool isEnabled3D() const { return enabled3D_; }
    void setEnabled3D(bool on) { enabled3D_ = on; }

protected:
    void draw(QPainter& p) override;

private:
    PinColor color_ = PinColor::Red;
    bool animatesDrop_ = false;
    bool enabled3D_ = true;
};

}  // namespace map
