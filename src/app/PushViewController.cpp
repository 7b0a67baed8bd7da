/*
 * Connects to a push gateway and sends a test message, keeping the slow work off the main thread.
 * Each button handler reads the settings and the text field first, then posts a block with copies
 * to the serial queue; results return through dispatchMain, where the views are touched. _hub is
 * the connection state: set only after a successful connect, it turns the connect button into a
 * disconnect button and lets push() work.
 */
#include "PushViewController.h"

#include "core/Settings.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/Dispatch.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

UI_REGISTER_CLASS(PushViewController)

namespace {

// The certificate ships with the app as a resource; a path of the file system works as well.
QByteArray readCertificate(const QString& name)
{
    // The resource is tried before the plain path. An empty name opens neither, and if nothing
    // opens the result is an empty array, which connect() hands on to the hub.
    for (const QString& path : {QStringLiteral(":/certificates/") + name, name}) {
        QFile f(path);
        if (!name.isEmpty() && f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    return {};
}

}  // namespace

void PushViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    std::weak_ptr<PushViewController> weak = sharedAs<PushViewController>();
    view()->setBackgroundColor(Qt::white);

    auto* done = new ui::Button(ui::Rect(0, 0, 80, 30));
    done->setTitle(QStringLiteral("Done"));
    done->setTitleColor(Qt::white);
    done->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &PushViewController::BackAct));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(done));

    const QColor systemBlue = ui::rgb(0, 122, 255);
    _connectButton = view()->add<ui::Button>(ui::Rect(20, 20, 280, 40));
    _connectButton->setTitle(QStringLiteral("Connect"));
    _connectButton->setTitleColor(systemBlue);
    _connectButton->setTitleColor(ui::rgb(0, 122, 255, 0.35), ui::ControlState::Disabled);
    _connectButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &PushViewController::connect));

    _textField = view()->add<ui::TextField>(ui::Rect(20, 70, 280, 26));
    _textField->setBorderStyle(ui::BorderStyle::Bezel);
    _textField->setText(QStringLiteral("Testing.."));

    _pushButton = view()->add<ui::Button>(ui::Rect(20, 106, 280, 40));
    _pushButton->setTitle(QStringLiteral("Push"));
    _pushButton->setTitleColor(systemBlue);
    _pushButton->setTitleColor(ui::rgb(0, 122, 255, 0.35), ui::ControlState::Disabled);
    // Stays off until connect() has stored a hub.
    _pushButton->setEnabled(false);
    _pushButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &PushViewController::push));

    _infoLabel = view()->add<ui::Label>(ui::Rect(20, 156, 280, 26));
    _infoLabel->setFont(ui::systemFont(12));
    _infoLabel->setNumberOfLines(0);

    // One queue for all hub work, so a push posted after another starts only when the earlier
    // block is done.
    _serial = std::make_unique<ui::SerialQueue>(QStringLiteral("PushViewController"));
}

void PushViewController::BackAct() { dismissViewController(true); }

void PushViewController::connect()
{
    // The button is a toggle: with a hub present, this tap disconnects, drops the hub and returns
    // to the "Connect" state without using the queue.
    if (_hub) {
        _pushButton->setEnabled(false);
        _hub->disconnect();
        _hub.reset();
        _connectButton->setTitle(QStringLiteral("Connect"));
        return;
    }
    // Blocks a second attempt while this one runs. The block on the main queue enables the button
    // again after success and failure alike.
    _connectButton->setEnabled(false);
    // The queue's blocks hold the screen weakly: a screen closed meanwhile is not kept.
    std::weak_ptr<PushViewController> weak = sharedAs<PushViewController>();
    // The settings are read here, before the hop, so the block works on its own copies and needs
    // no access to the screen.
    const QString certificate = Settings::pushCertificate();
    const QString password = Settings::pushCertificatePassword();
    const QString gateway = Settings::pushGateway();
    std::weak_ptr<push::HubDelegate> delegate = sharedAs<PushViewController>();
    _serial->async([weak, delegate, certificate, password, gateway] {
        const QByteArray pkcs12 = readCertificate(certificate);
        auto hub = std::make_shared<push::Hub>(delegate);
        QString error;
        const bool connected = hub->connectWithCertificate(pkcs12, password, &error, gateway);
        // The hub travels along in the capture, which keeps it alive until the main queue runs. If
        // the screen has gone by then, the block returns and this reference to the hub ends with
        // it.
        ui::dispatchMain([weak, hub, connected, error] {
            auto self = weak.lock();
            if (!self)
                return;
            if (connected) {
                // Stored only on success. After a failure _hub stays null, so the next tap tries
                // to connect again instead of disconnecting.
                self->_hub = hub;
                self->_pushButton->setEnabled(true);
                self->_connectButton->setTitle(QStringLiteral("Disconnect"));
                self->log(QStringLiteral("已连接推送服务"), false);
            } else {
                self->log(error, true);
            }
            self->_connectButton->setEnabled(true);
        });
    });
}

// The JSON classes escape the text, so quotes in the alert cannot break the payload. "Testing.."
// gives {"aps":{"alert":"Testing..","badge":1,"sound":"default"}}.
QByteArray PushViewController::payloadWithAlert(const QString& alert)
{
    // Written by the JSON writer; the certificate's password never goes into it.
    const QJsonObject aps{{QStringLiteral("alert"), alert}, {QStringLiteral("badge"), 1},
                          {QStringLiteral("sound"), QStringLiteral("default")}};
    return QJsonDocument(QJsonObject{{QStringLiteral("aps"), aps}}).toJson(QJsonDocument::Compact);
}

void PushViewController::push()
{
    if (!_hub)
        return;
    const QByteArray payload = payloadWithAlert(_textField->text());
    const QString token = Settings::pushDeviceToken();
    std::weak_ptr<PushViewController> weak = sharedAs<PushViewController>();
    // A reference of its own for the queued blocks: connect() may reset _hub before they run, and
    // the hub must last until then.
    std::shared_ptr<push::Hub> hub = _hub;
    _serial->async([weak, hub, payload, token] {
        QString error;
        const bool sent = hub->pushPayload(payload, token, &error);
        logTo(weak, sent ? QStringLiteral("已推送") : error, !sent);
    });
    // Queued behind the push with a delay of 1.0, on the same queue, so it does not overlap
    // another use of the hub there.
    _serial->after(1.0, [hub] { hub->flushFailed(); });
}

// Failures the hub reports through its delegate are ignored; the message line shows only what
// pushPayload itself returned.
void PushViewController::notificationDidFailWithResult(const push::Notification&, push::Result) {}

void PushViewController::log(const QString& text, bool warning)
{
    // If no shared pointer owns the screen any more, the lock gives null and logTo drops the
    // message.
    logTo(std::static_pointer_cast<PushViewController>(weak_from_this().lock()), text, warning);
}

void PushViewController::logTo(const std::weak_ptr<PushViewController>& weak, const QString& text, bool warning)
{
    // Any thread: the screen is only touched, and only held, on the main queue.
    ui::dispatchMain([weak, text, warning] {
        if (auto self = weak.lock()) {
            self->_infoLabel->setTextColor(warning ? QColor(Qt::red) : QColor(Qt::black));
            self->_infoLabel->setText(text);
        }
    });
}
