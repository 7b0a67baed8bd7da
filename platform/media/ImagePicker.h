#pragma once

#include "ui/Image.h"

#include <functional>
#include <optional>

namespace media {

enum class ImagePickerSource { Camera, PhotoLibrary };

// The phone's picture picker. There is no camera on this platform unless LANYI_CAMERA_DIR names a
// folder of frames to take the newest from; the photo library is a file dialog over the
// pictures folder, where a desktop session exists. Tests hand in the picture a person picks.
class ImagePicker {
public:
    using Done = std::function<void(std::optional<ui::Image> picked)>;  // nothing: cancelled

    static bool isSourceTypeAvailable(ImagePickerSource source);
    // Asks for a picture; `done` runs on the main thread once, after the picker has gone.
    static void present(ImagePickerSource source, bool allowsEditing, Done done);

    // Tests: the next present() picks this picture (or cancels, when empty) without any dialog,
    // and every source counts as available while one is set.
    static void setNextPick(std::optional<ui::Image> picture);
    static void clearNextPick();
};

}  // namespace media
