#pragma once

#include "ui/TableView.h"

#include <QString>
#include <QStringList>

// Shared by the floor screens.
namespace floors {

// Digit runs compare by their value, everything else by character code: "2" < "10" < "B1".
int numericCompare(const QString& a, const QString& b);
QStringList sortedFloors(QStringList floors);

// The row look of both floor lists: plain text on white, a hairline grey frame, no highlight.
ui::TableViewCell* departmentCell(ui::TableView* table, const QString& text);

// A reply's text as shown: null or missing reads as "".
QString textOf(const QVariant& v);

// The shipped property lists of the building map (an array of texts; empty when unreadable).
QStringList bundlePlist(const QString& name);

}  // namespace floors
