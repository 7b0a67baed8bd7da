#pragma once

// The sample api server in this process on a free port, with the app's endpoint pointed at it
// for the life of the object.
#include "SampleServer.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace encyclopediatest {

struct SampleServerHere {
    lanyi::server::SampleServer server;
    std::vector<testsupport::ScopedEnv> env;
    int port = -1;

    bool start()
    {
        QString error;
        if (!server.load(&error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        port = server.start(0);
        if (port <= 0)
            return false;
        const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
        env.emplace_back("LANYI_API_URL", "http://" + host + "/api/exec/1.htm");
        env.emplace_back("LANYI_PROBE_PUBLIC_HOST", host);
        env.emplace_back("LANYI_PROBE_SERVER_HOST", host);
        return true;
    }
};

}  // namespace encyclopediatest
