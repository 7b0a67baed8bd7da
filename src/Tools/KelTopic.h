#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"
#include "ui/Timer.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <vector>

class KelTopic;

class KelTopicDelegate {
public:
    virtual ~KelTopicDelegate() = default;
    virtual void currentPage(int currentPage, unsigned total) = 0;  // on every scroll step
    virtual void didClick(const QVariantMap& item) = 0;
};

// The picture banner of the home screens: a paged strip that wraps around endlessly, moves on by
// itself every 5 seconds and shows page dots and, by type, a caption with the picture's title.
//
// Items: "pic" (with "isLoc" true a ui::Image or the name of a shipped picture, else the
// picture's URL), "title", "isLoc", and an optional "placeholderImage" (ui::Image or name).
class KelTopic : public ui::ScrollView, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    explicit KelTopic(const ui::Rect& frame = ui::Rect());
    ~KelTopic() override;

    QVariantList pics() const { return pics_; }
    void setPics(const QVariantList& pics);
    qint64 totalNum() const { return totalNum_; }
    void setTotalNum(qint64 n) { totalNum_ = n; }
    ui::Rect rect() const { return rect_; }
    void setRect(const ui::Rect& r) { rect_ = r; }
    QWidget* scrollView() const { return scrollView_; }
    void setScrollView(QWidget* container) { scrollView_ = container; }
    qint64 type() const { return type_; }
    void setType(qint64 type) { type_ = type; }
    KelTopicDelegate* Keldelegate() const { return Keldelegate_; }
    void setKeldelegate(KelTopicDelegate* d) { Keldelegate_ = d; }

    // Called once the properties are set: builds the pages, shows the first picture and starts
    // the timer when there are 2 or more pictures.
    void upDate();
    void releaseTimer();
    void setSelf();
    void scrollTopic();
    void click(ui::View* sender);

    void scrollViewDidScroll(ui::ScrollView*) override;
    void scrollViewWillBeginDragging(ui::ScrollView*) override;
    void scrollViewDidEndDragging(ui::ScrollView*, bool willDecelerate) override;

    // What is shown, for the owner and tests.
    int currentPageIndex() const { return currentPage_; }
    int nextPosition() const { return scrollTopicFlag_; }
    std::shared_ptr<ui::Timer> scrollTimer() const { return scrollTimer_; }
    ui::PageControl* pageControl() const { return pageControl_; }
    ui::Label* titleLabel() const { return title_; }
    const std::vector<ui::ImageView*>& pictureViews() const { return pages_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    int realCount() const;  // n: the pictures without the two wrap copies
    QString titleAt(int entry) const;
    void startTimer();
    void removeDecorations();

    QVariantList pics_;
    bool wrapped_ = false;
    qint64 totalNum_ = 0;
    ui::Rect rect_;
    QPointer<QWidget> scrollView_;
    qint64 type_ = 0;
    KelTopicDelegate* Keldelegate_ = nullptr;

    bool flag_ = false;
    int currentPage_ = 0;
    int scrollTopicFlag_ = 0;
    std::shared_ptr<ui::Timer> scrollTimer_;
    QPointer<ui::PageControl> pageControl_;
    QPointer<ui::Label> title_;
    bool decorated_ = false;
    std::vector<ui::ImageView*> pages_;
};
