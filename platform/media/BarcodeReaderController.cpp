/*
 * Runs the scanning screen, from a picture to an answer for the delegate. Live frames come in
 * through frameArrived, pictures from the camera folder or the library through pictureChosen; both
 * go on to scanPicture, which scans in the background and returns to scanned on the main thread.
 * scanning_ keeps a second scan from starting while one is under way. finished_ is set by the
 * first success or by cancelling, and whatever arrives after that is dropped.
 */
#include "BarcodeReaderController.h"

#include "ImagePicker.h"

#include "ui/AlertView.h"
#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/Dispatch.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

#include <QDir>
#include <QGuiApplication>

namespace media {

namespace {

// A frame is shown at most this often, and looked at by zbar at most this often (one at a time).
constexpr qint64 kShowEveryMs = 66;
constexpr qint64 kScanEveryMs = 200;
constexpr double kBarHeight = 54;

// A camera picture is only worth taking where a person sees it.
bool liveCameraPossible()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    const devices::Backend* camera = devices::backend();
    return camera && camera->hasCamera();
}

bool cameraFolderSet()
{
    const QString dir = qEnvironmentVariable("LANYI_CAMERA_DIR");
    return !dir.isEmpty() && QDir(dir).exists();
}

ui::Button* barButton(ui::View* bar, const ui::Rect& frame, const QString& title)
{
    auto* b = bar->add<ui::Button>(frame);
    b->setTitle(title);
    b->setTitleFont(ui::systemFont(17));
    b->setTitleColor(Qt::white);
    b->setTitleColor(ui::rgb(150, 150, 150), ui::ControlState::Highlighted);
    b->setTitleColor(ui::rgb(110, 110, 110), ui::ControlState::Disabled);
    return b;
}

}  // namespace

// The default closes the screen. A delegate that overrides this has to dismiss the reader itself,
// as cancelAction does so only when there is no delegate.
void BarcodeReaderDelegate::imagePickerControllerDidCancel(BarcodeReaderController* reader)
{
    reader->dismissViewController(true);
}

BarcodeReaderController::BarcodeReaderController() = default;

// Also covers a screen destroyed without having disappeared first.
BarcodeReaderController::~BarcodeReaderController() { stopCamera(); }

QString BarcodeReaderController::noCodeMessage()
{
    return QStringLiteral("这张图片里没有找到二维码或条形码，请换一张图片再试。");
}

void BarcodeReaderController::setCameraOverlayView(ui::View* overlay)
{
    // The reader disposes of an overlay it replaces. The comparison matters because viewDidLoad
    // passes the current overlay in again, which must not be deleted.
    if (overlay_ && overlay_ != overlay)
        overlay_->deleteLater();
    overlay_ = overlay;
    // Before the view is loaded the overlay is only remembered; viewDidLoad calls this again to
    // install it.
    if (!overlay_ || !isViewLoaded())
        return;
    // Lets touches pass through to the buttons, since the overlay covers the whole screen.
    overlay_->setAttribute(Qt::WA_TransparentForMouseEvents);
    view()->addSubview(overlay_);
    overlay_->setFrame(view()->bounds());
    overlay_->stackUnder(hint_);
}

