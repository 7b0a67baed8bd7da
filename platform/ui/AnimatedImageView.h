#pragma once

#include "ImageView.h"

#include <QList>
#include <QTimer>

namespace ui {

// An image view that can run through a sequence of pictures: `animationDuration` seconds for
// one pass, `animationRepeatCount` passes (0: for ever), then it shows its own image again.
class AnimatedImageView : public ImageView {
    Q_OBJECT
public:
    explicit AnimatedImageView(const Rect& frame = Rect(), QWidget* parent = nullptr);

    void setAnimationImages(const QList<Image>& images);
    QList<Image> animationImages() const { return frames_; }
    void setAnimationDuration(double seconds) { duration_ = seconds; }
    void setAnimationRepeatCount(int count) { repeat_ = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_.isActive(); }
    int currentFrame() const { return index_; }

private:
    void step();
    QList<Image> frames_;
    double duration_ = 1;
    int repeat_ = 0;
    int index_ = 0;
    int shown_ = 0;  // frames shown in this run
    QTimer timer_;
};

}  // namespace ui
