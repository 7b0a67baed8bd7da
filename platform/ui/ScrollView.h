#pragma once

#include "View.h"

#include <QTimer>

namespace ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewWillBeginDragging(ScrollView*) {}
    virtual void scrollViewDidEndDragging(ScrollView*, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView*) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView*) {}
};

// The phone's scroll view: a content view moved by the content offset, content size and insets,
// paging, and dragging with a rubber band beyond the ends. A person drags with the mouse (press on
// anything that does not take touches itself) or scrolls with the wheel; a wheel pushed past an
// end drags the content beyond it as a finger would, and lets go after a short pause.
class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(const Rect& frame = Rect(), QWidget* parent = nullptr);

    QWidget* contentHost() override;
    View* contentView() const { return content_; }

    Size contentSize() const { return contentSize_; }
    void setContentSize(const Size& s);
    Point contentOffset() const { return offset_; }
    void setContentOffset(const Point& p);  // animates inside ui::animate
    void setContentOffset(const Point& p, bool animated);
    EdgeInsets contentInset() const { return inset_; }
    void setContentInset(const EdgeInsets& e);  // animates inside ui::animate
    void scrollRectToVisible(const Rect& r, bool animated);

    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool on) { paging_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    void setBounces(bool on) { bounces_ = on; }
    void setShowsHorizontalScrollIndicator(bool on) { hIndicator_ = on; }
    void setShowsVerticalScrollIndicator(bool on) { vIndicator_ = on; }
    bool isDragging() const { return dragging_; }

    ScrollViewDelegate* scrollDelegate() const { return delegate_; }
    void setScrollDelegate(ScrollViewDelegate* d) { delegate_ = d; }

    // A drag as a finger makes it: begin, move the content to offsets (rubber band beyond the
    // ends is the caller's), end. The mouse goes through these too.
    void beginDragging();
    void dragTo(const Point& offset);
    void endDragging();

    Point minOffset() const;
    Point maxOffset() const;

protected:
    // A tap that did not become a drag, in content coordinates.
    virtual void tapAt(const Point&) {}
    virtual void offsetChanged() {}
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void draw(QPainter& p) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void applyOffset(const Point& p);
    void settle();
    Point clamp(const Point& p) const;
    Point clamp(const Point& p, const EdgeInsets& in) const;
    void endWheelDrag();

    View* content_;
    Size contentSize_;
    Point offset_;
    EdgeInsets inset_;
    bool paging_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool hIndicator_ = true;
    bool vIndicator_ = true;
    bool dragging_ = false;
    ScrollViewDelegate* delegate_ = nullptr;
    bool pressed_ = false;
    QPointF pressPos_;
    Point pressOffset_;
    Point pressPageOffset_;
    EdgeInsets insetTarget_;  // where an inset animation under way is going
    bool wheelDragging_ = false;
    QTimer wheelPause_;
};

}  // namespace ui
