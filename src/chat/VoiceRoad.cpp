/*
 * Plays the voice message behind a tapped button: the file is fetched and converted on a
 * background thread, then handed back to the main thread for playback. Each tap takes a new
 * ticket, and a result whose ticket is no longer current is dropped, so stop() also cancels a
 * fetch by moving the ticket on. The icon under way is tracked in campFireView, which drawButton()
 * points at the new icon when the playing row is redrawn.
 */
#include "VoiceRoad.h"

#include "core/Settings.h"

#include "media/AmrDecoder.h"
#include "net/HttpClient.h"
#include "ui/Dispatch.h"
#include "ui/Label.h"

#include <QSaveFile>
#include <QTemporaryDir>

namespace chat {

namespace {
// Added to the item index for the icon's tag: item 3 has button tag 3 and icon tag 1114.
constexpr int kIconTag = 1111;
}

QList<ui::Image> VoiceRoad::restFrames() { return {ui::Image::named(QStringLiteral("sound_image1.png"))}; }

QList<ui::Image> VoiceRoad::playingFrames()
{
    QList<ui::Image> frames;
    for (int i : {1, 2, 3, 4, 3, 2, 1})
        frames << ui::Image::named(QStringLiteral("sound_image%1.png").arg(i));
    return frames;
}

void VoiceRoad::rest(ui::AnimatedImageView* icon)
{
    if (!icon)
        return;
    icon->setAnimationImages(restFrames());
    icon->setAnimationDuration(1);
    icon->setAnimationRepeatCount(1112);
    icon->startAnimating();
}

void VoiceRoad::animate(ui::AnimatedImageView* icon)
{
    if (!icon)
        return;
    icon->setAnimationImages(playingFrames());
    icon->setAnimationDuration(1);
    icon->setAnimationRepeatCount(1112);
    icon->startAnimating();
}

ui::AnimatedImageView* VoiceRoad::drawButton(ui::Button* button, int index, const QString& seconds)
{
    button->setTag(index);
    auto* icon = button->add<ui::AnimatedImageView>(ui::Rect(10, 9, 14, 22));
    icon->setTag(index + kIconTag);
    auto* length = button->add<ui::Label>(ui::Rect(30, 0, button->frame().width() - 30, button->frame().height()));
    length->setText(seconds + QLatin1Char('"'));
    length->setFont(ui::systemFont(14));
    if (index == index_ && isPlaying()) {
        animate(icon);
        campFireView = icon;
    } else {
        rest(icon);
    }
    return icon;
}

void VoiceRoad::stop()
{
    // Makes a fetch under way void: its ticket no longer matches when arrived() runs.
    ++ticket_;
    loading_ = false;
    if (_player)
        _player->stop();
    if (activity)
        activity->stopAnimating();
    rest(campFireView);
}

void VoiceRoad::playSound(ui::Button* button, const QUrl& address)
{
    ui::AnimatedImageView* icon = nullptr;
    for (auto* v : button->findChildren<ui::AnimatedImageView*>())
        if (v->tag() == button->tag() + kIconTag)
            icon = v;
    // Only actual playback counts here; a tap during a fetch goes on and replaces that fetch.
    if (isPlaying()) {
        stop();
        rest(icon);
        return;
    }
    if (activity)
        activity->stopAnimating();
    rest(campFireView);
    activity = new ui::Spinner(0, Qt::gray);
    activity->setFrame(ui::Rect(20, 10, 20, 20));
    button->addSubview(activity);
    activity->setHidesWhenStopped(true);
    activity->startAnimating();
    campFireView = icon;
    index_ = button->tag();
    loading_ = true;
    const quint64 ticket = ++ticket_;

    std::weak_ptr<VoiceRoad> weak = weak_from_this();
    // postAndWait() blocks until the reply, hence the background thread; the weak pointer lets the
    // screen go meanwhile.
    ui::dispatchBackground([weak, ticket, address] {
        auto folder = std::make_shared<QTemporaryDir>();
        QString wav;
        if (folder->isValid()) {
            net::HttpRequest request;
            request.url = address;
            request.method = "GET";
            request.timeoutMs = Settings::requestTimeoutMs();
            const net::HttpResponse response = net::HttpClient::postAndWait(request);
            const QString amrPath = folder->filePath(QStringLiteral("upSound.amr"));
            QSaveFile amr(amrPath);
            // QSaveFile puts the file under its real name only at commit(), so the decoder runs
            // after that. A failing step leaves wav empty, which arrived() takes as nothing to
            // play.
            if (response.received && response.status >= 200 && response.status <= 299 && !response.body.isEmpty() &&
                amr.open(QIODevice::WriteOnly) && amr.write(response.body) == response.body.size() && amr.commit() &&
                media::amrToWav(amrPath, folder->filePath(QStringLiteral("upSound.wav"))))
                wav = folder->filePath(QStringLiteral("upSound.wav"));
        }
        ui::dispatchMain([weak, ticket, wav, folder] {
            if (auto self = weak.lock())
                self->arrived(ticket, wav, folder);
        });
    });
}

void VoiceRoad::arrived(quint64 ticket, const QString& wavPath, std::shared_ptr<void> folder)
{
    if (ticket != ticket_)
        return;  // a newer tap or a stop came since
    loading_ = false;
    if (activity)
        activity->stopAnimating();
    _player = wavPath.isEmpty() ? nullptr : media::AudioPlayer::create(wavPath);
    if (!_player) {
        rest(campFireView);  // nothing to play: never an earlier message
        return;
    }
    // Keeps the temporary folder on disk while the player may read from it; the last reference
    // deletes it. The earlier player was replaced above, before its own folder goes here.
    folder_ = std::move(folder);
    animate(campFireView);
    _player->setMeteringEnabled(true);
    std::weak_ptr<VoiceRoad> weak = weak_from_this();
    _player->setOnFinish([weak](bool) {
        if (auto self = weak.lock())
            rest(self->campFireView);
    });
    _player->play();
}

}  // namespace chat
