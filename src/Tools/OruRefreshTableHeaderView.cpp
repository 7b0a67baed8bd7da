/*
 * Gives the shared refresh machinery a footer's look and its test for a release past the end.
 */
#include "OruRefreshTableHeaderView.h"

OruRefreshTableHeaderView::OruRefreshTableHeaderView(const ui::Rect& frame)
    : OruRefreshViewWithDelegate(frame, Look{ui::rgb(239, 239, 239), 12, 30, ui::Rect(25, 10, 27, 50), "上拉即可更新...", 70})
{
}

bool OruRefreshTableHeaderView::releaseTriggers(const ui::ScrollView* scrollView) const
{
    // With a 480-point frame over 1000 points of content, offset 591 gives 1071 and triggers; 590
    // gives 1070 and does not.
    const double bottom = scrollView->contentOffset().y() + scrollView->frame().height();
    return bottom > scrollView->contentSize().height() + 70;
}
