#include "Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace ui {

namespace {

// Lines break as on the phone: between words (and between any two CJK characters), inside a word
// only when it is longer than a line, so a time such as "14:30-15:00" stays whole.
// A positive maxLines stops there (the rest of the text is not laid out).
double layOut(QTextLayout& layout, const QFont& font, double width, Qt::Alignment align, double* usedWidth = nullptr,
              int maxLines = 0)
{
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setFont(font);
    layout.setTextOption(option);
    double y = 0, widest = 0;
    layout.beginLayout();
    for (int n = 0; maxLines <= 0 || n < maxLines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    if (usedWidth)
        *usedWidth = widest;
    return y;
}

QString withLineSeparators(QString text) { return text.replace(QLatin1Char('\n'), QChar::LineSeparator); }

}  // namespace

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
    QTextLayout layout(withLineSeparators(text));
    double width = 0;
    const double height = layOut(layout, font, maxWidth, Qt::AlignLeft, &width);
    return Size(std::ceil(width), std::ceil(height));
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

QStringList Label::shownLines() const
{
    if (lines_ == 1)
        return text_.isEmpty() ? QStringList() : QStringList{text_};
    const QString text = withLineSeparators(text_);
    QTextLayout layout(text);
    layOut(layout, font_, width(), align_, nullptr, lines_);
    QStringList out;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        out << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    return out;
}

void Label::draw(QPainter& p)
{
    if (text_.isEmpty())
        return;
    p.setFont(font_);
    const bool shadow = shadowColor_.isValid() && shadowColor_.alpha() > 0;
    if (lines_ == 1) {
        const int flags = int(align_) | Qt::AlignVCenter | Qt::TextSingleLine;
        const QString shown = QFontMetricsF(font_).elidedText(text_, Qt::ElideRight, width());
        if (shadow) {
            p.setPen(shadowColor_);
            p.drawText(QRectF(rect()).translated(shadowOffset_.width(), shadowOffset_.height()), flags, shown);
        }
        p.setPen(color_);
        p.drawText(QRectF(rect()), flags, shown);
        return;
    }
    // Every line up to the limit, the block centred vertically as the phone does; text beyond
    // the last line shown ends it with an ellipsis.
    const QString text = withLineSeparators(text_);
    QTextLayout layout(text);
    const double h = layOut(layout, font_, width(), align_, nullptr, lines_);
    const QPointF origin(0, (height() - h) / 2);
    const int count = layout.lineCount();
    const QTextLine last = count > 0 ? layout.lineAt(count - 1) : QTextLine();
    const bool cut = last.isValid() && last.textStart() + last.textLength() < text.size();
    auto paint = [&](const QPointF& at) {
        for (int i = 0; i < count; ++i) {
            const QTextLine line = layout.lineAt(i);
            if (i < count - 1 || !cut) {
                line.draw(&p, at);
                continue;
            }
            const QString rest = QFontMetricsF(font_).elidedText(text.mid(line.textStart()).replace(QChar::LineSeparator, QLatin1Char(' ')),
                                                                 Qt::ElideRight, width());
            p.drawText(QRectF(at.x(), at.y() + line.y(), width(), line.height()), int(align_) | Qt::TextSingleLine, rest);
        }
    };
    if (shadow) {
        p.setPen(shadowColor_);
        paint(origin + QPointF(shadowOffset_.width(), shadowOffset_.height()));
    }
    p.setPen(color_);
    paint(origin);
}

}  // namespace ui
