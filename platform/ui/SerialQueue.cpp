#include "SerialQueue.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

namespace ui {

SerialQueue::SerialQueue(const QString& label) : label_(label), thread_(std::make_unique<QThread>())
{
    thread_->setObjectName(label);
    context_ = new QObject();
    context_->moveToThread(thread_.get());
    QObject::connect(thread_.get(), &QThread::finished, context_, &QObject::deleteLater);
    thread_->start();
}

SerialQueue::~SerialQueue()
{
    // Blocks not yet started are dropped with the event loop; the one under way finishes first.
    thread_->quit();
    if (isCurrent()) {
        // The last owner let go inside one of the queue's own blocks: the thread ends after it.
        QThread* t = thread_.release();
        QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
        return;
    }
    thread_->wait();
}

void SerialQueue::async(std::function<void()> block)
{
    QMetaObject::invokeMethod(context_, std::move(block), Qt::QueuedConnection);
}

void SerialQueue::after(double seconds, std::function<void()> block)
{
    const int ms = seconds > 0 ? static_cast<int>(seconds * 1000.0) : 0;
    QMetaObject::invokeMethod(
        context_, [ctx = context_, ms, block = std::move(block)]() mutable { QTimer::singleShot(ms, ctx, std::move(block)); },
        Qt::QueuedConnection);
}

QThread* SerialQueue::thread() const { return thread_.get(); }

bool SerialQueue::isCurrent() const { return QThread::currentThread() == thread_.get(); }

}  // namespace ui