void BarcodeReaderController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    // The folder wins over a real camera when both are there. With neither, source_ keeps its
    // initial value.
    if (cameraFolderSet())
        source_ = Source::CameraFolder;
    else if (liveCameraPossible())
        source_ = Source::Camera;

    ui::View* root = view();
    root->setFrame(ui::Rect(0, 0, 320, ui::Window::screenHeight()));
    // Light enough behind a picture for the black frame of an overlay to show.
    root->setBackgroundColor(ui::rgb(205, 205, 205));
    const double h = root->height();

    picture_ = root->add<ui::ImageView>(ui::Rect(0, 0, 320, h - kBarHeight));
    // Live frames fill the area and may lose their edges, while a still picture is shown whole.
    picture_->setContentMode(source_ == Source::Camera ? ui::ContentMode::ScaleAspectFill
                                                       : ui::ContentMode::ScaleAspectFit);
    picture_->setMasksToBounds(true);

    hint_ = root->add<ui::Label>(ui::Rect(20, h / 2 + 56, 280, 48));
    hint_->setFont(ui::systemFont(15));
    hint_->setTextColor(Qt::white);
    hint_->setTextAlignment(Qt::AlignHCenter);
    hint_->setNumberOfLines(2);
    hint_->setBackgroundColor(ui::rgb(0, 0, 0, 0.55));
    hint_->setCornerRadius(6);

    auto* bar = root->add<ui::View>(ui::Rect(0, h - kBarHeight, 320, kBarHeight));
    bar->setBackgroundColor(ui::rgb(20, 20, 20, 0.9));
    cancel_ = barButton(bar, ui::Rect(8, 7, 70, 40), QStringLiteral("取消"));
    cancel_->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &BarcodeReaderController::cancelAction));
    // With a live camera this button is not made, which is why later code tests choose_ before
    // using it.
    if (source_ != Source::Camera) {
        choose_ = barButton(bar, ui::Rect(192, 7, 120, 40), QStringLiteral("选择图片"));
        choose_->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &BarcodeReaderController::chooseAction));
    }

    switch (source_) {
    case Source::Camera:
        setHint(QStringLiteral("将二维码放入框内，即可自动扫描"));
        break;
    case Source::CameraFolder:
        setHint(QStringLiteral("正在读取摄像头画面…"));
        break;
    case Source::PictureFile:
        setHint(QStringLiteral("没有可用的摄像头\n请选择一张含有二维码的图片"));
        break;
    }
    // Installs an overlay that was set before loading, now that hint_ exists to stack it under.
    if (overlay_)
        setCameraOverlayView(overlay_);
}

void BarcodeReaderController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    if (finished_)
        return;
    // This runs each time the screen appears, so it also reopens the camera that viewWillDisappear
    // closed.
    if (source_ == Source::Camera) {
        startCamera();
    } else if (source_ == Source::CameraFolder && !scanning_) {
        // What the stand-in camera sees: the newest picture of its folder.
        scanning_ = true;
        ImagePicker::present(ImagePickerSource::Camera, false,
                             ui::bind(this, [](BarcodeReaderController& self, std::optional<ui::Image> frame) {
                                 // Cleared before the picture is handled, as scanPicture sets it
                                 // again. While it was set, chooseAction did nothing; without a
                                 // frame the person can now choose a picture.
                                 self.scanning_ = false;
                                 if (!frame) {
                                     self.setHint(QStringLiteral("摄像头没有画面\n请选择一张含有二维码的图片"));
                                     return;
                                 }
                                 self.pictureChosen(frame->qimage());
                             }));
    }
}

void BarcodeReaderController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    // The camera does not stay open behind another screen.
    stopCamera();
}

void BarcodeReaderController::setHint(const QString& text)
{
    if (hint_) {
        hint_->setText(text);
        // An empty text hides the label altogether, or its dark background would remain.
        hint_->setHidden(text.isEmpty());
    }
}

void BarcodeReaderController::cancelAction()
{
    stopCamera();
    // A scan may still be running in the background; this makes scanned drop its result, so the
    // delegate does not hear of a code after a cancel.
    finished_ = true;
    if (auto delegate = delegate_.lock())
        delegate->imagePickerControllerDidCancel(this);
    else
        dismissViewController(true);
}

void BarcodeReaderController::chooseAction()
{
    if (scanning_ || finished_)
        return;
    if (!ImagePicker::isSourceTypeAvailable(ImagePickerSource::PhotoLibrary)) {
        ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("无法打开图片选择"), QStringLiteral("确定"));
        return;
    }
    ImagePicker::present(ImagePickerSource::PhotoLibrary, false,
                         ui::bind(this, [](BarcodeReaderController& self, std::optional<ui::Image> picked) {
                             if (picked)  // nothing: the person closed the dialog
                                 self.pictureChosen(picked->qimage());
                         }));
}

void BarcodeReaderController::pictureChosen(const QImage& picture)
{
    picture_->setImage(ui::Image(picture));
    setHint(QStringLiteral("正在识别…"));
    // Marked as not from the camera, so finding nothing brings up an alert instead of waiting for
    // another frame.
    scanPicture(picture, false);
}

