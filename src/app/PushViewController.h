#pragma once

#include "push/PushHub.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/SerialQueue.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <memory>

// Developer test screen: connects to the push service with the certificate of the
// settings and pushes a test notification to the device token of the settings. Connecting,
// pushing and flushing run on the screen's own serial queue. No push service is reachable from
// here: connecting fails, the reason shows in the message line, and "Push" stays disabled.
class PushViewController : public ui::ViewController, public push::HubDelegate {
public:
    void viewDidLoad() override;

    void BackAct();
    void connect();
    void push();
    void notificationDidFailWithResult(const push::Notification& notification, push::Result result) override;
    void log(const QString& text, bool warning);  // on the main queue, red when warning
    static void logTo(const std::weak_ptr<PushViewController>& screen, const QString& text, bool warning);

    // The payload of a test notification: {"aps": {"alert", "badge" 1, "sound" "default"}}.
    static QByteArray payloadWithAlert(const QString& alert);

    ui::Button* _connectButton = nullptr;
    ui::TextField* _textField = nullptr;
    ui::Button* _pushButton = nullptr;
    ui::Label* _infoLabel = nullptr;
    std::shared_ptr<push::Hub> _hub;
    std::unique_ptr<ui::SerialQueue> _serial;
};
