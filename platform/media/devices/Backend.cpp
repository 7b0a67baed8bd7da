// The pieces of voice playback and the barcode reader that need QtMultimedia and zbar; built as
// a library of its own that the platform opens on first use (see media/Devices.h).
#include "media/Devices.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <zbar.h>

namespace media::devices {

namespace {

// Plays one local file through the default output. `playing_` holds what was asked for, not what
// the media player reports, so an end that arrives after stop() is not announced.
class SpeakerPlayer : public AudioPlayer {
public:
    SpeakerPlayer(const QString& path, double seconds) : AudioPlayer(seconds)
    {
        player_.setAudioOutput(&output_);
        output_.setVolume(1.0f);
        player_.setSource(QUrl::fromLocalFile(path));
        connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::EndOfMedia && playing_) {
                // Cleared before finished(), so whoever is told already sees isPlaying() as false
                // and a play() from there is not undone on return.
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

// Joins the default camera to a video sink and hands each valid frame on. The connections are made
// in the constructor alone and stop() cuts them, so an instance serves for one run: started again,
// it would deliver nothing.
class DefaultCamera : public Camera {
public:
    explicit DefaultCamera(const QCameraDevice& device) : camera_(device)
    {
        session_.setCamera(&camera_);
        session_.setVideoSink(&sink_);
        connect(&sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            // The lambda holds its own QVideoFrame, which shares the pixel data. A frame nobody
            // asks for costs no conversion, and one kept past this call can still be converted.
            if (onFrame && frame.isValid())
                onFrame([frame] { return frame.toImage(); });
        });
        connect(&camera_, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString&) {
            if (onError)
                onError();
        });
    }
    void start() override { camera_.start(); }
    void stop() override
    {
        // Nothing more is sent; the handlers stay, as one of them may be the caller.
        disconnect(&sink_, nullptr, this, nullptr);
        disconnect(&camera_, nullptr, this, nullptr);
        camera_.stop();
    }

private:
    QCamera camera_;
    QVideoSink sink_;
    // Declared last so that it is destroyed first, while the camera and the sink it refers to
    // still exist.
    QMediaCaptureSession session_;
};

// Owns one zbar scanner handle, freed in the destructor; copying is deleted because two owners
// would free it twice.
class ZbarScanner : public Scanner {
public:
    explicit ZbarScanner(const std::set<Symbology>& off) : scanner_(zbar::zbar_image_scanner_create())
    {
        // Only the listed symbologies are changed; the others keep zbar's defaults. The cast needs
        // the Symbology values to equal zbar's own type numbers.
        for (Symbology s : off)
            zbar::zbar_image_scanner_set_config(scanner_, static_cast<zbar::zbar_symbol_type_t>(s), zbar::ZBAR_CFG_ENABLE, 0);
    }
    ~ZbarScanner() override { zbar::zbar_image_scanner_destroy(scanner_); }
    ZbarScanner(const ZbarScanner&) = delete;
    ZbarScanner& operator=(const ZbarScanner&) = delete;

    std::vector<Symbol> scan(const uchar* grey, int width, int height) override
    {
        using namespace zbar;  // the C interface, which zbar.h puts in a namespace for C++
        zbar_image_t* image = zbar_image_create();
        // Y800 is one grey byte per pixel with no padding between rows, so a 640 x 480 picture
        // must supply 307200 bytes.
        zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
        zbar_image_set_size(image, static_cast<unsigned>(width), static_cast<unsigned>(height));
        // The null cleanup handler leaves the pixels with the caller, who must keep them alive
        // until scan() returns.
        zbar_image_set_data(image, grey, static_cast<unsigned long>(width) * static_cast<unsigned long>(height), nullptr);
        std::vector<Symbol> found;
        // Zero means no symbol and a negative number an error; both give an empty list.
        if (zbar_scan_image(scanner_, image) > 0) {
            // Text and type name are copied into QStrings, so the result outlives the image. The
            // explicit length keeps data that contains zero bytes whole.
            for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image); symbol; symbol = zbar_symbol_next(symbol))
                found.push_back(Symbol{QString::fromUtf8(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol))),
                                       QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(symbol)))});
        }
        // The symbols belong to the scanner's last result: let go of them before another scan.
        zbar_image_destroy(image);
        return found;
    }

private:
    zbar::zbar_image_scanner_t* scanner_;
};

// The entries are matched to Backend's fields by position, so both must keep the same order. The
// lambdas capture nothing, which is what lets them become plain function pointers.
const Backend kBackend{
    [] { return !QMediaDevices::audioOutputs().isEmpty(); },
    [](const QString& path, double seconds) -> std::unique_ptr<AudioPlayer> {
        return std::make_unique<SpeakerPlayer>(path, seconds);
    },
    [] { return !QMediaDevices::videoInputs().isEmpty(); },
    []() -> std::unique_ptr<Camera> {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull())
            return nullptr;
        return std::make_unique<DefaultCamera>(device);
    },
    [](const std::set<Symbology>& off) -> std::unique_ptr<Scanner> { return std::make_unique<ZbarScanner>(off); },
};

}  // namespace

}  // namespace media::devices

// C linkage keeps the name unmangled, so it can be looked up by its plain text. The table is
// static: the caller never frees it.
extern "C" Q_DECL_EXPORT const media::devices::Backend* lanyi_media_devices_backend() { return &media::devices::kBackend; }
