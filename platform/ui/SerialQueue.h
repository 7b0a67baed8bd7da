#pragma once

#include <QString>
#include <functional>
#include <memory>

class QThread;
class QObject;

namespace ui {

// A serial dispatch queue: blocks run one after another, in the order given, on one thread of
// the queue's own that keeps an event loop (so objects made by a block, sockets for instance,
// live on and work between blocks). Destroying the queue waits for the block under way and
// drops the ones not yet started.
class SerialQueue {
public:
    explicit SerialQueue(const QString& label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> block);
    void after(double seconds, std::function<void()> block);
    QString label() const { return label_; }
    QThread* thread() const;
    bool isCurrent() const;  // the calling code runs on this queue

private:
    QString label_;
    std::unique_ptr<QThread> thread_;
    QObject* context_ = nullptr;  // lives on the queue's thread; blocks run in its context
};

}  // namespace ui
