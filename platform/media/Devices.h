#pragma once

#include "AudioPlayer.h"
#include "BarcodeReader.h"

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>
#include <set>
#include <vector>

// What voice playback and the barcode reader need of QtMultimedia and zbar lives in a library of
// its own (media/devices/), opened the first time one of them is used: a start-up maps none of
// them and their codecs and camera drivers, and a session that never plays a voice or scans a
// code never loads them.
namespace media::devices {

// A camera frame, made into a picture only when asked.
using Frame = std::function<QImage()>;

// The default camera; frames and errors come on the main thread. Let go with deleteLater: it may
// be sending from inside the call that lets it go.
class Camera : public QObject {
public:
    std::function<void(const Frame&)> onFrame;
    std::function<void()> onError;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// One zbar scanner, reading a packed 8-bit grey picture; one picture at a time.
class Scanner {
public:
    virtual ~Scanner() = default;
    virtual std::vector<Symbol> scan(const uchar* grey, int width, int height) = 0;
};

struct Backend {
    bool (*hasAudioOutput)();
    std::unique_ptr<AudioPlayer> (*speakerPlayer)(const QString& wavPath, double seconds);
    bool (*hasCamera)();
    std::unique_ptr<Camera> (*openCamera)();  // none without a camera
    std::unique_ptr<Scanner> (*scanner)(const std::set<Symbology>& off);
};

// The library's entry points, opened on the first call; none when it cannot be opened (a warning
// says why).
const Backend* backend();

}  // namespace media::devices

extern "C" const media::devices::Backend* lanyi_media_devices_backend();
