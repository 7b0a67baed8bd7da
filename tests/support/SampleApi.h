#pragma once

#include "SampleServer.h"
#include "support/ScopedEnv.h"

#include <QString>
#include <memory>
#include <vector>

namespace testsupport {

// The sample api server in this process on 127.0.0.1, with the app pointed at it (api endpoint
// and reachability host) for the scope. Its log stays quiet unless the options say otherwise.
class SampleApi {
public:
    // Starts the server, or restarts it on the same port (the app's endpoint stays); "" when it
    // runs, else why not.
    QString start(lanyi::server::ServerOptions options = {});
    lanyi::server::SampleServer* server() const { return server_.get(); }
    void stop();
    ~SampleApi();

private:
    std::unique_ptr<lanyi::server::SampleServer> server_;
    std::vector<ScopedEnv> env_;
};

}  // namespace testsupport
