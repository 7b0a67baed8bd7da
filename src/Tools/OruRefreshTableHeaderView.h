#pragma once

#include "OruRefreshView.h"

class OruRefreshTableHeaderView;

// The list screen behind a load-more footer.
using OruRefreshTableHeaderDelegate = OruRefreshDelegate<OruRefreshTableHeaderView>;

// The pull-up footer of the paged lists: placed directly below the last row, it asks its
// delegate to load the next page when the list is let go more than 70 points past its end.
class OruRefreshTableHeaderView : public OruRefreshViewWithDelegate<OruRefreshTableHeaderView> {
    Q_OBJECT
public:
    explicit OruRefreshTableHeaderView(const ui::Rect& frame = ui::Rect());

protected:
    bool releaseTriggers(const ui::ScrollView* scrollView) const override;
};
