#pragma once

#include "OruRefreshView.h"

class OruRefreshTableHeadView;

// The list screen behind a pull-down header.
class OruRefreshTableHeadeDelegate {
public:
    virtual ~OruRefreshTableHeadeDelegate() = default;
    virtual void oruRefreshTableHeaderDidTriggerRefresh(OruRefreshTableHeadView* view) = 0;
    virtual bool oruRefreshTableHeaderDataSourceIsLoading(OruRefreshTableHeadView* view) = 0;
    // Optional; none (the default) leaves the last-update line empty.
    virtual std::optional<QDateTime> oruRefreshTableHeaderDataSourceLastUpdated(OruRefreshTableHeadView*)
    {
        return std::nullopt;
    }
};

// The twin of the load-more footer for the top of a list: a release with the list pulled down
// more than 30 points above its top asks the delegate to load.
class OruRefreshTableHeadView : public OruRefreshView {
    Q_OBJECT
public:
    explicit OruRefreshTableHeadView(const ui::Rect& frame = ui::Rect());

    OruRefreshTableHeadeDelegate* delegate() const { return _delegate; }
    void setDelegate(OruRefreshTableHeadeDelegate* delegate) { _delegate = delegate; }

protected:
    bool delegateIsLoading() override;
    void delegateDidTrigger() override;
    std::optional<QDateTime> delegateLastUpdated() override;
    bool releaseTriggers(const ui::ScrollView* scrollView) const override;

private:
    OruRefreshTableHeadeDelegate* _delegate = nullptr;  // the screen, which owns this view
};
