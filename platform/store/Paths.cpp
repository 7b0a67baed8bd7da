#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace store::Paths {

QString home()
{
    const QByteArray env = qgetenv("LANYI_HOME");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString ensure(const QString& dir)
{
    if (!QDir(dir).exists()) {
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return dir;
}

QString documents() { return ensure(home() + QStringLiteral("/Documents")); }
QString caches() { return ensure(home() + QStringLiteral("/Library/Caches")); }
QString preferences() { return ensure(home() + QStringLiteral("/Library/Preferences")); }
QString tmp() { return ensure(home() + QStringLiteral("/tmp")); }

}  // namespace store::Paths
