#include "Swipe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace ui {

namespace {

class SwipeFilter : public QObject {
public:
    SwipeFilter(QWidget* view, std::function<void(SwipeDirection)> handler)
        : QObject(view), view_(view), handler_(std::move(handler))
    {
    }

    void fire(SwipeDirection d)
    {
        if (handler_)
            handler_(d);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !view_ || (w != view_ && !view_->isAncestorOf(w)))
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            start_ = static_cast<QMouseEvent*>(event)->globalPosition();
            tracking_ = true;
        } else if (event->type() == QEvent::MouseButtonRelease && tracking_) {
            tracking_ = false;
            const QPointF d = static_cast<QMouseEvent*>(event)->globalPosition() - start_;
            if (std::abs(d.x()) >= 50 && std::abs(d.x()) > 2 * std::abs(d.y())) {
                // After the release has been delivered: the handler may rebuild the views under it.
                const SwipeDirection direction = d.x() < 0 ? SwipeDirection::Left : SwipeDirection::Right;
                QMetaObject::invokeMethod(this, [this, direction] { fire(direction); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    QPointer<QWidget> view_;
    std::function<void(SwipeDirection)> handler_;
    QPointF start_;
    bool tracking_ = false;
};

}  // namespace

void addSwipe(QWidget* view, std::function<void(SwipeDirection)> handler)
{
    auto* filter = new SwipeFilter(view, std::move(handler));
    filter->setObjectName(QStringLiteral("ui.swipe"));
    // Presses land on the innermost widget, so the whole application is watched and the
    // events under the view are picked out.
    QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace ui
