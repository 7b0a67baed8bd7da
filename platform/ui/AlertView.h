#pragma once

#include "View.h"

#include <QStringList>
#include <QVariant>
#include <memory>

namespace ui {

class AlertView;
class ScrollView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView* alertView, int buttonIndex) = 0;
};

// A non-blocking alert over the key window. Buttons are numbered from 0: the cancel button
// first, then the others. The delegate is held until the alert has been answered.
class AlertView : public View {
    Q_OBJECT
public:
    AlertView(const QString& title, const QString& message, std::shared_ptr<AlertViewDelegate> delegate,
              const QString& cancelButtonTitle, const QStringList& otherButtonTitles = {});
    ~AlertView() override;

    // Shows an alert with one button "确定"-style and no delegate.
    static AlertView* showSimple(const QString& title, const QString& message, const QString& button);

    void show();
    QString title() const { return title_; }
    QString message() const { return message_; }
    int numberOfButtons() const { return int(buttons_.size()); }
    QString buttonTitleAtIndex(int i) const { return buttons_.value(i); }
    QStringList buttonTitles() const { return buttons_; }
    int cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }
    void setDelegate(std::shared_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }
    AlertViewDelegate* delegate() const { return delegate_.get(); }
    QVariant userInfo() const { return userInfo_; }
    void setUserInfo(const QVariant& v) { userInfo_ = v; }
    bool isVisible() const { return shown_; }
    // The box on screen, and the message's scroll view (nullptr without a message); once shown.
    View* box() const { return box_; }
    ScrollView* messageScrollView() const { return messageScroll_; }

    // A person taps the button: the alert goes, then the delegate hears the index.
    void clickButtonAtIndex(int index);
    void dismissWithClickedButtonIndex(int index, bool animated);  // no delegate call

    static std::vector<AlertView*> visibleAlerts();
    static AlertView* topAlert();

protected:
    void layoutSubviews() override;

private:
    void build();
    QString title_, message_;
    QStringList buttons_;
    bool hasCancel_ = false;
    std::shared_ptr<AlertViewDelegate> delegate_;
    QVariant userInfo_;
    bool shown_ = false;
    View* box_ = nullptr;
    ScrollView* messageScroll_ = nullptr;
};

}  // namespace ui
