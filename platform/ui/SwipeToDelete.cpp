/*
 * Watches a table's mouse events for a leftward drag and offers a delete button on the row where
 * it began. The event filter finds the row, swipeRow checks it and puts up the button, and the
 * button's action hands the row to the table's deleteRow. button_ and row_ are set together and
 * cleared together by hide.
 */
#include "SwipeToDelete.h"

#include "Button.h"
#include "TableView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

namespace ui {

namespace {
constexpr double kSwipe = 40;       // how far left a finger goes to mean "delete"
constexpr double kButtonWidth = 70;
}  // namespace

// The table is the parent, so this object is destroyed along with it.
SwipeToDelete::SwipeToDelete(TableView* table) : QObject(table), table_(table) { table->installEventFilter(this); }

SwipeToDelete* SwipeToDelete::enable(TableView* table) { return new SwipeToDelete(table); }

void SwipeToDelete::hide()
{
    // hide also runs inside the button's own action, so the button must outlive the call and is
    // deleted later.
    if (button_)
        button_->deleteLater();
    button_ = nullptr;
    row_.reset();
}

void SwipeToDelete::swipeRow(IndexPath ip)
{
    // The old button goes first, so at most one is shown, even when the new row turns out not to
    // be editable.
    hide();
    auto* source = table_->dataSource();
    if (!source || !table_->cellForRowAtIndexPath(ip) || !source->canEditRowAtIndexPath(table_, ip))
        return;
    QString title = table_->delegate() ? table_->delegate()->titleForDeleteConfirmationButtonForRowAtIndexPath(table_, ip)
                                       : QString();
    if (title.isEmpty())
        title = QStringLiteral("Delete");
    const Rect r = table_->rectForRowAtIndexPath(ip);
    // The button covers the right end of the row: in a row 320 wide it starts at 320 - 70 = 250.
    button_ = table_->add<Button>(Rect(r.x() + r.width() - kButtonWidth, r.y(), kButtonWidth, r.height()));
    button_->setBackgroundColor(QColor(252, 61, 57));
    button_->setTitle(title);
    button_->setTitleColor(Qt::white);
    button_->raise();
    row_ = ip;
    button_->addTarget(ControlEvent::TouchUpInside, [this](Control*) {
        // The row is copied first because hide clears row_.
        const auto ip = row_;
        hide();
        if (ip)
            table_->deleteRow(*ip);
    });
}

bool SwipeToDelete::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != table_)
        return false;
    // Only mouse events are read as such.
    auto* e = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                  ? static_cast<QMouseEvent*>(event)
                  : nullptr;
    switch (event->type()) {
    case QEvent::ContextMenu: {
        // Without a finger: the context click (or the menu key) on a row offers its delete too.
        const QPointF at = static_cast<QContextMenuEvent*>(event)->pos();
        // The event position is relative to the table, while rows are found in content
        // coordinates: y = 30 in a table scrolled by 100 means 130.
        const Point offset = table_->contentOffset();
        if (auto ip = table_->indexPathForRowAtPoint(Point(at.x() + offset.x(), at.y() + offset.y())))
            swipeRow(*ip);
        return true;
    }
    case QEvent::MouseButtonPress:
        if (e->button() == Qt::LeftButton) {
            pressing_ = true;
            pressAt_ = e->position();
            hide();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (pressing_ && e->button() == Qt::LeftButton) {
            pressing_ = false;
            const QPointF d = e->position() - pressAt_;
            // A move of (-50, 20) counts, as 20 is under half of 50; (-50, 30) is too steep and is
            // left as a scroll.
            if (d.x() <= -kSwipe && std::abs(d.y()) < std::abs(d.x()) / 2) {
                const Point offset = table_->contentOffset();
                // The row is looked up where the press began, not where the finger ended.
                if (auto ip = table_->indexPathForRowAtPoint(Point(pressAt_.x() + offset.x(), pressAt_.y() + offset.y())))
                    swipeRow(*ip);
            }
        }
        break;
    default:
        break;
    }
    return false;  // the table still scrolls and taps as before
}

}  // namespace ui
