#pragma once

// Small pieces shared by the booking screens.

#include "Tools/Categories.h"
#include "look/Look.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QColor>
#include <QFontMetricsF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace booking {

using ::entryAt;
using look::setWhiteRow;
using look::themeBlue;

// The text with every blank (U+0020) taken out; the checks of the forms count without them.
inline QString withoutBlanks(QString text) { return text.remove(QLatin1Char(' ')); }

// Characters, not UTF-16 units.
inline qsizetype characterCount(const QString& text) { return text.toUcs4().size(); }

// The arrow at a row's right end.
inline ui::ImageView* rowArrow(double rowWidth, double rowHeight)
{
    auto* arrow = new ui::ImageView(ui::Rect(rowWidth - 25, (rowHeight - 12.5) / 2, 12.5, 12.5));
    arrow->setImage(ui::Image::named(QStringLiteral("list_arrow.png")));
    return arrow;
}

// A row drawn with the two row pictures (normal and touched) and a thin grey frame.
inline void setRowPictures(ui::TableViewCell* cell, double rowHeight)
{
    auto* normal = new ui::ImageView(ui::Rect(0, 0, 320, rowHeight));
    normal->setImage(ui::Image::named(QStringLiteral("a_cell_unselect.png")));
    cell->setBackgroundView(normal);
    auto* touched = new ui::ImageView(ui::Rect(0, 0, 320, rowHeight));
    touched->setImage(ui::Image::named(QStringLiteral("a_cell_select.png")));
    cell->setSelectedBackgroundView(touched);
    cell->setBorder(0.25, QColor(204, 204, 204));
}

// Shrinks the label's font until its one line fits its width.
inline void shrinkToFit(ui::Label* label, double minimumSize = 8)
{
    QFont f = label->font();
    while (f.pixelSize() > minimumSize && QFontMetricsF(f).horizontalAdvance(label->text()) > label->width())
        f.setPixelSize(f.pixelSize() - 1);
    label->setFont(f);
}

}  // namespace booking
