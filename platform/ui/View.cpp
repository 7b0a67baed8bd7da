/*
 * Builds the phone's view on QWidget: fractional frames, alpha, rotation, masks, borders, taps and
 * subview order. The setters for frame, alpha and rotation offer a step to detail::addAnimatedStep
 * and apply the end value themselves when it is not taken. Painting runs from the background
 * through the subclass's draw() to the border. Clipping is a widget mask that applyMask() derives
 * from the path, corner and clipping settings.
 */
#include "View.h"

#include "Animation.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QTimer>

namespace ui {

View::View(const Rect& frame, QWidget* parent) : QWidget(parent)
{
    // paintEvent fills the background itself, and it may be transparent, so Qt must not fill it
    // first.
    setAttribute(Qt::WA_NoSystemBackground);
    setFrame(frame);
}

View::~View() = default;

Rect View::frame() const
{
    // Qt keeps whole pixels; the phone keeps fractions such as 152.5.
    // The same rounding as applyFrame (QRectF::toRect rounds the edges instead, so 162.5 + 152.5
    // would not match and the fraction would be lost).
    const QRect shown(QPoint(qRound(frame_.x()), qRound(frame_.y())), QSize(qRound(frame_.width()), qRound(frame_.height())));
    // A frame_ at x 152.5 puts the widget at 153, which still matches, so 152.5 is returned. If
    // setGeometry was called from elsewhere the two differ, and the real geometry wins.
    return shown == geometry() ? frame_ : Rect(geometry());
}

void View::applyFrame(const Rect& f)
{
    // Stored first, because setGeometry can run resizeEvent and layoutSubviews at once, and those
    // may ask for frame().
    frame_ = f;
    setGeometry(QRect(QPoint(qRound(f.x()), qRound(f.y())), QSize(qRound(f.width()), qRound(f.height()))));
}

void View::setFrame(const Rect& target)
{
    // Read at the call, so the step runs from where the view stands now: from x 10 to 30, t = 0.5
    // gives 20.
    const Rect from = frame();
    QPointer<View> self(this);
    const bool animated = detail::addAnimatedStep(
        [self, from, target](double t) {
            if (!self)
                return;
            auto lerp = [t](double a, double b) { return a + (b - a) * t; };
            self->applyFrame(Rect(lerp(from.x(), target.x()), lerp(from.y(), target.y()),
                                  lerp(from.width(), target.width()), lerp(from.height(), target.height())));
        },
        this, "frame");
    if (!animated)
        applyFrame(target);
}

void View::setCenter(const Point& c)
{
    Rect f = frame();
    f.moveCenter(c);
    setFrame(f);
}

void View::setBackgroundColor(const QColor& c)
{
    background_ = c;
    update();
}

void View::setAlpha(double a)
{
    a = std::clamp(a, 0.0, 1.0);
    auto apply = [this](double v) {
        alpha_ = v;
        // At full opacity the effect is taken off, and Qt deletes it, so the view paints directly
        // again. Below that the installed effect is reused, which saves making one for each step
        // of an animation.
        if (v >= 1.0) {
            setGraphicsEffect(nullptr);
        } else {
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
            if (!effect) {
                effect = new QGraphicsOpacityEffect(this);
                setGraphicsEffect(effect);
            }
            effect->setOpacity(v);
        }
    };
    const double from = alpha_;
    QPointer<View> self(this);
    // apply holds a bare this, so the step has to test self before calling it.
    if (!detail::addAnimatedStep([self, from, a, apply](double t) { if (self) apply(from + (a - from) * t); }, this,
                                 "alpha"))
        apply(a);
}

void View::setHidden(bool hidden) { QWidget::setVisible(!hidden); }

View* View::viewWithTag(int tag)
{
    // Tag 0 is the default, so a search for 0 finds the first view without a tag, often this one.
    if (tag_ == tag)
        return this;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (auto* v = qobject_cast<View*>(w); v && v->tag_ == tag)
            return v;
    }
    return nullptr;
}

