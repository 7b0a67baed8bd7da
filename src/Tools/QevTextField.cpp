/*
 * Places the inner line edit by margins that can be changed at run time; both setters lead to
 * applyMargins(), which moves the editor and repaints.
 */
#include "QevTextField.h"

#include <QLineEdit>

QevTextField::QevTextField(const ui::Rect& frame, QWidget* parent) : ui::TextField(frame, parent)
{
    setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setBorder(0.5, ui::rgb(161, 161, 161));
    setCornerRadius(2);
    setMasksToBounds(true);
    applyMargins();  // the base placed the text before this class could say where
}

void QevTextField::setDx(double dx)
{
    _dx = dx;
    applyMargins();
}

void QevTextField::setDy(double dy)
{
    _dy = dy;
    applyMargins();
}

ui::Rect QevTextField::textRectForBounds(const ui::Rect& bounds) const
{
    const double m = _dx != 0 ? _dx : 10;
    const double v = _dy != 0 ? _dy : 2;
    // Only the left margin is taken off the width: 200 wide with the default gives x = 10, width
    // 190.
    return ui::Rect(m, v, bounds.width() - m, bounds.height());
}

void QevTextField::applyMargins()
{
    lineEdit()->setGeometry(textRectForBounds(bounds()).toRect());
    update();
}
