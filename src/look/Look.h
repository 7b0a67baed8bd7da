#pragma once

// The app's look, shared by every subsystem: the palette, the measures of the screen, the text
// measure, the home-style back button and the list rows.

#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TextView.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>

namespace look {

// The theme blue of bars, buttons, tabs and indicators.
inline QColor themeBlue() { return QColor(0, 63, 152); }
inline QColor grey(int level) { return QColor(level, level, level); }

// Height of the screen below the status and navigation bars.
double contentHeight();

// The navigation bar's home-style back button (back_home.png), size × size points.
ui::Button* backHomeButton(double size, std::function<void()> action);

// Height of the text wrapped at word boundaries (or anywhere, where a word is too long) in the
// width; 0 for no limit.
double textHeight(const QString& text, const QFont& font, double width, double limit = 0);

// A text view that only shows its text: no editing, no scrolling, no margins of its own (so
// textHeight() tells how high it must be) and a drag on it moves the scroll view under it.
ui::TextView* readOnlyTextView(const ui::Rect& frame, const QString& text, const QFont& font);

// The list rows' look: white, light grey while selected, a hairline grey border around the
// content and the arrow picture near the right edge.
void styleListCell(ui::TableViewCell* cell, double height);

// A white row that shows the colour while touched.
void setWhiteRow(ui::TableViewCell* cell, double rowHeight, const QColor& touched);

}  // namespace look