void View::setUserInteractionEnabled(bool on)
{
    interaction_ = on;
    // Mouse events then go to whatever lies behind, for the children of this view as well.
    setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

void View::setCornerRadius(double r)
{
    cornerRadius_ = r;
    applyMask();
    update();
}

void View::setBorder(double width, const QColor& color)
{
    borderWidth_ = width;
    borderColor_ = color;
    update();
}

void View::setMasksToBounds(bool on)
{
    masksToBounds_ = on;
    applyMask();
}

void View::setMaskPath(const QPainterPath& path)
{
    maskPath_ = path;
    applyMask();
    update();
}

void View::setRotation(double radians)
{
    const double from = rotation_;
    QPointer<View> self(this);
    auto apply = [self](double v) {
        if (self) {
            self->rotation_ = v;
            self->update();
        }
    };
    if (!detail::addAnimatedStep([apply, from, radians](double t) { apply(from + (radians - from) * t); }, this,
                                 "rotation"))
        apply(radians);
}

void View::applyMask()
{
    // An explicit path wins over rounded corners. The rounded mask is made for the current size,
    // which is why resizeEvent builds it again.
    if (!maskPath_.isEmpty()) {
        setMask(QRegion(maskPath_.toFillPolygon().toPolygon()));
    } else if (masksToBounds_ && cornerRadius_ > 0) {
        QPainterPath p;
        p.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
        setMask(QRegion(p.toFillPolygon().toPolygon()));
    } else {
        clearMask();
    }
}

void View::addSubview(QWidget* v)
{
    if (!v)
        return;
    QWidget* host = contentHost();
    if (v->parentWidget() != host)
        v->setParent(host);
    v->raise();
    if (auto* view = qobject_cast<View*>(v)) {
        // A View hidden on purpose carries the explicit show/hide flag and stays hidden. One that
        // was never shown or hidden lacks the flag and is shown.
        if (!view->isHidden() || !view->testAttribute(Qt::WA_WState_ExplicitShowHide))
            v->show();
    } else {
        v->show();
    }
}

void View::insertSubviewBelow(QWidget* v, QWidget* sibling)
{
    addSubview(v);
    if (sibling && sibling->parentWidget() == v->parentWidget())
        v->stackUnder(sibling);
}

void View::bringSubviewToFront(QWidget* v)
{
    if (v)
        v->raise();
}

void View::sendSubviewToBack(QWidget* v)
{
    if (v)
        v->lower();
}

void View::removeSubviewsLater()
{
    // subviews() returns a copy, so taking children away does not disturb the loop.
    for (QWidget* old : subviews()) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
}

void View::removeFromSuperview()
{
    // The view is not deleted. It has no parent afterwards, so the caller has to keep or delete
    // it.
    hide();
    setParent(nullptr);
}

std::vector<QWidget*> View::subviews() const
{
    std::vector<QWidget*> out;
    QWidget* host = const_cast<View*>(this)->contentHost();
    // Children that are not widgets, and child windows, are left out. Qt moves a raised child to
    // the end of this list, so the result runs from back to front.
    for (QObject* o : host->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() == false)
            out.push_back(w);
    return out;
}

void View::endEditing()
{
    // Only one widget in the application has the keyboard focus, so testing that one covers all
    // the inputs inside.
    QWidget* f = QApplication::focusWidget();
    if (f && (f == this || isAncestorOf(f)))
        f->clearFocus();
}

void View::addTapHandler(std::function<void()> handler, int taps)
{
    taps_.push_back(Tap{std::move(handler), taps});
}

void View::setNeedsLayout()
{
    QPointer<View> self(this);
    // Waits for the event loop, so the caller can finish its changes first. Calls are not merged:
    // two calls lead to two layouts.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->layoutSubviews();
    });
}

