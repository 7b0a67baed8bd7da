#pragma once

#include "View.h"

#include <functional>
#include <vector>

namespace ui {

enum class ControlEvent {
    TouchDown,
    TouchDownRepeat,
    TouchDragInside,
    TouchDragOutside,
    TouchDragEnter,
    TouchDragExit,
    TouchUpInside,
    TouchUpOutside,
    TouchCancel,
    ValueChanged,
    EditingDidBegin,
    EditingChanged,
    EditingDidEnd,
};

enum class ControlState { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

// A view that sends actions for touches, and has enabled, selected and highlighted states.
class Control : public View {
    Q_OBJECT
public:
    using Action = std::function<void(Control* sender)>;
    explicit Control(const Rect& frame = Rect(), QWidget* parent = nullptr);

    void addTarget(ControlEvent event, Action action);
    void removeAllTargets();
    void sendActionsForControlEvents(ControlEvent event);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool on);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool on);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool on);
    ControlState state() const;

    // What a finger does: touch down and up inside. Does nothing while disabled or hidden.
    void tap();
    // A gesture took the touch under way: it ends untapped (TouchCancel).
    void cancelTracking();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    std::vector<std::pair<ControlEvent, Action>> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool inside_ = false;
};

}  // namespace ui
