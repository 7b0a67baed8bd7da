/*
 * Steps through a list of pictures on a timer and returns to the first picture when the run ends
 * or is stopped.
 */
#include "AnimatedImageView.h"

#include <algorithm>

namespace ui {

AnimatedImageView::AnimatedImageView(const Rect& frame, QWidget* parent) : ImageView(frame, parent)
{
    connect(&timer_, &QTimer::timeout, this, [this] { step(); });
}

void AnimatedImageView::setAnimationImages(const QList<Image>& images)
{
    stopAnimating();
    frames_ = images;
    index_ = 0;
    if (!frames_.isEmpty())
        setImage(frames_.front());
}

void AnimatedImageView::startAnimating()
{
    timer_.stop();
    index_ = 0;
    // The first picture is on screen at once and counts as shown.
    shown_ = 1;
    if (frames_.isEmpty())
        return;
    setImage(frames_.front());
    // The duration covers one pass: 1 second over 4 pictures gives 250 ms each, with 1 ms as the
    // floor.
    if (frames_.size() > 1)
        timer_.start(std::max(1, static_cast<int>(duration_ * 1000 / frames_.size())));
}

void AnimatedImageView::stopAnimating()
{
    timer_.stop();
    index_ = 0;
    if (!frames_.isEmpty())
        setImage(frames_.front());
}

void AnimatedImageView::step()
{
    // With 3 pictures and 2 repeats, the run ends on the tick after the sixth picture, so the last
    // one gets its full time.
    if (repeat_ > 0 && shown_ >= repeat_ * frames_.size())
        return stopAnimating();
    index_ = (index_ + 1) % frames_.size();
    ++shown_;
    setImage(frames_[index_]);
}

}  // namespace ui
