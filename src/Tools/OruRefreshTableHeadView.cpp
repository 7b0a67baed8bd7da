/*
 * Gives the shared refresh machinery a header's look and counts a release at offset -31, but not
 * at -30, as a trigger.
 */
#include "OruRefreshTableHeadView.h"

OruRefreshTableHeadView::OruRefreshTableHeadView(const ui::Rect& frame)
    : OruRefreshViewWithDelegate(frame, Look{Qt::white, 5, 25, ui::Rect(25, 7, 22, 40), "下拉即可更新...", 50})
{
}

bool OruRefreshTableHeadView::releaseTriggers(const ui::ScrollView* scrollView) const
{
    return scrollView->contentOffset().y() < -30;
}
