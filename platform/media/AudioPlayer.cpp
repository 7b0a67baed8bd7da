/*
 * Chooses a player for a WAV file: the backend's speaker player where there is a sound output,
 * otherwise a timer that lasts as long as the sound. The length is read first, since both kinds
 * need it.
 */
#include "AudioPlayer.h"

#include "AmrDecoder.h"
#include "Devices.h"

#include <QFile>
#include <QTimer>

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
    // Starting again while it runs begins the full time anew; 2.5 s becomes 2500 ms. A stop before
    // the timeout means finished is not called.
    void play() override { timer_.start(static_cast<int>(duration() * 1000)); }
    void stop() override { timer_.stop(); }
    bool isPlaying() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

}  // namespace

void AudioPlayer::setSilentOnly(bool on) { silentOnly = on; }

std::unique_ptr<AudioPlayer> AudioPlayer::create(const QString& wavPath)
{
    QFile file(wavPath);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const double seconds = wavSeconds(file.read(64 * 1024 * 1024));
    // A length of 0 also means the file is not a WAV that wavSeconds can read.
    if (seconds <= 0)
        return nullptr;
    if (silentOnly)
        return std::make_unique<SilentPlayer>(seconds);
    const devices::Backend* speaker = devices::backend();
    if (!speaker || !speaker->hasAudioOutput())
        return std::make_unique<SilentPlayer>(seconds);
    return speaker->speakerPlayer(wavPath, seconds);
}

}  // namespace media
