#pragma once

#include "ui/AlertView.h"

#include <functional>

// An alert that hands the tapped button's index to a handler instead of a delegate.
class QevAlertView : public ui::AlertView, public ui::AlertViewDelegate {
    Q_OBJECT
public:
    QevAlertView(const QString& title, const QString& message, const QString& cancelButtonTitle,
                 const QStringList& otherButtonTitles = {});

    // Becomes its own delegate, keeps the handler and shows the alert.
    void ShowBlock(std::function<void(qint64)> handler);
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;

private:
    std::function<void(qint64)> AlertBlock;
};
