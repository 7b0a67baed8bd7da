/*
 * Lays out a centred white box with a title bar and read-only text inside a full-screen grey
 * button. Create the popup with new and call show() once; from then on it deletes itself, so the
 * pointer is dead after dismiss().
 */
#include "ToskAlertView.h"

#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/Window.h"

ToskAlertView::ToskAlertView() : ui::Button(ui::Rect(0, 0, 320, ui::Window::screenHeight()))
{
    setBackgroundColor(QColor(128, 128, 128, 128));
    addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control*) { dismiss(); });

    popupView = new ui::View(ui::Rect(0, 0, 280, 320));
    popupView->setBackgroundColor(Qt::white);
    topView = popupView->add<ui::View>(ui::Rect(0, 0, 280, 40));
    topView->setBackgroundColor(QColor(39, 146, 202));

    titleLabel = popupView->add<ui::Label>(ui::Rect(80, 12, 120, 20));
    titleLabel->setText(QStringLiteral("医生简介"));
    titleLabel->setTextColor(Qt::white);
    titleLabel->setTextAlignment(Qt::AlignHCenter);
    titleLabel->setFont(ui::systemFont(20));

    summaryTextView = popupView->add<ui::TextView>(ui::Rect(15, 40, 250, 259));
    summaryTextView->setFont(ui::systemFont(18));
    summaryTextView->setEditable(false);

    addSubview(popupView);
    popupView->setCenter(bounds().center());
}

ToskAlertView::ToskAlertView(const QString& summary) : ToskAlertView() { summaryTextView->setText(summary); }

void ToskAlertView::show()
{
    // With no key window nothing could display or close the popup, so it is released here.
    if (auto* window = ui::Window::key())
        window->addOverlay(this);
    else
        deleteLater();
}

void ToskAlertView::dismiss()
{
    // Deletion is deferred because this runs inside the button's own tap handler.
    removeFromSuperview();
    deleteLater();
}
