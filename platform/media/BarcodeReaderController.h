#pragma once

#include "BarcodeReader.h"
#include "Devices.h"

#include "ui/ViewController.h"

#include <QElapsedTimer>
#include <QPointer>
#include <memory>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace media {

class BarcodeReaderController;

// What the reader found: every symbol of the picture (the first is the one to take) and the
// picture itself.
struct ReaderInfo {
    std::vector<Symbol> symbols;
    QImage picture;
};

class BarcodeReaderDelegate {
public:
    virtual ~BarcodeReaderDelegate() = default;
    // Symbols were read; the reader has stopped looking and waits to be dismissed.
    virtual void didFinishPickingMediaWithInfo(BarcodeReaderController* reader, const ReaderInfo& info) = 0;
    // The person cancelled. By default the reader goes.
    virtual void imagePickerControllerDidCancel(BarcodeReaderController* reader);
};

// The camera barcode reader, a screen presented over the app: the camera picture with an overlay
// view over it, a cancel control, and zbar looking at the picture off the main thread.
// Where no camera is shown (no camera device, or no desktop to show one on) the person chooses a
// picture file instead; LANYI_CAMERA_DIR, as for the picture picker, stands in for a camera: its
// newest picture is what the camera sees when the reader opens.
class BarcodeReaderController : public ui::ViewController {
public:
    enum class Source { Camera, CameraFolder, PictureFile };

    BarcodeReaderController();
    ~BarcodeReaderController() override;

    void setReaderDelegate(std::weak_ptr<BarcodeReaderDelegate> delegate) { delegate_ = std::move(delegate); }
    BarcodeScanner& scanner() { return scanner_; }
    // Laid over the picture, as large as the reader's view; the reader takes it. Touches pass
    // through it to the controls.
    void setCameraOverlayView(ui::View* overlay);
    ui::View* cameraOverlayView() const { return overlay_; }

    Source source() const { return source_; }
    ui::Button* cancelButton() const { return cancel_; }
    ui::Button* chooseButton() const { return choose_; }  // the picture-file road only
    ui::Label* hintLabel() const { return hint_; }
    ui::ImageView* pictureView() const { return picture_; }
    bool isScanning() const { return scanning_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void cancelAction();
    void chooseAction();

    // No code in the picture the person chose.
    static QString noCodeMessage();

private:
    void startCamera();
    void stopCamera();
    void frameArrived(const devices::Frame& frame);
    void scanPicture(const QImage& picture, bool fromCamera);
    void scanned(const QImage& picture, std::vector<Symbol> symbols, bool fromCamera);
    void pictureChosen(const QImage& picture);
    void setHint(const QString& text);

    std::weak_ptr<BarcodeReaderDelegate> delegate_;
    BarcodeScanner scanner_;
    Source source_ = Source::PictureFile;
    QPointer<ui::View> overlay_;
    ui::ImageView* picture_ = nullptr;
    ui::Label* hint_ = nullptr;
    ui::Button* cancel_ = nullptr;
    ui::Button* choose_ = nullptr;
    bool scanning_ = false;  // a picture is with zbar
    bool finished_ = false;  // symbols went to the delegate

    std::unique_ptr<devices::Camera> camera_;
    QElapsedTimer shown_, scannedAt_;
};

}  // namespace media
