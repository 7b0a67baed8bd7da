/*
 * Runs blocks on the Qt main thread, on the global pool or after a delay, and counts the delayed
 * ones until they finish.
 */
#include "Dispatch.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>

namespace ui {

void dispatchMain(std::function<void()> block)
{
    // Queued even when called from the main thread, so the block never runs inside the caller.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(block), Qt::QueuedConnection);
}

void dispatchBackground(std::function<void()> block)
{
    QThreadPool::globalInstance()->start(std::move(block));
}

namespace {
std::atomic<int> delayed{0};
}

int delayedBlocks() { return delayed.load(); }

void dispatchAfter(double seconds, std::function<void()> block)
{
    // Counted before any thread hop, so a block still on its way to the main thread is included.
    ++delayed;
    auto run = [seconds, block = std::move(block)]() mutable {
        QTimer::singleShot(static_cast<int>(seconds * 1000.0), QCoreApplication::instance(), [block = std::move(block)] {
            struct Done {
                ~Done() { --delayed; }
            } done;
            // The count drops after the block ends, so a block that schedules another never lets
            // it touch zero in between.
            block();
        });
    };
    if (isMainThread())
        run();
    else
        dispatchMain(std::move(run));
}

bool isMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace ui
