#pragma once

#include "Geometry.h"

#include <QColor>
#include <QPainterPath>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

namespace ui {

// The phone's view: a rectangle in its superview's coordinates, in points, with a background
// colour, optional rounded corners and border, an alpha and a tag. Subviews are children.
class View : public QWidget {
    Q_OBJECT
public:
    explicit View(const Rect& frame = Rect(), QWidget* parent = nullptr);
    ~View() override;

    Rect frame() const;
    void setFrame(const Rect& frame);  // animates inside ui::animate
    Rect bounds() const { return Rect(0, 0, width(), height()); }
    Point center() const { return frame().center(); }
    void setCenter(const Point& c);

    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& c);

    double alpha() const { return alpha_; }
    void setAlpha(double a);  // animates inside ui::animate

    bool isHidden() const { return QWidget::isHidden(); }
    void setHidden(bool hidden);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    View* viewWithTag(int tag);

    bool userInteractionEnabled() const { return interaction_; }
    void setUserInteractionEnabled(bool on);

    // The layer of the phone: rounded corners, border, clipping to a shape.
    void setCornerRadius(double r);
    double cornerRadius() const { return cornerRadius_; }
    void setBorder(double width, const QColor& color);
    double borderWidth() const { return borderWidth_; }
    QColor borderColor() const { return borderColor_; }
    void setMasksToBounds(bool on);
    void setMaskPath(const QPainterPath& path);  // clips the view and its subviews to the path
    QPainterPath maskPath() const { return maskPath_; }
    void setRotation(double radians);            // about the centre; drawing only
    double rotation() const { return rotation_; }

    // Where subviews go; a scroll view answers its content view.
    virtual QWidget* contentHost() { return this; }
    void addSubview(QWidget* v);
    // Makes a child view and adds it in one step: view()->add<ui::Label>(ui::Rect(…)).
    template <typename T, typename... Args>
    T* add(Args&&... args)
    {
        auto* child = new T(std::forward<Args>(args)...);
        addSubview(child);
        return child;
    }
    void insertSubviewBelow(QWidget* v, QWidget* sibling);
    void bringSubviewToFront(QWidget* v);
    void sendSubviewToBack(QWidget* v);
    void removeFromSuperview();
    // Takes every subview off at once (hidden, out of this view) and deletes them later, so a
    // reused cell can be refilled from inside an event of one of its own buttons.
    void removeSubviewsLater();
    QWidget* superview() const { return parentWidget(); }
    std::vector<QWidget*> subviews() const;

    void endEditing();  // every text input inside gives up the keyboard

    // A one- or more-tap recogniser on the view.
    void addTapHandler(std::function<void()> handler, int taps = 1);

    virtual void layoutSubviews() {}
    void setNeedsLayout();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // Subclasses draw their content here; background, corners and border are drawn already.
    virtual void draw(QPainter& p);
    void applyMask();
    // Runs the one-tap handlers; for subclasses that take the mouse themselves (a scroll view
    // that tells a tap from a drag).
    void performTap();

private:
    void applyFrame(const Rect& f);
    Rect frame_;
    QColor background_ = Qt::transparent;
    double alpha_ = 1.0;
    int tag_ = 0;
    bool interaction_ = true;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    QColor borderColor_ = Qt::black;
    bool masksToBounds_ = false;
    QPainterPath maskPath_;
    double rotation_ = 0;
    struct Tap {
        std::function<void()> handler;
        int taps;
    };
    std::vector<Tap> taps_;
    bool pressed_ = false;
};

// Fonts of the phone; sizes are in points.
QFont systemFont(double size);
QFont boldSystemFont(double size);

inline QColor rgb(int r, int g, int b, double a = 1.0) { return QColor(r, g, b, static_cast<int>(a * 255 + 0.5)); }

}  // namespace ui
