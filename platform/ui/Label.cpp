/*
 * Lays out, measures and draws text, either as one elided line or as a wrapped block. Setters that
 * affect the layout drop the shaped text, and the next draw() shapes it again, as it does when the
 * width has changed. Wrapped text is measured and drawn through the same layout routine, so both
 * break lines alike. Sizes from measure() are shared by all labels behind a mutex.
 */
#include "Label.h"

#include <QCache>
#include <QFontMetricsF>
#include <QMutex>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Lines break as on the phone: between words (and between any two CJK characters), inside a word
// only when it is longer than a line, so a time such as "14:30-15:00" stays whole.
// A positive maxLines stops there (the rest of the text is not laid out).
double layOut(QTextLayout& layout, const QFont& font, double width, Qt::Alignment align, double* usedWidth = nullptr,
              int maxLines = 0)
{
    // Stacks the lines from y = 0 and returns their total height; usedWidth receives the widest
    // line's natural width, which may be less than the width given.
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

// QTextLayout breaks a line at this character, not at "\n". One character replaces one, so
// positions in the text stay the same.
QString withLineSeparators(QString text) { return text.replace(QLatin1Char('\n'), QChar::LineSeparator); }

// One line, unwrapped, as drawText with Qt::TextSingleLine shows it (line breaks read as spaces).
std::unique_ptr<QTextLayout> singleLine(QString text, const QFont& font)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator)
            c = QLatin1Char(' ');
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout->endLayout();
    return layout;
}

double alignedX(Qt::Alignment align, double room, double used)
{
    // With room 100 and used 60, right gives 40, centre 20 and everything else 0.
    if (align & Qt::AlignRight)
        return room - used;
    if (align & Qt::AlignHCenter)
        return (room - used) / 2;
    return 0;
}

}  // namespace

Label::Label(const Rect& frame, QWidget* parent) : View(frame, parent), font_(systemFont(17))
{
    setUserInteractionEnabled(false);
}

void Label::setText(const QString& t)
{
    // An unchanged text keeps its shaped layout, so setting it repeatedly costs nothing.
    if (t == text_)
        return;
    text_ = t;
    textChanged();
}

void Label::setFont(const QFont& f)
{
    font_ = f;
    textChanged();
}

void Label::setTextColor(const QColor& c)
{
    // Colour does not affect the layout, so a repaint is enough; the same goes for the shadow.
    color_ = c;
    update();
}

void Label::setTextAlignment(Qt::Alignment a)
{
    align_ = a & Qt::AlignHorizontal_Mask;
    textChanged();
}

void Label::setNumberOfLines(int n)
{
    lines_ = n;
    textChanged();
}

void Label::setShadow(const QColor& color, const Size& offset)
{
    shadowColor_ = color;
    shadowOffset_ = offset;
    update();
}

void Label::setUnderlined(bool on)
{
    // The underline lives in the font, so a later setFont() replaces it with the new font's own
    // setting.
    font_.setUnderline(on);
    textChanged();
}

void Label::textChanged()
{
    // The frame is left alone: a caller that wants it to follow the text calls sizeToFit().
    shaped_.reset();
    update();
}

Size Label::measure(const QString& text, const QFont& font, double maxWidth)
{
    static QMutex mutex;
    static QCache<QString, Size> sizes(4096);
    // The text comes last, so line breaks inside it cannot be confused with the separators.
    const QString key = font.key() + QLatin1Char('\n') + QString::number(maxWidth) + QLatin1Char('\n') + text;
    {
        // Even a lookup needs the lock, as it reorders the cache, and the size is copied out
        // before another thread can evict it.
        QMutexLocker lock(&mutex);
        if (const Size* s = sizes.object(key))
            return *s;
    }
    // Measured without the lock, so other threads need not wait. Two may measure the same text at
    // once; the second insert then just replaces an equal size.
    const Size s = textSize(text, font, maxWidth);
    QMutexLocker lock(&mutex);
    sizes.insert(key, new Size(s));
    return s;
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
    // One line ignores the bound and reports its full, unshortened width.
    if (lines_ == 1) {
        const QFontMetricsF fm(font_);
        return Size(std::ceil(fm.horizontalAdvance(text_)), std::ceil(fm.height()));
    }
    // A width of 0 or less means no limit, so only explicit line breaks split the text.
    Size s = textSize(text_, font_, bound.width() > 0 ? bound.width() : 1e6);
    // Caps the height at the line limit: with a line spacing of 20.4 and two lines, a text 60 high
    // gives 41.
    if (lines_ > 1)
        s.setHeight(std::min(s.height(), std::ceil(QFontMetricsF(font_).lineSpacing() * lines_)));
    return s;
}

