/*
 * Draws an offline map and turns mouse input into panning and zooming. Screen positions derive
 * from center_, held in map points, and zoom_, so a change to either goes through changed(), which
 * moves the child widgets, repaints and tells the delegate. Annotations are child widgets, looked
 * up by annotation and pooled for reuse once removed, while overlays are painted inside draw().
 * One view at a time is selected_, and a single callout bubble is shared by all views. The
 * delegate supplies the views when an item is added, so it must be set before that.
 */
#include "MapView.h"

#include "ui/Label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace map {

namespace {

constexpr double kCalloutFont = 14;

// Mixes a cell's two indexes into 32 bits. The same cell gives the same number on each repaint,
// which keeps its colour steady while the map is panned. The casts to unsigned make negative
// indexes and overflow wrap in a defined way.
std::uint32_t cellHash(qint64 x, qint64 y)
{
    std::uint64_t h = std::uint64_t(x) * 0x9E3779B97F4A7C15ull ^ (std::uint64_t(y) + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    return std::uint32_t(h * 0xBF58476D1CE4E5B9ull >> 32);
}

}  // namespace

MapView::MapView(const ui::Rect& frame, QWidget* parent) : ui::View(frame, parent)
{
    setMasksToBounds(true);
    center_ = mapPointForCoordinate({30.2638, 120.1762});
}

MapView::~MapView() { delegate_ = nullptr; }

void MapView::viewWillAppear() { appeared_ = true; }
void MapView::viewWillDisappear() { appeared_ = false; }

// The order matters: layoutCallout() reads the selected view's frame, so the views are placed
// first, and the delegate is told last so that it sees the finished state. A delegate that sets
// the centre or zoom from regionDidChange re-enters this method.
void MapView::changed()
{
    placeAnnotationViews();
    layoutCallout();
    update();
    if (delegate_)
        delegate_->regionDidChange(this);
}

// Jumps at once; the animated flag has no effect. The tracking mode stays as it is, unlike in
// panBy(), because the follow code itself moves the map through here.
void MapView::setCenterCoordinate(const Coordinate& c, bool)
{
    center_ = mapPointForCoordinate(c);
    changed();
}

// The delegate is told even when the clamp leaves the zoom as it was, for instance on a wheel turn
// at the limit.
void MapView::setZoomLevel(double z)
{
    zoom_ = std::clamp(z, kMinZoom, kMaxZoom);
    changed();
}

void MapView::setMapType(MapType t)
{
    type_ = t;
    update();
}

void MapView::setShowMapScaleBar(bool on)
{
    showScale_ = on;
    update();
}

void MapView::setMapScaleBarPosition(const ui::Point& p)
{
    scalePos_ = p;
    update();
}

// One map point per screen point at zoom 20, doubling with each level below: 16 at zoom 16, and
// 0.5 at zoom 21.
double MapView::pointsPerScreenPoint() const { return std::exp2(20.0 - zoom_); }

double MapView::metersPerScreenPoint() const
{
    return pointsPerScreenPoint() * metersPerMapPointAtLatitude(centerCoordinate().latitude);
}

MapView::ScaleBar MapView::scaleBar() const
{
    // The longest round distance (1, 2 or 5 times a power of ten) that fits in 100 points.
    const double perPoint = metersPerScreenPoint();
    const double most = 100 * perPoint;
    // With 2.4 metres per point, most is 240 and unit is 100. 500 is too long, 200 fits, and the
    // bar becomes 200 / 2.4, about 83 points long.
    double unit = std::pow(10.0, std::floor(std::log10(most)));
    double meters = unit;
    for (double f : {5.0, 2.0, 1.0}) {
        if (f * unit <= most) {
            meters = f * unit;
            break;
        }
    }
    ScaleBar bar;
    bar.meters = meters;
    bar.length = meters / perPoint;
    bar.label = meters >= 1000 ? QStringLiteral("%1公里").arg(meters / 1000.0) : QStringLiteral("%1米").arg(meters);
    return bar;
}

ui::Point MapView::convertMapPoint(const MapPoint& p) const
{
    const double s = pointsPerScreenPoint();
    return ui::Point((p.x - center_.x) / s + width() / 2.0, (p.y - center_.y) / s + height() / 2.0);
}

ui::Point MapView::convertCoordinate(const Coordinate& c) const { return convertMapPoint(mapPointForCoordinate(c)); }

// Inverse of convertMapPoint(); the two must change together, or a touched point no longer matches
// what is drawn there.
Coordinate MapView::convertPoint(const ui::Point& p) const
{
    const double s = pointsPerScreenPoint();
    return coordinateForMapPoint({center_.x + (p.x() - width() / 2.0) * s, center_.y + (p.y() - height() / 2.0) * s});
}

void MapView::setShowsUserLocation(bool on)
{
    showsUser_ = on;
    update();
}

// Recentres at once if a position is known; otherwise the first update with a coordinate does it.
// The mode is stored before the move so that a delegate called from changed() already reads the
// new one.
void MapView::setUserTrackingMode(UserTrackingMode m)
{
    tracking_ = m;
    if (m != UserTrackingMode::None && user_.coordinate)
        setCenterCoordinate(*user_.coordinate);
    update();
}

// An update without a fix keeps the last known coordinate but still takes the heading, so the
// user's dot stays where it was.
void MapView::updateLocationData(const UserLocation& location)
{
    if (location.coordinate)
        user_.coordinate = location.coordinate;
    user_.heading = location.heading;
    if (tracking_ != UserTrackingMode::None && user_.coordinate)
        setCenterCoordinate(*user_.coordinate);
    else
        update();
}

// ---- annotations

void MapView::addAnnotation(const AnnotationPtr& a)
{
    if (!a || std::find(annotations_.begin(), annotations_.end(), a) != annotations_.end())
        return;
    // Listed before the delegate is asked, so annotations() already holds it during that call and
    // adding it again from there does nothing.
    annotations_.push_back(a);
    AnnotationView* v = delegate_ ? delegate_->viewForAnnotation(this, a) : nullptr;
    if (!v)
        v = new PinAnnotationView(a, QString());
    // One view stands for one annotation: a view handed out again leaves its earlier one.
    for (auto it = views_.begin(); it != views_.end();) {
        // Without this, removing the earlier annotation would find the same view and hide it while
        // it stands for the new one.
        if (it->second == v)
            it = views_.erase(it);
        else
            ++it;
    }
    // A view in use must not wait in a pool as well, or a later dequeue would hand it out a second
    // time.
    for (auto& pool : reusable_)
        pool.erase(std::remove(pool.begin(), pool.end(), QPointer<AnnotationView>(v)), pool.end());
    views_[a.get()] = v;
    const bool wasSelected = v->selected_;
    v->annotation_ = a;
    // Makes the map the Qt parent, so the view is destroyed with it.
    if (v->parentWidget() != this)
        v->setParent(this);
    place(v);
    // Needed for new and reused views alike: Qt hides a widget when its parent changes, and
    // removeAnnotation() hides the ones it pools. Placing comes first so the view does not appear
    // at its old spot.
    v->show();
    v->raise();  // the newest on top, as added
    if (callout_)
        callout_->raise();
    // A selected view that changes hands stays selected. This runs after annotation_ is set, so
    // showCallout() reads the new title.
    if (wasSelected)
        showCallout(v);
}

void MapView::addAnnotations(const std::vector<AnnotationPtr>& list)
{
    for (const auto& a : list)
        addAnnotation(a);
}

void MapView::removeAnnotation(const AnnotationPtr& a)
{
    auto it = std::find(annotations_.begin(), annotations_.end(), a);
    if (it == annotations_.end())
        return;
    annotations_.erase(it);
    auto vit = views_.find(a.get());
    if (vit == views_.end())
        return;
    QPointer<AnnotationView> v = vit->second;
    views_.erase(vit);
    if (!v)
        return;
    // Must come before the view is pooled or deleted, as hideCallout() gives the accessory back
    // from the bubble to its view.
    if (v == selected_)
        hideCallout();
    v->selected_ = false;
    v->hide();
    // A view without an identifier could not be asked for again, so it is deleted, but only once
    // control returns to the event loop, since the removal may come from the view's own tap. A
    // pooled view remains a hidden child of the map.
    if (v->reuseIdentifier().isEmpty())
        v->deleteLater();
    else
        reusable_[v->reuseIdentifier()].push_back(v);
}

void MapView::removeAnnotations(const std::vector<AnnotationPtr>& list)
{
    const std::vector<AnnotationPtr> copy = list;  // the caller may pass annotations() itself
    for (const auto& a : copy)
        removeAnnotation(a);
}

AnnotationView* MapView::viewForAnnotation(const AnnotationPtr& a) const
{
    auto it = views_.find(a.get());
    return it == views_.end() ? nullptr : it->second.data();
}

AnnotationView* MapView::dequeueReusableAnnotationViewWithIdentifier(const QString& identifier)
{
    auto it = reusable_.find(identifier);
    if (it == reusable_.end())
        return nullptr;
    // Takes the most recently pooled view first. The pointers are guarded, so a view deleted while
    // it waited reads as null and is passed over.
    while (!it->empty()) {
        QPointer<AnnotationView> v = it->back();
        it->pop_back();
        if (v)
            return v;
    }
    return nullptr;
}

void MapView::place(AnnotationView* v) const
{
    if (!v->annotation_)
        return;
    // The offset moves the view's centre away from the coordinate. A 20 by 30 view with offset (0,
    // -15) on a coordinate at (100, 200) gets its top left at (90, 170), so its bottom edge
    // touches the coordinate.
    const ui::Point at = convertCoordinate(v->annotation_->coordinate) + v->offset_;
    const ui::Size s = v->frame().size();
    v->setFrame(ui::Rect(at.x() - s.width() / 2, at.y() - s.height() / 2, s.width(), s.height()));
}

void MapView::placeAnnotationViews()
{
    for (auto& [a, v] : views_)
        if (v)
            place(v);
}

// Does nothing, and tells the delegate nothing, if the annotation has no view. Selecting the same
// one again does notify the delegate again.
void MapView::selectAnnotation(const AnnotationPtr& a, bool)
{
    AnnotationView* v = viewForAnnotation(a);
    if (!v)
        return;
    showCallout(v);
    if (delegate_)
        delegate_->didSelectAnnotationView(this, v);
}

void MapView::deselectAnnotation(const AnnotationPtr& a, bool)
{
    AnnotationView* v = viewForAnnotation(a);
    if (v && v == selected_)
        hideCallout();
    else if (v)
        v->selected_ = false;
}

void MapView::annotationViewTapped(AnnotationView* v)
{
    if (v->annotation_)
        selectAnnotation(v->annotation_, true);
}

void MapView::showCallout(AnnotationView* v)
{
    // Closing the earlier selection first also returns its accessory, so the bubble never holds
    // those of two views.
    if (selected_ && selected_ != v)
        hideCallout();
    selected_ = v;
    v->selected_ = true;
    // The selection is already recorded here: a view without a title, or one that may not show a
    // callout, is selected without a bubble.
    if (!v->canShowCallout_ || !v->annotation_ || v->annotation_->title.isEmpty())
        return;
    if (!callout_) {
        callout_ = new ui::View(ui::Rect(), this);
        callout_->setBackgroundColor(Qt::white);
        callout_->setCornerRadius(6);
        callout_->setBorder(0.5, QColor(150, 150, 150));
        callout_->addTapHandler([this] { tapCallout(); });
        auto* title = new ui::Label(ui::Rect());
        title->setObjectName(QStringLiteral("calloutTitle"));
        title->setFont(ui::systemFont(kCalloutFont));
        callout_->addSubview(title);
    }
    auto* title = callout_->findChild<ui::Label*>(QStringLiteral("calloutTitle"));
    title->setText(v->annotation_->title);
    if (v->accessory_) {
        // The accessory is lent to the bubble while it is open; hideCallout() hands it back.
        callout_->addSubview(v->accessory_);
        v->accessory_->show();
    }
    callout_->show();
    callout_->raise();
    // Comes after show(), because layoutCallout() returns early while the bubble is hidden.
    layoutCallout();
}

void MapView::hideCallout()
{
    if (selected_) {
        selected_->selected_ = false;
        if (selected_->accessory_) {
            selected_->accessory_->hide();
            // Back under its own view, the accessory lives and dies with that view and is not left
            // in the bubble for the next selection.
            selected_->accessory_->setParent(selected_);
        }
    }
    selected_ = nullptr;
    if (callout_)
        callout_->hide();
}

void MapView::layoutCallout()
{
    if (!callout_ || !selected_ || callout_->isHidden())
        return;
    auto* title = callout_->findChild<ui::Label*>(QStringLiteral("calloutTitle"));
    ui::View* acc = selected_->accessory_;
    const double accW = acc ? acc->frame().width() : 0;
    const double accH = acc ? acc->frame().height() : 0;
    // Long titles are cut down so that the bubble fits the map's width. With 60 points of text and
    // a 30 by 24 accessory, h is 36 and w is 12 + 60 + 38 + 6 = 116, which puts the accessory at x
    // = 80, 8 points after the text.
    const double textW = std::min(ui::Label::textSize(title->text(), title->font(), 1000).width() + 2, width() - 40 - accW);
    const double h = std::max(accH, 24.0) + 12;
    const double w = 12 + textW + (acc ? 8 + accW : 0) + 6;
    title->setFrame(ui::Rect(12, 0, textW, h));
    if (acc)
        acc->setFrame(ui::Rect(w - 6 - accW, (h - accH) / 2, accW, accH));
    const ui::Rect vf = selected_->frame();
    // The inner max keeps the upper bound from dropping below 4 on a narrow map, as std::clamp
    // needs its bounds in order.
    const double x = std::clamp(vf.center().x() - w / 2, 4.0, std::max(4.0, width() - w - 4));  // kept on screen
    callout_->setFrame(ui::Rect(x, vf.top() - h - 2, w, h));
}

void MapView::tapCallout()
{
    if (selected_ && delegate_)
        delegate_->annotationViewForBubble(this, selected_);
}

// ---- overlays

void MapView::addOverlay(const OverlayPtr& o)
{
    if (!o || std::find(overlays_.begin(), overlays_.end(), o) != overlays_.end())
        return;
    overlays_.push_back(o);
    // The delegate is asked only here, once per overlay. An overlay that gets no view stays in the
    // list but is not painted.
    if (delegate_)
        if (auto view = delegate_->viewForOverlay(this, o))
            overlayViews_[o.get()] = view;
    update();
}

void MapView::removeOverlay(const OverlayPtr& o)
{
    auto it = std::find(overlays_.begin(), overlays_.end(), o);
    if (it == overlays_.end())
        return;
    // The key is read before the overlay leaves the list, since o may refer to an element of
    // overlays_ itself.
    overlayViews_.erase(o.get());
    overlays_.erase(it);
    update();
}

void MapView::removeOverlays(const std::vector<OverlayPtr>& list)
{
    // The caller may pass overlays() itself, which removeOverlay() shrinks while the loop runs.
    const std::vector<OverlayPtr> copy = list;
    for (const auto& o : copy)
        removeOverlay(o);
}

std::shared_ptr<OverlayView> MapView::viewForOverlay(const OverlayPtr& o) const
{
    auto it = overlayViews_.find(o.get());
    return it == overlayViews_.end() ? nullptr : it->second;
}

// ---- drawing

void MapView::drawBackground(QPainter& p) const
{
    const bool satellite = type_ == MapType::Satellite;
    p.fillRect(rect(), satellite ? QColor(63, 75, 58) : QColor(243, 240, 232));
    // Blocks and roads on a grid of the projected plane, so they move with the map: the spacing
    // is the power of two of map points nearest 64 screen points.
    const double s = pointsPerScreenPoint();
    // At zoom 16, s is 16 and 64 * 16 = 1024 is already a power of two, so a cell is 64 points
    // wide. Between whole levels the width varies from about 45 to 91 points.
    const double spacing = std::exp2(std::round(std::log2(64 * s)));
    const double left = center_.x - width() / 2.0 * s, top = center_.y - height() / 2.0 * s;
    // Rounded down rather than toward zero, so cells left of or above the world's origin, which
    // have negative indexes, are still numbered without a gap.
    const qint64 ix0 = qint64(std::floor(left / spacing)), iy0 = qint64(std::floor(top / spacing));
    const qint64 ix1 = qint64(std::floor((left + width() * s) / spacing)), iy1 = qint64(std::floor((top + height() * s) / spacing));
    const double step = spacing / s;
    const double ox = (ix0 * spacing - left) / s, oy = (iy0 * spacing - top) / s;
    p.setPen(Qt::NoPen);
    for (qint64 iy = iy0; iy <= iy1; ++iy)
        for (qint64 ix = ix0; ix <= ix1; ++ix) {
            const std::uint32_t h = cellHash(ix, iy);
            // The tests run in order, so a hash of 77 is a park although 11 divides it too. When
            // none matches, c stays invalid and the bare ground shows.
            QColor c;
            if (h % 7 == 0)
                c = satellite ? QColor(44, 74, 44) : QColor(214, 234, 200);  // parks
            else if (h % 11 == 0)
                c = satellite ? QColor(48, 70, 92) : QColor(190, 218, 240);  // water
            else if (h % 3 == 0)
                c = satellite ? QColor(82, 84, 72) : QColor(235, 230, 220);  // built-up
            // The inset of 4 points leaves room for the roads on the cell borders: half a main
            // road and its edge take 3 + 0.75.
            if (c.isValid())
                p.fillRect(QRectF(ox + (ix - ix0) * step + 4, oy + (iy - iy0) * step + 4, step - 8, step - 8), c);
        }
    auto road = [&](qint64 index, bool vertical) {
        // Counted on the absolute index, not the position on screen, so the same roads stay main
        // ones while panning.
        const bool major = index % 4 == 0;
        const double pos = (vertical ? ox + (index - ix0) * step : oy + (index - iy0) * step);
        const double w = major ? 6 : 3;
        const QColor edge = satellite ? QColor(40, 40, 36) : QColor(214, 208, 190);
        const QColor fill = satellite ? QColor(120, 118, 104) : (major ? QColor(255, 236, 170) : QColor(255, 255, 255));
        QRectF r = vertical ? QRectF(pos - w / 2, 0, w, height()) : QRectF(0, pos - w / 2, width(), w);
        p.fillRect(r.adjusted(-0.75, -0.75, 0.75, 0.75), edge);
        p.fillRect(r, fill);
        if (type_ == MapType::StandardTraffic && major) {
            // Live traffic as tints: each stretch of a main road between crossings its own colour.
            const qint64 from = vertical ? iy0 : ix0, to = vertical ? iy1 : ix1;
            for (qint64 k = from; k <= to; ++k) {
                // The tint is computed from the cell, so it stays the same across repaints. The
                // shift drops the low bits so that it does not simply repeat the ground colour's
                // remainders.
                const std::uint32_t h = cellHash(vertical ? index : k, vertical ? k : index) >> 3;
                const QColor t = h % 5 == 0 ? QColor(229, 57, 53) : h % 3 == 0 ? QColor(245, 184, 0) : QColor(76, 175, 80);
                const double a = (vertical ? oy + (k - iy0) * step : ox + (k - ix0) * step);
                p.fillRect(vertical ? QRectF(pos - 1.5, a, 3, step) : QRectF(a, pos - 1.5, step, 3), t);
            }
        }
    };
    // One more than the last cell: that road's centre lies past the edge, but half its width can
    // still reach into view.
    for (qint64 ix = ix0; ix <= ix1 + 1; ++ix)
        road(ix, true);
    for (qint64 iy = iy0; iy <= iy1 + 1; ++iy)
        road(iy, false);
}

void MapView::drawUser(QPainter& p) const
{
    if (!showsUser_ || !user_.coordinate)
        return;
    const ui::Point at = convertCoordinate(*user_.coordinate);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 136, 229, 50));
    p.drawEllipse(at, 20, 20);
    if (tracking_ == UserTrackingMode::FollowWithHeading) {
        p.save();
        p.translate(at);
        // Qt turns clockwise for positive angles with y pointing down, so the cone, drawn pointing
        // up, points right at heading 90.
        p.rotate(user_.heading);
        QPainterPath cone;
        cone.moveTo(0, -22);
        cone.lineTo(-7, -9);
        cone.lineTo(7, -9);
        cone.closeSubpath();
        p.setBrush(QColor(30, 136, 229, 160));
        p.drawPath(cone);
        p.restore();
    }
    // Painted after the halo and the cone; the smaller blue dot on top leaves a white ring 2
    // points wide.
    p.setBrush(Qt::white);
    p.drawEllipse(at, 8, 8);
    p.setBrush(QColor(30, 136, 229));
    p.drawEllipse(at, 6, 6);
}

