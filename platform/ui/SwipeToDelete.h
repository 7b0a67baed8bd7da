#pragma once

#include "Geometry.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <optional>

namespace ui {

class Button;
class TableView;

// Swipe-to-delete on a table's rows: a finger (the mouse) drawn leftwards across a row shows the
// row's red delete button at its right end; tapping it asks the data source to commit the
// deletion, any other touch on the table hides it. Scrolling is left to the table.
class SwipeToDelete : public QObject {
    Q_OBJECT
public:
    static SwipeToDelete* enable(TableView* table);

    // What a swipe across the row does: shows its delete button (if the row can be deleted).
    void swipeRow(IndexPath ip);
    Button* confirmButton() const { return button_; }
    std::optional<IndexPath> shownRow() const { return row_; }
    void hide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SwipeToDelete(TableView* table);
    TableView* table_;
    QPointer<Button> button_;
    std::optional<IndexPath> row_;
    QPointF pressAt_;
    bool pressing_ = false;
};

}  // namespace ui
