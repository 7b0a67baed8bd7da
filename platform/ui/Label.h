#pragma once

#include "View.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <memory>

namespace ui {

class Label : public View {
    Q_OBJECT
public:
    explicit Label(const Rect& frame = Rect(), QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& t);
    QFont font() const { return font_; }
    void setFont(const QFont& f);
    QColor textColor() const { return color_; }
    void setTextColor(const QColor& c);
    Qt::Alignment textAlignment() const { return align_; }
    void setTextAlignment(Qt::Alignment a);  // horizontal part; text is centred vertically
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int n);  // 0: as many as needed
    void setShadow(const QColor& color, const Size& offset);
    void setUnderlined(bool on);

    // The size the text needs within the given width (unbounded height when lines is 0).
    Size sizeThatFits(const Size& bound) const;
    void sizeToFit();
    static Size textSize(const QString& text, const QFont& font, double maxWidth);
    // textSize, remembered for the last few thousand texts measured: for lists that size each
    // row by its text every time they ask its height.
    static Size measure(const QString& text, const QFont& font, double maxWidth);
    // The text as it is drawn, a line each (a single-line label's text is not shortened here).
    QStringList shownLines() const;

protected:
    void draw(QPainter& p) override;

private:
    void textChanged();
    // The text laid out as drawn, kept until the text, font, alignment, line count or width
    // change: shaping it again at every paint is most of the cost of scrolling a list.
    struct Shaped {
        double width = -1;
        QString text;
        QTextLayout layout;
        double height = 0;
        bool cut = false;
        std::unique_ptr<QTextLayout> lastLine;  // the ellipsised last line of a cut text
    };
    void shape();
    std::unique_ptr<Shaped> shaped_;
    QString text_;
    QFont font_;
    QColor color_ = Qt::black;
    Qt::Alignment align_ = Qt::AlignLeft;
    int lines_ = 1;
    QColor shadowColor_;
    Size shadowOffset_;
};

}  // namespace ui