void View::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the centre, turns, and moves it back. QPainter wants degrees, so pi / 2
    // becomes 90.
    if (rotation_ != 0) {
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(rotation_ * 180.0 / M_PI);
        p.translate(-width() / 2.0, -height() / 2.0);
    }
    const QRectF r = QRectF(rect()).adjusted(borderWidth_ / 2, borderWidth_ / 2, -borderWidth_ / 2, -borderWidth_ / 2);
    if (!maskPath_.isEmpty()) {
        p.fillPath(maskPath_, background_);
    } else if (background_.alpha() > 0) {
        if (cornerRadius_ > 0) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
            p.fillPath(path, background_);
        } else {
            p.fillRect(rect(), background_);
        }
    }
    // The painter is not saved around this call, so a transform or clip left behind by an override
    // also affects the border below.
    draw(p);
    if (borderWidth_ > 0) {
        p.setBrush(Qt::NoBrush);
        const double pixels = borderWidth_ * p.device()->devicePixelRatioF();
        if (cornerRadius_ <= 0 && rotation_ == 0 && pixels <= 1) {
            // A hairline: one device pixel, faded by the part of it the border covers, looks as
            // the antialiased stroke does at a fraction of its cost.
            // Filled as four edges (not stroked), which takes the painter's quickest path.
            QColor faded = borderColor_;
            // A border of 0.5 is a full pixel at a ratio of 2 and keeps its colour; at a ratio of
            // 1 it covers half a pixel and gets half the alpha.
            faded.setAlphaF(float(borderColor_.alphaF() * pixels));
            const double px = 1.0 / p.device()->devicePixelRatioF();
            const double w = width(), h = height();
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillRect(QRectF(0, 0, w, px), faded);
            p.fillRect(QRectF(0, h - px, w, px), faded);
            // The side edges leave out the corners, where a translucent colour would otherwise be
            // laid on twice.
            p.fillRect(QRectF(0, px, px, h - 2 * px), faded);
            p.fillRect(QRectF(w - px, px, px, h - 2 * px), faded);
        } else {
            p.setPen(QPen(borderColor_, borderWidth_));
            if (cornerRadius_ > 0)
                p.drawRoundedRect(r, cornerRadius_, cornerRadius_);
            else
                p.drawRect(r);
        }
    }
}

void View::draw(QPainter&) {}

void View::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (masksToBounds_ && cornerRadius_ > 0)
        applyMask();
    layoutSubviews();
}

void View::mousePressEvent(QMouseEvent* e)
{
    // An ignored event goes on to the parent widget, so a view without handlers does not swallow
    // its superview's taps.
    if (taps_.empty()) {
        e->ignore();
        return;
    }
    pressed_ = true;
    e->accept();
}

void View::mouseReleaseEvent(QMouseEvent* e)
{
    if (taps_.empty() || !pressed_) {
        e->ignore();
        return;
    }
    pressed_ = false;
    if (!rect().contains(e->position().toPoint()))
        return;
    QPointer<View> self(this);
    // A handler may delete this view, so self is tested before taps_ is read again.
    for (size_t i = 0; self && i < taps_.size(); ++i)
        if (taps_[i].taps == 1 && taps_[i].handler)
            taps_[i].handler();
}

void View::mouseDoubleClickEvent(QMouseEvent* e)
{
    bool handled = false;
    for (auto& t : taps_)
        if (t.taps == 2 && t.handler) {
            t.handler();
            handled = true;
        }
    // Qt sends the second click of a pair here in place of a press. Without a two-tap handler it
    // counts as a press, so quick taps each run the one-tap handlers. With one, pressed_ stays
    // false and the release that follows does nothing.
    if (!handled)
        mousePressEvent(e);
}

QFont systemFont(double size)
{
    QFont f = QApplication::font();
    // Rounds to whole pixels, so 12.5 gives 13, and keeps at least 1 because Qt refuses a pixel
    // size of 0.
    f.setPixelSize(std::max(1, static_cast<int>(size + 0.5)));
    f.setBold(false);
    return f;
}

QFont boldSystemFont(double size)
{
    QFont f = systemFont(size);
    f.setBold(true);
    return f;
}

}  // namespace ui
