#pragma once

#include "look/Look.h"

#include "ui/Label.h"
#include "ui/TableView.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

// Small pieces shared by the report, department-and-doctor and registration-record screens.
namespace reports {

// The app's look, named as the report screens name it.
using look::backHomeButton;
using look::contentHeight;
using look::grey;
using look::readOnlyTextView;
using look::styleListCell;
using look::textHeight;
using look::themeBlue;

// A one-colour strip, for separator lines.
ui::View* line(const ui::Rect& frame, const QColor& color, ui::View* parent);

// An 80-point doctor row of the table (a reused one where there is): photo (through the
// download cache, "doctor_default.png" until it arrives), name, position and skills. Without a
// photo the row shows the default picture or none, as the list wants.
ui::TableViewCell* doctorCell(ui::TableView* table, const QVariantMap& doctor, bool defaultWithoutPhoto,
                              const QColor& positionColor);

// Whether a server value is there at all: neither missing nor null.
bool isPresent(const QVariantMap& dict, const QString& key);

// A label and its value, as the report detail screens list their header fields.
using FieldList = QList<QPair<QString, QString>>;

// The white bordered box of a report's header fields at x, y in the parent, 50 points a row;
// a field whose value is empty gets no row. Answers the box's height.
double fieldBox(ui::View* parent, double x, double y, const FieldList& fields);

// A one-line label with its text, font and colour, added to the parent.
ui::Label* label(ui::View* parent, const ui::Rect& frame, const QString& text, const QFont& font,
                 const QColor& color = Qt::black);

}  // namespace reports
