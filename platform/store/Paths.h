#pragma once

#include <QString>

// The app's sandbox: LANYI_HOME, else the desktop's app-data folder.
namespace store::Paths {

QString home();
QString documents();     // Documents
QString caches();        // Library/Caches
QString preferences();   // Library/Preferences
QString tmp();           // tmp
QString ensure(const QString& dir);  // creates the folder (mode 0700) and returns it

}  // namespace store::Paths
