#include "LongPress.h"

#include "Control.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace ui {

namespace {

class LongPressFilter : public QObject {
public:
    LongPressFilter(QWidget* view, std::function<void()> began, double duration, double movement)
        : QObject(view), view_(view), began_(std::move(began)), movement_(movement)
    {
        timer_.setSingleShot(true);
        timer_.setInterval(int(std::lround(duration * 1000)));
        connect(&timer_, &QTimer::timeout, this, [this] { recognised(); });
    }

    void fire()
    {
        if (began_)
            began_();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* w = qobject_cast<QWidget*>(watched);
            auto* e = static_cast<QMouseEvent*>(event);
            if (w && view_ && e->button() == Qt::LeftButton && (w == view_ || view_->isAncestorOf(w))) {
                start_ = e->globalPosition();
                pressed_ = w;
                timer_.start();
            }
            break;
        }
        case QEvent::MouseMove:
            // Moves and the release go to whichever widget took the press, maybe none of ours.
            if (timer_.isActive()) {
                const QPointF d = static_cast<QMouseEvent*>(event)->globalPosition() - start_;
                if (std::hypot(d.x(), d.y()) > movement_)
                    timer_.stop();
            }
            break;
        case QEvent::MouseButtonRelease:
            timer_.stop();
            break;
        default: break;
        }
        return false;
    }

private:
    void recognised()
    {
        // The press is the gesture's now: a control under the finger lets go of it untapped.
        for (QWidget* w = pressed_; w; w = w == view_ ? nullptr : w->parentWidget())
            if (auto* c = qobject_cast<Control*>(w))
                c->cancelTracking();
        // After the timer's turn: the handler may rebuild the views this recogniser goes with.
        QMetaObject::invokeMethod(this, [this] { fire(); }, Qt::QueuedConnection);
    }

    QPointer<QWidget> view_;
    QPointer<QWidget> pressed_;
    std::function<void()> began_;
    double movement_;
    QTimer timer_;
    QPointF start_;
};

}  // namespace

void addLongPress(QWidget* view, std::function<void()> began, double minimumPressDuration, double allowableMovement)
{
    auto* filter = new LongPressFilter(view, std::move(began), minimumPressDuration, allowableMovement);
    filter->setObjectName(QStringLiteral("ui.longpress"));
    // Presses land on the innermost widget, so the whole application is watched and the
    // events under the view are picked out.
    QCoreApplication::instance()->installEventFilter(filter);
}

void sendLongPress(QWidget* view)
{
    for (auto* f : view->findChildren<LongPressFilter*>(QStringLiteral("ui.longpress"), Qt::FindDirectChildrenOnly))
        f->fire();
}

}  // namespace ui
