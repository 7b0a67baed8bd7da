#pragma once

#include "ui/NavigationController.h"
#include "ui/TableView.h"

#include <QString>

// The rows of the triage's lists: 9-point spacers between 47- or 50-point rows drawn on the
// picture "cell_normal" with the text in grey and an arrow.
namespace triage {

inline bool isSpacer(int row) { return row % 2 == 0; }
inline int itemOf(int row) { return (row - 1) / 2; }

ui::TableViewCell* spacerCell(ui::TableView* table);
// Rows that open nothing show no arrow.
ui::TableViewCell* itemCell(ui::TableView* table, const QString& identifier, const QString& text,
                            double height, bool arrow = true);
// Shows the row picture of the item pressed or normal again.
void setItemPressed(ui::TableView* table, int row, bool pressed);

// Pops back to the first triage screen of the stack; false when there is none.
bool popToTriageScreen(ui::NavigationController* nav);

}  // namespace triage
