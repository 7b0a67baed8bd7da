/*
 * Adapts the delegate-based alert to a plain handler by letting the alert act as its own delegate:
 * ShowBlock() stores the handler, and clickedButtonAtIndex() passes the index on.
 */
#include "QevAlertView.h"

QevAlertView::QevAlertView(const QString& title, const QString& message, const QString& cancelButtonTitle,
                           const QStringList& otherButtonTitles)
    : ui::AlertView(title, message, nullptr, cancelButtonTitle, otherButtonTitles)
{
}

void QevAlertView::ShowBlock(std::function<void(qint64)> handler)
{
    // Its own delegate: the alert owns itself, so the reference must not own it.
    setDelegate(std::shared_ptr<ui::AlertViewDelegate>(static_cast<ui::AlertViewDelegate*>(this),
                                                       [](ui::AlertViewDelegate*) {}));
    AlertBlock = std::move(handler);
    show();
}

void QevAlertView::clickedButtonAtIndex(ui::AlertView*, int buttonIndex)
{
    // Runs a copy, so the handler may set a new one or destroy the alert while it runs.
    if (AlertBlock) {
        auto handler = AlertBlock;
        handler(buttonIndex);
    }
}
