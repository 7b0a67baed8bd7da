#pragma once

#include "Control.h"

#include <QStringList>

namespace ui {

// A row of segments with titles, one selected; a tap on another segment selects it and sends
// ValueChanged. No selection is -1.
class SegmentedControl : public Control {
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList& items, const Rect& frame = Rect(), QWidget* parent = nullptr);

    int numberOfSegments() const { return int(items_.size()); }
    QString titleForSegmentAtIndex(int index) const { return items_.value(index); }
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);  // programmatic: sends nothing
    QColor tintColor() const { return tint_; }
    void setTintColor(const QColor& c);

    // A finger on the segment.
    void tapSegment(int index);

protected:
    void draw(QPainter& p) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QStringList items_;
    int selected_ = -1;
    QColor tint_ = QColor(0, 122, 255);
};

}  // namespace ui
