// A property-list file and the user-defaults file, read from bytes of any shape.
#include "store/Paths.h"
#include "store/PropertyList.h"
#include "store/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir home;
    static const bool ready = [] {
        qputenv("LANYI_HOME", home.path().toLocal8Bit());
        return true;
    }();
    (void)ready;

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QVariant value = store::PropertyList::parse(bytes);
    if (value.isValid())
        (void)store::PropertyList::toXml(value);

    // The same bytes as the user defaults file left by an earlier run.
    auto& defaults = store::UserDefaults::standard();
    QFile file(defaults.filePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
        file.close();
    }
    defaults.reload();
    (void)defaults.stringForKey(QStringLiteral("username"));
    (void)defaults.boolForKey(QStringLiteral("AutomaticLogon"));
    (void)defaults.integerForKey(QStringLiteral("OruRefreshTableView_LastRefresh"));
    (void)defaults.dictionaryRepresentation();
    return 0;
}
