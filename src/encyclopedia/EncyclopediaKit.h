#pragma once

#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/View.h"
#include "look/Look.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// Pieces every screen of the encyclopedia and the triage shares.
namespace encyclopedia {

// The app's look, as the encyclopedia's screens name it.
using look::backHomeButton;
using look::contentHeight;
using look::grey;
using look::textHeight;
using look::themeBlue;

double screenWidth();

// Server text as plain text. Each chain replaces a fixed list of HTML remnants; the first three
// then strip every remaining tag with flattenHTML().
QString cleanDiseaseText(const QString& text);      // disease and medicine pages
QString cleanArticleRowText(const QString& text);   // rows of the news lists
QString cleanArticlePageText(const QString& text);  // the article page
// The triage's disease page: its own chain, which leaves unknown tags in place.
QString cleanSymptomDiseaseText(const QString& text);
// Removes every "<…>" (each distinct tag wherever it occurs) and trims the ends; a "<" with no
// ">" after it stays.
QString flattenHTML(const QString& html);

// The ten fields of a disease record, label and key, in the order the pages show them.
const QList<QPair<QString, QString>>& diseaseFields();

// The list row of the encyclopedia: white, light grey while selected, the text in bold 20 and
// the arrow at the right. Reused by identifier and configured afresh for the row.
inline constexpr double kRowHeight = 46;
ui::TableViewCell* encyclopediaCell(ui::TableView* table, const QString& identifier, const QString& text,
                                    double height = kRowHeight);

// A plain table of the screen's width, clear, without separators.
ui::TableView* plainTable(const ui::Rect& frame);

// "暂无数据" where a search found nothing: under the picture "qmtt_al.png", or alone in the middle.
void addNoDataView(ui::View* parent, bool withPicture = true);

// A white card with a title over a line and the text below it, at y in the scroll view's
// content; `measured` is the text's height, the card and the text view are that much higher than
// it. Answers the card's height.
double addTextCard(ui::ScrollView* scroll, double y, const QString& title, const QString& text, double measured,
                   const QColor& border, double cardExtra = 65, double textExtra = 10, double labelWidth = 100);

}  // namespace encyclopedia
