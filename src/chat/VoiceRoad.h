#pragma once

#include "ui/AnimatedImageView.h"
#include "ui/Button.h"
#include "ui/Spinner.h"

#include "media/AudioPlayer.h"

#include <QPointer>
#include <QUrl>
#include <memory>

namespace chat {

// The voice messages of a screen: a tap on a voice button fetches the AMR file, converts it to
// WAV and plays it, with the icon animating meanwhile; a tap while one plays only stops it.
// Each playback gets fresh files in a folder of its own, fetching and decoding run off the main
// thread, and only the latest tap's result is ever played. Owned by the screen through a
// shared pointer (its background work holds it weakly).
class VoiceRoad : public std::enable_shared_from_this<VoiceRoad> {
public:
    static QList<ui::Image> restFrames();
    static QList<ui::Image> playingFrames();

    // The icon and the length ("12\"") inside a voice button of the item `index`; the icon
    // keeps animating when its item is the one playing.
    ui::AnimatedImageView* drawButton(ui::Button* button, int index, const QString& seconds);

    // The voice button's action; the button's tag is the item index.
    void playSound(ui::Button* button, const QUrl& address);
    // Leaving the screen: the player, the spinner and the icon stop.
    void stop();

    bool isPlaying() const { return _player && _player->isPlaying(); }
    bool isLoading() const { return loading_; }
    int playingIndex() const { return index_; }

    std::unique_ptr<media::AudioPlayer> _player;
    QPointer<ui::AnimatedImageView> campFireView;
    QPointer<ui::Spinner> activity;

private:
    void arrived(quint64 ticket, const QString& wavPath, std::shared_ptr<void> folder);
    static void rest(ui::AnimatedImageView* icon);
    static void animate(ui::AnimatedImageView* icon);

    quint64 ticket_ = 0;  // of the latest tap; a stop makes earlier ones void
    int index_ = -1;
    bool loading_ = false;
    std::shared_ptr<void> folder_;  // the files of the playback under way
};

}  // namespace chat
