#include "Devices.h"

#include <QDebug>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace media::devices {

const Backend* backend()
{
    static const Backend* const loaded = []() -> const Backend* {
#ifdef LANYI_MEDIA_DEVICES_LINKED
        return lanyi_media_devices_backend();
#else
        // Beside this library, where the build and an installation put it.
        Dl_info self{};
        QString dir;
        if (dladdr(reinterpret_cast<void*>(&backend), &self) && self.dli_fname)
            dir = QFileInfo(QString::fromLocal8Bit(self.dli_fname)).absolutePath() + QLatin1Char('/');
        QLibrary library(dir + QStringLiteral(LANYI_MEDIA_DEVICES_FILE));
        using Entry = const Backend* (*)();
        auto entry = reinterpret_cast<Entry>(library.resolve("lanyi_media_devices_backend"));
        if (!entry) {
            qWarning().noquote() << "voice playback and the camera reader are unavailable:" << library.errorString();
            return nullptr;
        }
        return entry();  // loaded for the rest of the process: QLibrary does not unload on destruction
#endif
    }();
    return loaded;
}

}  // namespace media::devices
