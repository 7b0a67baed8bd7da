#pragma once

#include "IntellDelegate.h"

#include "Tools/QevMapView.h"

#include "ui/ViewController.h"
#include "ui/ZoomScrollView.h"

#include <QStringList>

// The body picture: areas in the picture's own points, whatever the zoom has made of its size.
class BodyImageMap : public QevMapView {
    Q_OBJECT
public:
    using QevMapView::QevMapView;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// The body map of the triage: a zoomable body picture whose areas report the body part under
// a tap. Pictures by type: 1 man's back, 2 man's front, 3 woman's back, 4 woman's front.
class bodyViewXib : public ui::ViewController, public ui::ZoomScrollViewDelegate {
public:
    static QString nibName() { return QStringLiteral("bodyView"); }

    void loadView() override;

    // Shows the picture and loads the type's names and areas; another type changes only the picture.
    void changeImage(const QString& image, int type);
    // The area at index i of the picture was tapped.
    void areaTapped(qint64 index);

    ui::View* viewForZoomingInScrollView(ui::ScrollView*) override { return viewImageMap; }

    ui::ZoomScrollView* viewScrollStub = nullptr;
    BodyImageMap* viewImageMap = nullptr;
    QStringList stateNames;
    IntellDelegate* bodyDelegate = nullptr;  // the triage screen, which owns this map

    static constexpr double kPictureWidth = 236.5;
    static constexpr double kPictureHeight = 430;
};

// The names and areas lists of a picture type, as shipped with the app.
QStringList bodyMapList(const QString& name);
