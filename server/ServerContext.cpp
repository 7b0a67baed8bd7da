/*
 * Loads the shared state in dependency order, fixtures and database before what reads them, and
 * sends SMS values to the caller's hook or to stderr.
 */
#include "ServerContext.h"

#include <cstdio>

namespace lanyi::server {

// fixtures_ reads options_, not the moved-from parameter, so options_ must stay declared before
// it.
ServerContext::ServerContext(ServerOptions options)
    : options_(std::move(options)), fixtures_(options_.dataDir)
{
}

void ServerContext::load()
{
    QString error;
    // Throwing here keeps accounts_ and uploads_ from loading out of a database that did not open.
    if (!db_.open(options_.stateDir, fixtures_, &error))
        throw FixtureError(error.toStdString());
    hospital_.load(fixtures_);
    accounts_.load(fixtures_, db_, options_.loginThrottle);
    uploads_.load(db_);
}

void ServerContext::sendSms(const QString& what, const QString& phone, const QString& value) const
{
    if (options_.sms) {
        options_.sms(what, phone, value);
        return;
    }
    const QByteArray line = QStringLiteral("SMS %1 for %2: %3\n").arg(what, phone, value).toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

}  // namespace lanyi::server
