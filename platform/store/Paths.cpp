#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace store::Paths {

QString home()
{
    const QByteArray env = qgetenv("LANYI_HOME");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The home and every folder in it are the owner's alone: made so from the start, and tightened
// where an earlier run (or someone else) left them open. Folders above the home are left as
// they are.
QString ensure(const QString& dir)
{
    const QString root = QDir::cleanPath(home());
    const QString target = QDir::cleanPath(dir);
    QStringList chain;  // the home down to the folder
    if (target == root || target.startsWith(root + QLatin1Char('/'))) {
        for (QString p = target;; p = QFileInfo(p).path()) {
            chain.prepend(p);
            if (p == root)
                break;
        }
    } else {
        chain << target;
    }
    QDir().mkpath(QFileInfo(chain.first()).path());
    for (const QString& p : chain) {
        const QByteArray path = QFile::encodeName(p);
        struct stat st {};
        if (::stat(path.constData(), &st) != 0)
            ::mkdir(path.constData(), 0700);
        else if (S_ISDIR(st.st_mode) && (st.st_mode & 077) != 0)
            ::chmod(path.constData(), 0700);
    }
    return dir;
}

QString documents() { return ensure(home() + QStringLiteral("/Documents")); }
QString caches() { return ensure(home() + QStringLiteral("/Library/Caches")); }
QString preferences() { return ensure(home() + QStringLiteral("/Library/Preferences")); }
QString tmp() { return ensure(home() + QStringLiteral("/tmp")); }

}  // namespace store::Paths
