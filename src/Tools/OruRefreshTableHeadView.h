#pragma once

#include "OruRefreshView.h"

class OruRefreshTableHeadView;

// The list screen behind a pull-down header.
using OruRefreshTableHeadeDelegate = OruRefreshDelegate<OruRefreshTableHeadView>;

// The twin of the load-more footer for the top of a list: a release with the list pulled down
// more than 30 points above its top asks the delegate to load.
class OruRefreshTableHeadView : public OruRefreshViewWithDelegate<OruRefreshTableHeadView> {
    Q_OBJECT
public:
    explicit OruRefreshTableHeadView(const ui::Rect& frame = ui::Rect());

protected:
    bool releaseTriggers(const ui::ScrollView* scrollView) const override;
};
