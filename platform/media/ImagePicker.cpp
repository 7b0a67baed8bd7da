/*
 * Gets one picture for the caller from a pick set beforehand, from the newest file in the
 * LANYI_CAMERA_DIR folder, or from a file dialog. A preset pick wins over the other two and is
 * used up by the request that takes it. The answer goes back through ui::dispatchMain, and an
 * empty one stands for a cancel, an empty folder or an unreadable file alike.
 */
#include "ImagePicker.h"

#include "ui/Dispatch.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QStandardPaths>

namespace media {
namespace {

// `set` is apart from `picture` because an empty picture is a pick too: it plays a cancel.
struct Scripted {
    bool set = false;
    std::optional<ui::Image> picture;
};

Scripted& scripted()
{
    static Scripted s;
    return s;
}

bool hasDesktop()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QString cameraDir() { return qEnvironmentVariable("LANYI_CAMERA_DIR"); }

// Reads at most this many pixels, so a hostile file cannot exhaust memory.
constexpr int kMaxPixels = 40'000'000;

std::optional<ui::Image> readPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The size is asked for before decoding, so an oversized picture is refused before its pixels
    // take memory. The product is 64-bit because 50000 x 50000 would overflow an int; 8000 x 5000
    // is exactly the limit and passes.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return ui::Image(image);
}

std::optional<ui::Image> newestFrame()
{
    // QDir::Time puts the latest modified file first, so first() is the newest.
    const QFileInfoList frames =
        QDir(cameraDir()).entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")},
                                        QDir::Files, QDir::Time);
    return frames.isEmpty() ? std::nullopt : readPicture(frames.first().absoluteFilePath());
}

}  // namespace

bool ImagePicker::isSourceTypeAvailable(ImagePickerSource source)
{
    if (scripted().set)
        return true;
    if (source == ImagePickerSource::Camera)
        return !cameraDir().isEmpty() && QDir(cameraDir()).exists();
    return hasDesktop();
}

void ImagePicker::present(ImagePickerSource source, bool allowsEditing, Done done)
{
    Q_UNUSED(allowsEditing);  // the picked picture is used whole
    if (scripted().set) {
        // Copied out first, as clearing resets the shared state.
        std::optional<ui::Image> picture = scripted().picture;
        clearNextPick();
        ui::dispatchMain([done, picture] { done(picture); });
        return;
    }
    if (source == ImagePickerSource::Camera) {
        std::optional<ui::Image> frame = newestFrame();
        ui::dispatchMain([done, frame] { done(frame); });
        return;
    }
    ui::dispatchMain([done] {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // Blocks until the dialog closes, so `done` runs after it has gone.
        const QString path = QFileDialog::getOpenFileName(nullptr, QStringLiteral("选择图片"), folder,
                                                          QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
        done(path.isEmpty() ? std::nullopt : readPicture(path));
    });
}

void ImagePicker::setNextPick(std::optional<ui::Image> picture)
{
    scripted().set = true;
    scripted().picture = std::move(picture);
}

void ImagePicker::clearNextPick() { scripted() = Scripted(); }

}  // namespace media
