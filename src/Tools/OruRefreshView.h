#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Spinner.h"
#include "ui/View.h"

#include <QDateTime>
#include <optional>

// What the pull-up footer and the pull-down header share: the status line, the last-update
// line, the arrow, the spinner and the state machine driven by the list's scroll steps. The
// two differ only in their look, their pull distance and where a release triggers a load.
class OruRefreshView : public ui::View {
    Q_OBJECT
public:
    enum State { Pulling = 0, Normal = 1, Loading = 2, AllLoaded = 3 };

    int state() const { return _state; }
    void setState(int state);
    void refreshLastUpdatedDate();
    void refreshLastUpdatedFinishDate();

    // The owner forwards its list's scroll steps, releases and the end of each load.
    void oruRefreshScrollViewDidScroll(ui::ScrollView* scrollView);
    void oruRefreshScrollViewDidEndDragging(ui::ScrollView* scrollView);
    void oruRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView* scrollView, bool isFinish);

    double pullDistance() const { return look_.pullDistance; }
    ui::Label* statusLabel() const { return _statusLabel; }
    ui::Label* lastUpdatedLabel() const { return _lastUpdatedLabel; }
    ui::ImageView* arrowImage() const { return _arrowImage; }
    ui::Spinner* activityView() const { return _activityView; }

    static constexpr const char* kLastRefreshKey = "OruRefreshTableView_LastRefresh";

protected:
    struct Look {
        QColor background;
        double statusY;
        double lastUpdatedY;
        ui::Rect arrow;
        const char* normalText;
        double pullDistance;  // also the bottom inset while loading
    };
    OruRefreshView(const ui::Rect& frame, const Look& look);

    // The delegate, as each view's own protocol reaches it. No delegate: nothing is loading.
    virtual bool delegateIsLoading() = 0;
    virtual void delegateDidTrigger() = 0;
    // None: the delegate keeps no update time.
    virtual std::optional<QDateTime> delegateLastUpdated() = 0;
    virtual bool releaseTriggers(const ui::ScrollView* scrollView) const = 0;

    void layoutSubviews() override;

    int _state = Normal;
    ui::Label* _statusLabel;
    ui::Label* _lastUpdatedLabel;
    ui::ImageView* _arrowImage;
    ui::Spinner* _activityView;

private:
    Look look_;
};

// The list screen behind one kind of refresh view; Kind names the view, so one screen can serve
// a header and a footer apart.
template <class Kind>
class OruRefreshDelegate {
public:
    virtual ~OruRefreshDelegate() = default;
    virtual void oruRefreshTableHeaderDidTriggerRefresh(Kind* view) = 0;
    virtual bool oruRefreshTableHeaderDataSourceIsLoading(Kind* view) = 0;
    // Optional; none (the default) leaves the last-update line empty.
    virtual std::optional<QDateTime> oruRefreshTableHeaderDataSourceLastUpdated(Kind*) { return std::nullopt; }
};

// A refresh view that reaches its screen through OruRefreshDelegate<Kind>; Kind is the view itself.
template <class Kind>
class OruRefreshViewWithDelegate : public OruRefreshView {
public:
    OruRefreshDelegate<Kind>* delegate() const { return _delegate; }
    void setDelegate(OruRefreshDelegate<Kind>* delegate) { _delegate = delegate; }

protected:
    using OruRefreshView::OruRefreshView;

    bool delegateIsLoading() override { return _delegate && _delegate->oruRefreshTableHeaderDataSourceIsLoading(self()); }
    void delegateDidTrigger() override
    {
        if (_delegate)
            _delegate->oruRefreshTableHeaderDidTriggerRefresh(self());
    }
    std::optional<QDateTime> delegateLastUpdated() override
    {
        return _delegate ? _delegate->oruRefreshTableHeaderDataSourceLastUpdated(self()) : std::nullopt;
    }

private:
    Kind* self() { return static_cast<Kind*>(this); }

    OruRefreshDelegate<Kind>* _delegate = nullptr;  // the screen, which owns this view
};