void MapView::drawScaleBar(QPainter& p) const
{
    if (!showScale_)
        return;
    const ScaleBar bar = scaleBar();
    const QColor ink = type_ == MapType::Satellite ? QColor(Qt::white) : QColor(50, 50, 50);
    const double x = scalePos_.x(), y = scalePos_.y();
    // drawUser() may have left antialiasing on in the same painter; off, the straight lines stay
    // sharp.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ink, 2));
    p.drawLine(QPointF(x, y + 18), QPointF(x + bar.length, y + 18));
    p.drawLine(QPointF(x, y + 13), QPointF(x, y + 18));
    p.drawLine(QPointF(x + bar.length, y + 13), QPointF(x + bar.length, y + 18));
    p.setFont(ui::systemFont(11));
    p.drawText(QRectF(x + 2, y, 120, 14), Qt::AlignLeft | Qt::AlignVCenter, bar.label);
}

// Painted from back to front, overlays in the order they were added. Annotation views and the
// bubble are child widgets, which Qt paints above all of this.
void MapView::draw(QPainter& p)
{
    drawBackground(p);
    const double s = pointsPerScreenPoint();
    const MapPoint origin{center_.x - width() / 2.0 * s, center_.y - height() / 2.0 * s};
    for (const auto& o : overlays_)
        if (auto it = overlayViews_.find(o.get()); it != overlayViews_.end()) {
            // Keeps an overlay's pen, brush and hints from leaking into the next one.
            p.save();
            it->second->draw(p, origin, s, QRectF(rect()));
            p.restore();
        }
    drawUser(p);
    drawScaleBar(p);
}

