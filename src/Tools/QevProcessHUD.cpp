/*
 * Builds the transparent frame; its picture view is a child, deleted with it.
 */
#include "QevProcessHUD.h"

QevProcessHUD::QevProcessHUD(const ui::Rect& frame, QWidget* parent)
    : ui::View(frame, parent), BackgroundView_(new ui::ImageView(ui::Rect(0, 0, frame.width(), frame.height()), this))
{
    setBackgroundColor(Qt::transparent);
}
