#pragma once

#include "OruRefreshView.h"

class OruRefreshTableHeaderView;

// The list screen behind a load-more footer.
class OruRefreshTableHeaderDelegate {
public:
    virtual ~OruRefreshTableHeaderDelegate() = default;
    virtual void oruRefreshTableHeaderDidTriggerRefresh(OruRefreshTableHeaderView* view) = 0;
    virtual bool oruRefreshTableHeaderDataSourceIsLoading(OruRefreshTableHeaderView* view) = 0;
    // Optional; none (the default) leaves the last-update line empty.
    virtual std::optional<QDateTime> oruRefreshTableHeaderDataSourceLastUpdated(OruRefreshTableHeaderView*)
    {
        return std::nullopt;
    }
};

// The pull-up footer of the paged lists: placed directly below the last row, it asks its
// delegate to load the next page when the list is let go more than 70 points past its end.
class OruRefreshTableHeaderView : public OruRefreshView {
    Q_OBJECT
public:
    explicit OruRefreshTableHeaderView(const ui::Rect& frame = ui::Rect());

    OruRefreshTableHeaderDelegate* delegate() const { return _delegate; }
    void setDelegate(OruRefreshTableHeaderDelegate* delegate) { _delegate = delegate; }

protected:
    bool delegateIsLoading() override;
    void delegateDidTrigger() override;
    std::optional<QDateTime> delegateLastUpdated() override;
    bool releaseTriggers(const ui::ScrollView* scrollView) const override;

private:
    OruRefreshTableHeaderDelegate* _delegate = nullptr;  // the screen, which owns this view
};
