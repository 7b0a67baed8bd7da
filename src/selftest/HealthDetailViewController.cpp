/*
 * Shows DetailString in a read-only text view; the string must be set before the view loads, as
 * later changes aren't displayed.
 */
#include "HealthDetailViewController.h"

#include "ui/ClassRegistry.h"

void HealthDetailViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    textView = view()->add<ui::TextView>(ui::Rect(10, 10, 300, visibleHeight()));
    textView->setBackgroundColor(Qt::transparent);
    textView->setFont(ui::systemFont(16));
    textView->setEditable(false);
    textView->setText(DetailString);
}

UI_REGISTER_CLASS(HealthDetailViewController)
