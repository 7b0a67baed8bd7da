#pragma once

#include "Accounts.h"
#include "Fixtures.h"
#include "Hospital.h"
#include "GuardedHttpServer.h"
#include "Database.h"
#include "Uploads.h"

#include <QString>

#include <functional>

namespace lanyi::server {

// What the version check (Z012001) answers.
enum class VersionMode { Current, Optional, Forced };

// A review time of the sample doctors that never ends: applications stay pending.
inline constexpr qint64 ReviewNever = -1;

struct ServerOptions {
    QString dataDir;    // empty: the data folder of the source tree
    // The folder of the server's mutable state (see Database). Empty: a temporary one that
    // goes with the server, so a restart starts afresh (the binary passes
    // build/sample-server-state by default).
    QString stateDir;
    QString clientKey;  // empty: LANYI_CLIENT_KEY, else the built-in key
    VersionMode versionMode = VersionMode::Current;
    // Seconds after which the sample doctors accept an application to pair; 0: at once,
    // negative (ReviewNever): never.
    qint64 reviewSeconds = 10;
    LoginThrottle loginThrottle;
    ConnectionLimits connections;
    // One line per request. Empty: stderr.
    std::function<void(const QString& line)> log;
    // Stands in for the SMS gateway: what ("code", "password"), the number and the value.
    // Empty: "SMS <what> for <phone>: <value>" on stderr.
    std::function<void(const QString& what, const QString& phone, const QString& value)> sms;
};

// What every family of handlers shares. Handlers run on many threads at once, each inside
// its call's transaction; what they change lives in the database, and what is kept in memory
// is read-only after loading or guards itself.
class ServerContext {
public:
    explicit ServerContext(ServerOptions options);

    const ServerOptions& options() const { return options_; }
    const Fixtures& fixtures() const { return fixtures_; }
    Accounts& accounts() { return accounts_; }
    const Hospital& hospital() const { return hospital_; }
    // Where every family keeps what must outlive a restart (pattern in ApiFamilies.h).
    Database& db() { return db_; }
    Uploads& uploads() { return uploads_; }

    void load();  // throws FixtureError, also when the state folder cannot be taken
    void sendSms(const QString& what, const QString& phone, const QString& value) const;

private:
    ServerOptions options_;
    Fixtures fixtures_;
    Database db_;
    Accounts accounts_;
    Uploads uploads_;
    Hospital hospital_;
};

}  // namespace lanyi::server
