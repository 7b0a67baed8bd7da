/*
 * Lays a picture of the old look over a view that has already changed, then shrinks or fades the
 * picture away. The order matters: the picture must be grabbed before `changes` runs.
 */
#include "Transition.h"

#include "Image.h"
#include "ImageView.h"
#include "View.h"

#include <QPointer>

namespace ui {

void transitionWithView(View* view, double duration, TransitionStyle style, const std::function<void()>& changes,
                        AnimationCurve curve)
{
    if (!view || style == TransitionStyle::None || duration <= 0 || view->width() <= 0 || view->height() <= 0) {
        if (changes)
            changes();
        return;
    }
    const qreal ratio = view->devicePixelRatioF();
    QPixmap before = view->grab();
    before.setDevicePixelRatio(ratio);
    if (changes)
        changes();
    auto* cover = new ImageView(Rect(0, 0, view->width(), view->height()));
    cover->setImage(Image(before.toImage(), ratio));
    cover->setParent(view);
    cover->setGeometry(0, 0, view->width(), view->height());
    cover->show();
    cover->raise();
    // The cover is a child of the view and may be deleted with it before the animation completes;
    // the guard is null then.
    QPointer<ImageView> guard(cover);
    // A flip narrows the cover to one edge. On a view 320 wide, FlipFromRight ends at x 0 and
    // FlipFromLeft at x 320, both with width 0.
    const Rect end = style == TransitionStyle::FlipFromRight ? Rect(0, 0, 0, view->height())
                   : style == TransitionStyle::FlipFromLeft  ? Rect(view->width(), 0, 0, view->height())
                                                             : Rect(0, 0, view->width(), view->height());
    animate(duration, [cover, end, style] {
        if (style == TransitionStyle::CrossDissolve)
            cover->setAlpha(0);
        else
            cover->setFrame(end);
    }, [guard](bool) {
        if (guard)
            guard->deleteLater();
    }, curve);
}

}  // namespace ui
