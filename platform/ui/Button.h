/*
 * Declares a Control that keeps its looks in per-state maps and paints them itself in draw(). The
 * getters that take a state return just what was stored for it, or an empty value, while the
 * "current" getters apply the fallback to the state the control is in.
 */
#pragma once

#include "Control.h"
#include "Image.h"

#include <QFont>
#include <map>

namespace ui {

class Label;

// A button with a title, a picture and a background picture per state (normal, highlighted,
// selected, disabled); a state without its own falls back to normal, as on the phone.
class Button : public Control {
    Q_OBJECT
public:
    explicit Button(const Rect& frame = Rect(), QWidget* parent = nullptr);

    void setTitle(const QString& title, ControlState state = ControlState::Normal);
    QString title(ControlState state = ControlState::Normal) const;
    QString currentTitle() const;
    void setTitleColor(const QColor& color, ControlState state = ControlState::Normal);
    QColor titleColor(ControlState state = ControlState::Normal) const;
    void setImage(const Image& image, ControlState state = ControlState::Normal);
    Image image(ControlState state = ControlState::Normal) const;
    void setBackgroundImage(const Image& image, ControlState state = ControlState::Normal);
    Image backgroundImage(ControlState state = ControlState::Normal) const;
    Image currentBackgroundImage() const;
    Image currentImage() const;

    QFont titleFont() const { return font_; }
    void setTitleFont(const QFont& f);
    Qt::Alignment contentHorizontalAlignment() const { return align_; }
    void setContentHorizontalAlignment(Qt::Alignment a);
    void setTitleEdgeInsets(const EdgeInsets& e);
    void setImageEdgeInsets(const EdgeInsets& e);
    // No repaint is asked for here: the flag matters only while highlighted, and setHighlighted()
    // repaints.
    void setShowsTouchWhenHighlighted(bool on) { glow_ = on; }
    void setAdjustsImageWhenHighlighted(bool on) { dimOnHighlight_ = on; }
    void setUnderlined(bool on);

protected:
    void draw(QPainter& p) override;

private:
    // Defined in Button.cpp, which is enough because it is private and used there alone.
    template <typename T>
    T pick(const std::map<ControlState, T>& m, const T& fallback) const;

    // In these maps a missing key means fall back; a stored empty value does not.
    std::map<ControlState, QString> titles_;
    std::map<ControlState, QColor> colors_;
    std::map<ControlState, Image> images_;
    std::map<ControlState, Image> backgrounds_;
    QFont font_;
    // Holds horizontal flags only; the setter masks out the rest.
    Qt::Alignment align_ = Qt::AlignHCenter;
    EdgeInsets titleInsets_, imageInsets_;
    bool glow_ = false;
    bool dimOnHighlight_ = true;
};

}  // namespace ui
