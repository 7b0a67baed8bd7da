/*
 * Turns each page start, page end and named event into one compact JSON line and leaves the file
 * work to a background thread. Callers hold the mutex only long enough to queue a line, and the
 * thread takes the whole queue at once and writes it with the mutex released. Two running totals,
 * lines queued and lines written, let flush() tell when everything queued before it has been
 * handled.
 */
#include "Analytics.h"

#include "../store/Paths.h"
#include "../ui/Recorder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace analytics {
namespace {

// One thread appends the lines in order; it is started on first use and drains its queue
// before the process ends.
class Writer {
public:
    // The flag is set under the mutex so that run() cannot miss it between testing its condition
    // and going to sleep. The join then lasts until the remaining lines have been handled.
    ~Writer()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void add(QString path, QByteArray line)
    {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back({std::move(path), std::move(line)});
            // A running total, not the queue's length. The thread is started under the same lock,
            // so two first callers cannot both start one.
            ++queued_;
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    void flush()
    {
        std::unique_lock lock(mutex_);
        // Fixed on entry, so lines added during the wait do not prolong it. With 5 queued and 3
        // written it waits for written_ to reach 5; with nothing logged, 0 >= 0 returns at once.
        const quint64 target = queued_;
        done_.wait(lock, [&] { return written_ >= target; });
    }

private:
    struct Line {
        QString path;
        QByteArray text;
    };

    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Reached with an empty queue only when stopping, so lines still queued at shutdown
            // are written before the thread returns.
            if (queue_.empty())
                return;
            std::deque<Line> batch;
            batch.swap(queue_);
            lock.unlock();
            write(batch);
            lock.lock();
            // Lines whose file could not be opened count too; otherwise flush() would wait for
            // them forever.
            written_ += batch.size();
            done_.notify_all();
        }
    }

    static void write(const std::deque<Line>& batch)
    {
        // Closed by its destructor on return, so its buffered text is handed over before run()
        // raises written_.
        QFile f;
        for (const Line& line : batch) {
            // Neighbouring lines with the same path share one open file: paths A, A, B open twice.
            // The isOpen() test retries after a failed open.
            if (f.fileName() != line.path || !f.isOpen()) {
                f.close();
                f.setFileName(line.path);
                store::Paths::ensure(QFileInfo(line.path).path());
                if (!f.open(QIODevice::Append | QIODevice::WriteOnly))
                    continue;
                f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            }
            f.write(line.text);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Line> queue_;
    quint64 queued_ = 0, written_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

Writer& writer()
{
    static Writer w;
    return w;
}

void append(const QString& kind, const QString& name)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (ui::Recorder::isRecording())
        records().push_back(Record{kind, name, now});
    const QJsonObject o{{QStringLiteral("kind"), kind}, {QStringLiteral("name"), name}, {QStringLiteral("time"), now}};
    // The path is taken now: the home may change later (each test has its own).
    writer().add(store::Paths::home() + QStringLiteral("/analytics.log"), QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
}
}  // namespace

std::vector<Record>& records()
{
    static std::vector<Record> r;
    return r;
}

QString logPath() { return store::Paths::ensure(store::Paths::home()) + QStringLiteral("/analytics.log"); }

void beginLogPageView(const QString& page) { append(QStringLiteral("page_start"), page); }
void endLogPageView(const QString& page) { append(QStringLiteral("page_end"), page); }
void event(const QString& eventId) { append(QStringLiteral("event"), eventId); }
void flush() { writer().flush(); }

}  // namespace analytics