void Label::sizeToFit()
{
    // The present width is the bound for wrapped text. The frame may come out narrower, and a
    // later call then wraps at that smaller width.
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
        // Trimming removes the space or line separator at which the line was broken.
        out << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    return out;
}

void Label::shape()
{
    shaped_ = std::make_unique<Shaped>();
    Shaped& s = *shaped_;
    // Remembered so that draw() can tell when the label has been resized.
    s.width = width();
    if (lines_ == 1) {
        s.lastLine = singleLine(QFontMetricsF(font_).elidedText(text_, Qt::ElideRight, width()), font_);
        return;
    }
    // Every line up to the limit, the block centred vertically as the phone does; text beyond
    // the last line shown ends it with an ellipsis.
    s.text = withLineSeparators(text_);
    s.layout.setText(s.text);
    s.height = layOut(s.layout, font_, width(), align_, nullptr, lines_);
    const int count = s.layout.lineCount();
    const QTextLine last = count > 0 ? s.layout.lineAt(count - 1) : QTextLine();
    // Text is left over when the last line stops short of the end: a line covering characters 20
    // to 39 of 50 ends at 40, so the text is cut.
    s.cut = last.isValid() && last.textStart() + last.textLength() < s.text.size();
    if (s.cut) {
        // Takes everything from the start of the last line, not that line alone, so there is text
        // beyond the width for the ellipsis to replace.
        const QString rest = QFontMetricsF(font_).elidedText(
            s.text.mid(last.textStart()).replace(QChar::LineSeparator, QLatin1Char(' ')), Qt::ElideRight, width());
        s.lastLine = singleLine(rest, font_);
    }
}

void Label::draw(QPainter& p)
{
    if (text_.isEmpty())
        return;
    // A change of height needs no reshaping, since the vertical position is worked out at each
    // paint.
    if (!shaped_ || shaped_->width != width())
        shape();
    const Shaped& s = *shaped_;
    auto paint = [&](const QPointF& offset) {
        if (lines_ == 1) {
            const QTextLine line = s.lastLine->lineAt(0);
            const QPointF at(alignedX(align_, width(), line.naturalTextWidth()), (height() - line.height()) / 2);
            s.lastLine->draw(&p, at + offset);
            return;
        }
        // A block taller than the label starts above it: 60 in a height of 40 gives y = -10,
        // overhanging equally at both ends.
        const QPointF at = QPointF(0, (height() - s.height) / 2) + offset;
        const int count = s.layout.lineCount();
        for (int i = 0; i < count; ++i) {
            const QTextLine line = s.layout.lineAt(i);
            if (i < count - 1 || !s.cut) {
                line.draw(&p, at);
                continue;
            }
            // The cut line is drawn from its own left-aligned layout, so it is aligned here by
            // hand; the other lines carry their alignment from layOut().
            const double used = s.lastLine->lineAt(0).naturalTextWidth();
            s.lastLine->draw(&p, at + QPointF(alignedX(align_, width(), used), line.y()));
        }
    };
    // The layouts draw in the painter's pen, so one routine paints both passes, the shadow first
    // to lie beneath the text. Without setShadow() the colour is invalid and this pass is skipped.
    if (shadowColor_.isValid() && shadowColor_.alpha() > 0) {
        p.setPen(shadowColor_);
        paint(QPointF(shadowOffset_.width(), shadowOffset_.height()));
    }
    p.setPen(color_);
    paint(QPointF(0, 0));
}

}  // namespace ui
