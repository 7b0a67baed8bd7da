#include "OruRefreshTableHeadView.h"

OruRefreshTableHeadView::OruRefreshTableHeadView(const ui::Rect& frame)
    : OruRefreshView(frame, Look{Qt::white, 5, 25, ui::Rect(25, 7, 22, 40), "下拉即可更新...", 50})
{
}

bool OruRefreshTableHeadView::delegateIsLoading()
{
    return _delegate && _delegate->oruRefreshTableHeaderDataSourceIsLoading(this);
}

void OruRefreshTableHeadView::delegateDidTrigger()
{
    if (_delegate)
        _delegate->oruRefreshTableHeaderDidTriggerRefresh(this);
}

std::optional<QDateTime> OruRefreshTableHeadView::delegateLastUpdated()
{
    return _delegate ? _delegate->oruRefreshTableHeaderDataSourceLastUpdated(this) : std::nullopt;
}

bool OruRefreshTableHeadView::releaseTriggers(const ui::ScrollView* scrollView) const
{
    return scrollView->contentOffset().y() < -30;
}
