#pragma once

#include "ui/TableView.h"

#include <QVariantMap>

// The looks of the news rows, shared by the tab lists and the related list of an article.
namespace news {

constexpr double kHeadlineHeight = 213;
constexpr double kRowHeight = 70;

// A cell for the kind of row, taken from the table's reuse pool or made, its content cleared.
ui::TableViewCell* reusedCell(ui::TableView* table, const QString& identifier, bool withBackground);

// The headline: the big picture with the title on a light strip over its bottom.
void fillHeadline(ui::TableViewCell* cell, const QVariantMap& row);

// An ordinary row: small picture, title, and two lines of the summary (or of the text).
void fillArticleRow(ui::TableViewCell* cell, const QVariantMap& row, double textX, double textWidth);

}  // namespace news
