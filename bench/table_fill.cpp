// A large list reply to a painted table, beside a plain QListView on the same data in the same
// run: the doctor list screen's own cells (dequeued, only the rows on screen) against a
// QListView over a QStringListModel; the memory each grows by; and the time of each frame while
// scrolling step by step.
#include "Tools/ListShape.h"
#include "visit/DoctorListViewController.h"

#include "ui/TableView.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kWidth = 320, kHeight = 504;  // the list below the navigation bar

// A "G002002"-shaped reply with `rows` doctors.
QVariantMap doctorReply(int rows)
{
    static const QStringList surnames{"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
    static const QStringList titles{"主任医师", "副主任医师", "主治医师", "医师"};
    QVariantList list;
    list.reserve(rows);
    for (int i = 0; i < rows; ++i)
        list.append(QVariantMap{{"doct_id", QString::number(1000 + i)},
                                {"doct_name", surnames[i % surnames.size()] + QStringLiteral("医生%1").arg(i)},
                                {"title", titles[i % titles.size()]},
                                {"photo", ""}});
    return {{"R", "200"}, {"page_count", 1}, {"list", list}};
}

long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes the heap hands out now: what a list keeps, even where freed memory is reused.
long heapKiB() { return long(mallinfo2().uordblks / 1024); }

void flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The doctor list screen as its reply handler leaves it: the rows kept, the table reloaded.
struct TableList {
    std::shared_ptr<DoctorListViewController> screen = std::make_shared<DoctorListViewController>();
    ui::TableView table{ui::Rect(0, 0, kWidth, kHeight)};

    explicit TableList(const QVariantMap& reply)
    {
        table.setSeparatorStyle(ui::SeparatorStyle::None);
        table.setDataSource(screen.get());
        table.setDelegate(screen.get());
        screen->ArrayList = ListForKey(reply);
        table.reloadData();
        table.show();
    }
    QWidget* widget() { return &table; }
    void scrollTo(int y) { table.setContentOffset(ui::Point(0, y)); }
};

// The same rows in a plain Qt list: one text a row.
struct PlainList {
    QStringListModel model;
    QListView view;

    explicit PlainList(const QVariantMap& reply)
    {
        QStringList texts;
        const QVariantList list = ListForKey(reply);
        texts.reserve(list.size());
        for (const QVariant& v : list) {
            const QVariantMap doctor = v.toMap();
            texts << StringForKey(doctor, "doct_name") + QStringLiteral("  ") + StringForKey(doctor, "title");
        }
        model.setStringList(texts);
        view.setModel(&model);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.resize(kWidth, kHeight);
        view.show();
    }
    QWidget* widget() { return &view; }
    void scrollTo(int y) { view.verticalScrollBar()->setValue(y); }
};

// The plain list told that every row is as high as the first, which spares it measuring each.
struct UniformList : PlainList {
    explicit UniformList(const QVariantMap& reply) : PlainList(reply) { view.setUniformItemSizes(true); }
};

// From the reply to the first painted picture of a new list.
template <typename List>
void BM_Fill(benchmark::State& state)
{
    const QVariantMap reply = doctorReply(int(state.range(0)));
    for (auto _ : state) {
        auto list = std::make_unique<List>(reply);
        benchmark::DoNotOptimize(list->widget()->grab());
        state.PauseTiming();
        list.reset();
        flush();
        state.ResumeTiming();
    }
}

// What the process grows by while the filled, painted list is alive: resident memory, and the
// heap in use (which a reuse of memory freed earlier cannot hide).
template <typename List>
void BM_Memory(benchmark::State& state)
{
    const QVariantMap reply = doctorReply(int(state.range(0)));
    long rss = 0, heap = 0;
    for (auto _ : state) {
        flush();
        const long rssBefore = residentKiB(), heapBefore = heapKiB();
        auto list = std::make_unique<List>(reply);
        benchmark::DoNotOptimize(list->widget()->grab());
        flush();
        rss = residentKiB() - rssBefore;
        heap = heapKiB() - heapBefore;
        list.reset();
        flush();
    }
    state.counters["rss_growth_KiB"] = double(rss);
    state.counters["heap_growth_KiB"] = double(heap);
}

// One frame a step: the 10,000-row list moved by a few points and painted.
template <typename List>
void BM_Scroll(benchmark::State& state)
{
    List list(doctorReply(10000));
    std::vector<double> frames;
    int y = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        list.scrollTo(y);
        benchmark::DoNotOptimize(list.widget()->grab());
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        y += 7;
    }
    std::sort(frames.begin(), frames.end());
    state.counters["p50_ms"] = frames[frames.size() / 2];
    state.counters["p95_ms"] = frames[frames.size() * 95 / 100];
    state.counters["max_ms"] = frames.back();
}

// Memory first, while the heap is still as the warm-up left it.
BENCHMARK_TEMPLATE(BM_Memory, PlainList)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Memory, TableList)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Fill, PlainList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Fill, UniformList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Fill, TableList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Scroll, PlainList)->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Scroll, UniformList)->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Scroll, TableList)->Iterations(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    {
        // Fonts, pictures and Qt's first-use costs, so that neither side pays them.
        TableList warmTable(doctorReply(100));
        PlainList warmPlain(doctorReply(100));
        warmTable.widget()->grab();
        warmPlain.widget()->grab();
    }
    flush();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
