#include "Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace ui {

Label::Label(const Rect& frame, QWidget* parent) : View(frame, parent), font_(systemFont(17))
{
    setUserInteractionEnabled(false);
}

void Label::setText(const QString& t)
{
    text_ = t;
    update();
}

void Label::setFont(const QFont& f)
{
    font_ = f;
    update();
}

void Label::setTextColor(const QColor& c)
{
    color_ = c;
    update();
}

void Label::setTextAlignment(Qt::Alignment a)
{
    align_ = a & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int n)
{
    lines_ = n;
    update();
}

void Label::setShadow(const QColor& color, const Size& offset)
{
    shadowColor_ = color;
    shadowOffset_ = offset;
    update();
}

void Label::setUnderlined(bool on)
{
    font_.setUnderline(on);
    update();
}

Size Label::textSize(const QString& text, const QFont& font, double maxWidth)
{
    const QFontMetricsF fm(font);
    const QRectF r = fm.boundingRect(QRectF(0, 0, maxWidth, 1e6), Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
    return Size(std::ceil(r.width()), std::ceil(r.height()));
}

Size Label::sizeThatFits(const Size& bound) const
{
    if (lines_ == 1) {
        const QFontMetricsF fm(font_);
        return Size(std::ceil(fm.horizontalAdvance(text_)), std::ceil(fm.height()));
    }
    Size s = textSize(text_, font_, bound.width() > 0 ? bound.width() : 1e6);
    if (lines_ > 1)
        s.setHeight(std::min(s.height(), std::ceil(QFontMetricsF(font_).lineSpacing() * lines_)));
    return s;
}

void Label::sizeToFit()
{
    const Size s = sizeThatFits(Size(width(), 0));
    Rect f = frame();
    f.setSize(s);
    setFrame(f);
}

void Label::draw(QPainter& p)
{
    if (text_.isEmpty())
        return;
    p.setFont(font_);
    int flags = int(align_) | Qt::AlignVCenter;
    QString shown = text_;
    if (lines_ == 1) {
        shown = QFontMetricsF(font_).elidedText(text_, Qt::ElideRight, width());
        flags |= Qt::TextSingleLine;
    } else {
        flags |= Qt::TextWordWrap | Qt::TextWrapAnywhere;
    }
    if (shadowColor_.isValid() && shadowColor_.alpha() > 0) {
        p.setPen(shadowColor_);
        p.drawText(QRectF(rect()).translated(shadowOffset_.width(), shadowOffset_.height()), flags, shown);
    }
    p.setPen(color_);
    p.drawText(QRectF(rect()), flags, shown);
}

}  // namespace ui
