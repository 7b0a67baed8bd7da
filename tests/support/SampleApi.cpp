/*
 * Restarting a running server hands its port to the next one, so the environment variables set on
 * the first successful start still lead to it.
 */
#include "support/SampleApi.h"

#include "net/HttpClient.h"

namespace testsupport {

SampleApi::~SampleApi() { stop(); }

void SampleApi::stop()
{
    // The app's kept connections closed first: no server thread then waits in keep-alive.
    net::HttpClient::closeIdleConnections();
    server_.reset();
}

QString SampleApi::start(lanyi::server::ServerOptions options)
{
    // Read before stop() destroys the server; 0 when none is running.
    const int port = server_ ? server_->port() : 0;
    stop();
    if (!options.log)
        options.log = [](const QString&) {};
    server_ = std::make_unique<lanyi::server::SampleServer>(options);
    QString error;
    if (!server_->load(&error))
        return error;
    if (server_->start(port) <= 0)
        return QStringLiteral("the sample server did not start");
    // Kept through stop(): the variables get their old values back only when this object is
    // destroyed.
    if (env_.empty()) {
        const QByteArray host = "127.0.0.1:" + QByteArray::number(server_->port());
        env_.emplace_back("LANYI_API_URL", "http://" + host + "/api/exec/1.htm");
        env_.emplace_back("LANYI_PROBE_PUBLIC_HOST", host);
    }
    return QString();
}

}  // namespace testsupport
