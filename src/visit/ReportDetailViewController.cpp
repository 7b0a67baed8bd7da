/*
 * Creates the sheet's scroll view; ScrollView is null until a subclass calls addScrollView.
 */
#include "ReportDetailViewController.h"

void ReportDetailViewController::addScrollView()
{
    ScrollView = view()->add<ui::ScrollView>(ui::Rect(0, 0, 320, reports::contentHeight()));
    ScrollView->setShowsHorizontalScrollIndicator(false);
    ScrollView->setShowsVerticalScrollIndicator(false);
}
