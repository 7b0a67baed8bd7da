#include "AudioPlayer.h"

#include "AmrDecoder.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <atomic>

namespace media {

namespace {

std::atomic<bool> silentOnly{false};

// Keeps the time the sound would take and reports its end.
class SilentPlayer : public AudioPlayer {
public:
    explicit SilentPlayer(double seconds) : AudioPlayer(seconds)
    {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { finished(true); });
    }
    void play() override { timer_.start(static_cast<int>(duration() * 1000)); }
    void stop() override { timer_.stop(); }
    bool isPlaying() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

class SpeakerPlayer : public AudioPlayer {
public:
    SpeakerPlayer(const QString& path, double seconds) : AudioPlayer(seconds)
    {
        player_.setAudioOutput(&output_);
        output_.setVolume(1.0f);
        player_.setSource(QUrl::fromLocalFile(path));
        connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::EndOfMedia && playing_) {
                playing_ = false;
                finished(true);
            } else if (s == QMediaPlayer::InvalidMedia && playing_) {
                playing_ = false;
                finished(false);
            }
        });
    }
    void play() override
    {
        playing_ = true;
        player_.play();
    }
    void stop() override
    {
        playing_ = false;
        player_.stop();
    }
    bool isPlaying() const override { return playing_; }

private:
    QMediaPlayer player_;
    QAudioOutput output_;
    bool playing_ = false;
};

}  // namespace

void AudioPlayer::setSilentOnly(bool on) { silentOnly = on; }

std::unique_ptr<AudioPlayer> AudioPlayer::create(const QString& wavPath)
{
    QFile file(wavPath);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const double seconds = wavSeconds(file.read(64 * 1024 * 1024));
    if (seconds <= 0)
        return nullptr;
    if (silentOnly || QMediaDevices::audioOutputs().isEmpty())
        return std::make_unique<SilentPlayer>(seconds);
    return std::make_unique<SpeakerPlayer>(wavPath, seconds);
}

}  // namespace media
