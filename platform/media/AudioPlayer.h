#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The audio player of the voice messages: plays a WAV file once. Where the machine has a sound
// output it plays through QtMultimedia; elsewhere a silent player keeps time and still reports
// the natural end, so the screens behave the same.
namespace media {

class AudioPlayer : public QObject {
    Q_OBJECT
public:
    // A player for the file; nothing when the file cannot be read.
    static std::unique_ptr<AudioPlayer> create(const QString& wavPath);
    // Tests: every player made from now on is the silent one (default: only without a device).
    static void setSilentOnly(bool on);

    ~AudioPlayer() override = default;
    virtual void play() = 0;
    virtual void stop() = 0;  // no end is reported after a stop
    virtual bool isPlaying() const = 0;
    double duration() const { return seconds_; }
    void setMeteringEnabled(bool on) { metering_ = on; }
    bool isMeteringEnabled() const { return metering_; }

    // The natural end of playback (the player's delegate call), on the main thread.
    void setOnFinish(std::function<void(bool successfully)> f) { onFinish_ = std::move(f); }

protected:
    explicit AudioPlayer(double seconds) : seconds_(seconds) {}
    void finished(bool ok)
    {
        if (onFinish_)
            onFinish_(ok);
    }

private:
    double seconds_ = 0;
    bool metering_ = false;
    std::function<void(bool)> onFinish_;
};

}  // namespace media
