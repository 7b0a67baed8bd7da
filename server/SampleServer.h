#pragma once

#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QString>

#include <memory>

namespace lanyi::server {

// The sample hospital api server: "/api/exec/1.htm" for every api code, the hospital's web
// pages, and the pictures its replies point to. Listens on 127.0.0.1 only.
class SampleServer {
public:
    explicit SampleServer(ServerOptions options = {});
    ~SampleServer();
    SampleServer(const SampleServer&) = delete;
    SampleServer& operator=(const SampleServer&) = delete;

    // Reads the fixtures and registers every family; false (and why) when the data is bad.
    bool load(QString* error = nullptr);

    // Registered codes; a test may add its own before start().
    ApiRegistry& registry();

    // Binds 127.0.0.1:port (0: any free port) and serves on a thread of its own.
    // Returns the bound port, or -1.
    int start(int port);
    void stop();
    int port() const;

    static QString defaultDataDir();
    static QString defaultStateDir();  // build/sample-server-state
    static QString builtInClientKey();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace lanyi::server
