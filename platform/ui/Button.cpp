/*
 * Paints a title, an image and a background chosen by the control's current state. Setters store
 * one value per state and ask for a repaint; draw() then resolves each map through pick(), so the
 * state kept by Control alone decides what shows. The background goes down first, then image and
 * title side by side as one block, then the highlight shade over everything.
 */
#include "Button.h"

#include <QFontMetricsF>
#include <QPainter>

namespace ui {

Button::Button(const Rect& frame, QWidget* parent) : Control(frame, parent), font_(systemFont(15))
{
    colors_[ControlState::Normal] = Qt::white;
    setCursor(Qt::PointingHandCursor);
}

// Tries the exact state, then Selected if that flag is set, then Normal, then the fallback.
// state() reports a single value, so a button both disabled and selected looks up Disabled first
// and can still get the Selected entry.
template <typename T>
T Button::pick(const std::map<ControlState, T>& m, const T& fallback) const
{
    if (auto it = m.find(state()); it != m.end())
        return it->second;
    // Highlighted while selected shows the selected look when nothing else is given.
    if (isSelected())
        if (auto it = m.find(ControlState::Selected); it != m.end())
            return it->second;
    if (auto it = m.find(ControlState::Normal); it != m.end())
        return it->second;
    return fallback;
}

void Button::setTitle(const QString& title, ControlState s)
{
    // An empty title is still an entry: it stops pick() from falling back to Normal for that
    // state.
    titles_[s] = title;
    update();
}

QString Button::title(ControlState s) const
{
    auto it = titles_.find(s);
    return it == titles_.end() ? QString() : it->second;
}

QString Button::currentTitle() const { return pick(titles_, QString()); }

void Button::setTitleColor(const QColor& c, ControlState s)
{
    colors_[s] = c;
    update();
}

QColor Button::titleColor(ControlState s) const
{
    auto it = colors_.find(s);
    return it == colors_.end() ? QColor() : it->second;
}

void Button::setImage(const Image& image, ControlState s)
{
    images_[s] = image;
    update();
}

Image Button::image(ControlState s) const
{
    auto it = images_.find(s);
    return it == images_.end() ? Image() : it->second;
}

void Button::setBackgroundImage(const Image& image, ControlState s)
{
    backgrounds_[s] = image;
    update();
}

Image Button::backgroundImage(ControlState s) const
{
    auto it = backgrounds_.find(s);
    return it == backgrounds_.end() ? Image() : it->second;
}

Image Button::currentBackgroundImage() const { return pick(backgrounds_, Image()); }
Image Button::currentImage() const { return pick(images_, Image()); }

void Button::setTitleFont(const QFont& f)
{
    font_ = f;
    update();
}

void Button::setContentHorizontalAlignment(Qt::Alignment a)
{
    align_ = a & Qt::AlignHorizontal_Mask;
    update();
}

void Button::setTitleEdgeInsets(const EdgeInsets& e)
{
    titleInsets_ = e;
    update();
}

void Button::setImageEdgeInsets(const EdgeInsets& e)
{
    imageInsets_ = e;
    update();
}

void Button::setUnderlined(bool on)
{
    // The underline is part of the font, so a later setTitleFont() replaces it.
    font_.setUnderline(on);
    update();
}

void Button::draw(QPainter& p)
{
    const Image bg = currentBackgroundImage();
    if (!bg.isNull())
        bg.draw(p, QRectF(rect()));
    const Image img = currentImage();
    const QString title = currentTitle();
    const QFontMetricsF fm(font_);
    const double titleW = title.isEmpty() ? 0 : fm.horizontalAdvance(title);
    const Size imgSize = img.isNull() ? Size(0, 0) : img.size();
    // Image and title are placed as one block. In a button 100 wide, a centred 20 wide image and
    // 40 wide title give x = 20: the image starts at 20 and the title at 40. Left alignment keeps
    // x at 0.
    const double contentW = imgSize.width() + titleW;
    double x = 0;
    if (align_ & Qt::AlignHCenter)
        x = (width() - contentW) / 2;
    else if (align_ & Qt::AlignRight)
        x = width() - contentW;
    // Insets move the image without resizing it: left 10 and right 4 shift it 6 to the right.
    if (!img.isNull()) {
        Rect r(x + imageInsets_.left - imageInsets_.right, (height() - imgSize.height()) / 2 + imageInsets_.top -
                                                                imageInsets_.bottom,
               imgSize.width(), imgSize.height());
        // An image larger than the button shrinks to fit, as on the phone.
        if (r.width() > width() || r.height() > height())
            r = QRectF(rect());
        img.draw(p, r);
    }
    if (!title.isEmpty()) {
        // Without a Highlighted colour of its own, a pressed title keeps the picked colour at half
        // its opacity.
        QColor c = pick(colors_, QColor(Qt::white));
        if (isHighlighted() && colors_.find(ControlState::Highlighted) == colors_.end())
            c.setAlphaF(c.alphaF() * 0.5);
        p.setPen(c);
        p.setFont(font_);
        const QRectF tr(x + imgSize.width() + titleInsets_.left - titleInsets_.right, titleInsets_.top - titleInsets_.bottom,
                        std::max(titleW, width() - x - imgSize.width()), height());
        p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    }
    // glow_ shades any pressed button and wins over dimOnHighlight_, which needs a background that
    // has no Highlighted version.
    if (isHighlighted() && (glow_ || (dimOnHighlight_ && !bg.isNull() && backgrounds_.find(ControlState::Highlighted) == backgrounds_.end())))
        p.fillRect(rect(), QColor(0, 0, 0, glow_ ? 30 : 50));
}

}  // namespace ui