void BarcodeReaderController::scanPicture(const QImage& picture, bool fromCamera)
{
    scanning_ = true;
    if (choose_)
        choose_->setEnabled(false);
    // The interval counts from the start of a scan. After one of 150 ms the next waits 50 ms more;
    // after one of 300 ms the next frame may be scanned at once.
    scannedAt_.start();
    // Held weakly so that a running scan does not keep a closed screen alive.
    std::weak_ptr<BarcodeReaderController> weak = sharedAs<BarcodeReaderController>();
    // The lambda takes its own copy of the scanner, which shares the zbar engine, so the
    // background thread does not touch the controller.
    ui::dispatchBackground([weak, picture, fromCamera, scanner = scanner_] {
        std::vector<Symbol> symbols = scanner.scan(picture);
        ui::dispatchMain([weak, picture, fromCamera, symbols = std::move(symbols)]() mutable {
            if (auto self = weak.lock())
                self->scanned(picture, std::move(symbols), fromCamera);
        });
    });
}

void BarcodeReaderController::scanned(const QImage& picture, std::vector<Symbol> symbols, bool fromCamera)
{
    // Reset before the check on finished_, so the flag and the button are restored whatever the
    // outcome.
    scanning_ = false;
    if (choose_)
        choose_->setEnabled(true);
    if (finished_)
        return;
    if (symbols.empty()) {
        if (fromCamera)
            return;  // the next frame may show it
        setHint(QStringLiteral("没有找到二维码，请换一张图片"));
        ui::AlertView::showSimple(QStringLiteral("提示"), noCodeMessage(), QStringLiteral("确定"));
        return;
    }
    // Set before the delegate is called, so a frame or tap that comes in during that call cannot
    // deliver a second result.
    finished_ = true;
    stopCamera();
    setHint(QString());
    if (auto delegate = delegate_.lock())
        delegate->didFinishPickingMediaWithInfo(this, ReaderInfo{std::move(symbols), picture});
    else
        dismissViewController(true);
}

void BarcodeReaderController::startCamera()
{
    // Keeps an open camera when the screen appears again without having closed it.
    if (camera_)
        return;
    const devices::Backend* devices = devices::backend();
    if (!devices)
        return;
    camera_ = devices->openCamera();
    if (!camera_)
        return;
    std::weak_ptr<BarcodeReaderController> weak = sharedAs<BarcodeReaderController>();
    // The controller owns the camera and the camera owns these callbacks; a shared pointer here
    // would form a cycle and neither would be freed.
    camera_->onFrame = [weak](const devices::Frame& frame) {
        if (auto self = weak.lock())
            self->frameArrived(frame);
    };
    camera_->onError = [weak] {
        if (auto self = weak.lock()) {
            self->setHint(QStringLiteral("摄像头不可用"));
            self->stopCamera();
        }
    };
    // Invalid timers count as due, so the first frame is both shown and scanned at once.
    shown_.invalidate();
    scannedAt_.invalidate();
    camera_->start();
}

void BarcodeReaderController::stopCamera()
{
    // Makes repeated calls harmless: cancelling, disappearing and destruction may all stop the
    // same camera. Once released, camera_ is empty and startCamera can open a new one.
    if (!camera_)
        return;
    camera_->stop();
    // The camera may be sending from inside this very call: let it go afterwards.
    camera_.release()->deleteLater();
}

void BarcodeReaderController::frameArrived(const devices::Frame& frame)
{
    if (finished_)
        return;
    // Showing and scanning have separate clocks. With a frame every 33 ms, every second one is
    // shown, and after a scan at 0 the next can start at 231, since 198 is still under 200.
    const bool show = !shown_.isValid() || shown_.elapsed() >= kShowEveryMs;
    const bool scan = !scanning_ && (!scannedAt_.isValid() || scannedAt_.elapsed() >= kScanEveryMs);
    if (!show && !scan)
        return;
    // The image is asked for only once the frame is known to be needed. A null one leaves both
    // clocks alone, so the next frame is tried straight away.
    const QImage image = frame();
    if (image.isNull())
        return;
    if (show) {
        shown_.start();
        picture_->setImage(ui::Image(image));
    }
    if (scan)
        scanPicture(image, true);
}

}  // namespace media