// The centre stays in the middle of the view, so a new size shifts the annotations on screen
// although the region's centre is unchanged. The delegate is not told.
void MapView::resizeEvent(QResizeEvent* e)
{
    ui::View::resizeEvent(e);
    placeAnnotationViews();
    layoutCallout();
}

// ---- touches

void MapView::panBy(const ui::Point& delta)
{
    const double s = pointsPerScreenPoint();
    // The map follows the finger, so the centre moves the other way: at zoom 16, a drag 10 points
    // to the right lowers center_.x by 160. The clamp keeps the centre inside the world.
    center_.x = std::clamp(center_.x - delta.x() * s, 0.0, kWorldSize);
    center_.y = std::clamp(center_.y - delta.y() * s, 0.0, kWorldSize);
    tracking_ = UserTrackingMode::None;  // a finger on the map stops following
    changed();
}

void MapView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    e->accept();
    pressed_ = true;
    panning_ = false;
    pressPos_ = lastPos_ = e->position();
}

void MapView::mouseMoveEvent(QMouseEvent* e)
{
    if (!pressed_)
        return;
    // Small jitters still count as a tap: a move of (2, 2) does not pan, (3, 2) does. lastPos_ is
    // still the press position then, so the first step covers the whole distance and the map does
    // not lag behind.
    if (!panning_ && (e->position() - pressPos_).manhattanLength() > 4)
        panning_ = true;
    if (panning_) {
        panBy(e->position() - lastPos_);
        lastPos_ = e->position();
    }
}

void MapView::mouseReleaseEvent(QMouseEvent* e)
{
    if (!pressed_)
        return;
    pressed_ = false;
    if (!panning_ && selected_)
        hideCallout();  // a tap on the open map closes the bubble
    panning_ = false;
    e->accept();
}

void MapView::wheelEvent(QWheelEvent* e)
{
    // A usual wheel notch reports 120, which makes half a zoom level. The zoom is about the map's
    // centre, not the cursor.
    setZoomLevel(zoom_ + e->angleDelta().y() / 240.0);
    e->accept();
}

}  // namespace map
