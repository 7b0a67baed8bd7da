#pragma once

#include "View.h"

#include <QTimer>

namespace ui {

// An activity spinner in one of seven styles (0–6), each its own animation.
class Spinner : public View {
    Q_OBJECT
public:
    static constexpr int kStyleCount = 7;
    explicit Spinner(int style, const QColor& color = Qt::red, QWidget* parent = nullptr);

    int style() const { return style_; }
    QColor color() const { return color_; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_.isActive(); }
    void setHidesWhenStopped(bool on) { hidesWhenStopped_ = on; }

    // Spinners currently on the key window.
    static int onScreenCount();

protected:
    void draw(QPainter& p) override;

private:
    int style_;
    QColor color_;
    QTimer timer_;
    int frame_ = 0;
    bool hidesWhenStopped_ = true;
};

}  // namespace ui
