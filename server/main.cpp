// lanyi-sample-server [--port N] [--data DIR] [--state DIR] [--version-mode forced|optional|current]
//                     [--review-seconds N|never]
#include "SampleServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <csignal>
#include <malloc.h>
#include <cstdio>
#include <pthread.h>

using lanyi::server::ReviewNever;
using lanyi::server::SampleServer;
using lanyi::server::ServerOptions;
using lanyi::server::VersionMode;

namespace {

// Writes one line to stderr as UTF-8 and flushes it, so that someone watching a log or pipe sees
// it at once.
void say(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

}  // namespace

// Goes from options to load, start, a wait for a stop signal, and stop. The exit status is 2 for a
// bad option value, 1 when loading or listening fails, and 0 after a stop signal.
int main(int argc, char* argv[])
{
    // Block the stop signals before any thread starts, so that only sigwait() below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the mask of the one that creates it, so blocking here covers the
    // server's threads as well. A thread started earlier could still take the signal and end the
    // process by the default action, without reaching stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Request bodies of up to a few megabytes come and go on many threads; served from
    // mmap they go back to the system when freed instead of staying in per-thread heaps.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lanyi-sample-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sample hospital api server of 随身澜一医 (127.0.0.1 only)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (default 8000; 0 picks a free one)."),
                                        QStringLiteral("N"), QStringLiteral("8000"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Fixture folder (default: the source tree's server/data)."),
                                        QStringLiteral("DIR"), SampleServer::defaultDataDir());
    const QCommandLineOption stateOption(QStringLiteral("state"),
                                         QStringLiteral("Folder of what patients did: sessions, bookings, changed passwords "
                                                        "(default: %1). Delete it to start afresh.")
                                             .arg(SampleServer::defaultStateDir()),
                                         QStringLiteral("DIR"), SampleServer::defaultStateDir());
    const QCommandLineOption versionOption(QStringLiteral("version-mode"),
                                           QStringLiteral("What the version check answers: forced, optional or current (default)."),
                                           QStringLiteral("MODE"), QStringLiteral("current"));
    const QCommandLineOption reviewOption(QStringLiteral("review-seconds"),
                                          QStringLiteral("Seconds until the sample doctors accept an application to pair "
                                                         "(default 10; 0: at the next look; never or a negative number: never)."),
                                          QStringLiteral("N"), QStringLiteral("10"));
    parser.addOption(portOption);
    parser.addOption(dataOption);
    parser.addOption(stateOption);
    parser.addOption(versionOption);
    parser.addOption(reviewOption);
    // Ends the process itself for --help and for unknown options; the code below sees only a
    // command line that parsed.
    parser.process(app);

    // toInt clears portOk for text that is empty, not a number or too large for an int; the range
    // test then catches values such as -1 or 70000.
    bool portOk = false;
    const int port = parser.value(portOption).toInt(&portOk);
    if (!portOk || port < 0 || port > 65535) {
        say(QStringLiteral("lanyi-sample-server: bad --port %1").arg(parser.value(portOption)));
        return 2;
    }
    ServerOptions options;
    options.dataDir = parser.value(dataOption);
    options.stateDir = parser.value(stateOption);
    // Compared exactly, in lower case; an unknown word is an error and does not fall back to
    // current.
    const QString mode = parser.value(versionOption);
    if (mode == QLatin1String("forced")) {
        options.versionMode = VersionMode::Forced;
    } else if (mode == QLatin1String("optional")) {
        options.versionMode = VersionMode::Optional;
    } else if (mode == QLatin1String("current")) {
        options.versionMode = VersionMode::Current;
    } else {
        say(QStringLiteral("lanyi-sample-server: --version-mode must be forced, optional or current"));
        return 2;
    }

    const QString review = parser.value(reviewOption).trimmed();
    // reviewOk starts true only for "never". Otherwise toLongLong sets it: "30" gives 30 and true,
    // while "abc" gives 0 and false and is refused below. std::max raises numbers under
    // ReviewNever to ReviewNever, so a very negative number also means never.
    bool reviewOk = review == QLatin1String("never");
    options.reviewSeconds = reviewOk ? ReviewNever : std::max(ReviewNever, review.toLongLong(&reviewOk));
    if (!reviewOk) {
        say(QStringLiteral("lanyi-sample-server: --review-seconds must be a number of seconds or never"));
        return 2;
    }

    SampleServer server(options);
    QString error;
    if (!server.load(&error)) {
        say(QStringLiteral("lanyi-sample-server: %1").arg(error));
        return 1;
    }
    // The port really bound, which differs from the one asked for with --port 0; a negative value
    // means failure. The message below therefore prints bound, not port.
    const int bound = server.start(port);
    if (bound < 0) {
        say(QStringLiteral("lanyi-sample-server: cannot listen on 127.0.0.1:%1").arg(port));
        return 1;
    }
    // The last three values go in through one arg() call, which replaces them in a single pass, so
    // a "%4" inside a folder name is left as it is.
    say(QStringLiteral("lanyi-sample-server: listening on http://127.0.0.1:%1 (data %2, state %3, version check %4)")
            .arg(bound)
            .arg(options.dataDir, options.stateDir, mode));

    int signal = 0;
    // The main thread sleeps here until SIGINT or SIGTERM arrives. It never enters app.exec(), so
    // nothing that relies on a Qt event loop in this thread, such as a timer or a queued call,
    // would run.
    sigwait(&stopSignals, &signal);
    server.stop();
    say(QStringLiteral("lanyi-sample-server: stopped"));
    return 0;
}
