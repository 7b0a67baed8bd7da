// A large list reply to a painted table, beside a plain QListView on the same data in the same
// run, in turns: the doctor list screen's own cells (dequeued, only the rows on screen) against a
// QListView whose model makes a row's text when it is shown, rows of the same height and font;
// the heap each grows by; and the time of each frame while scrolling step by step. Each
// benchmark's "ratio" counters are table / QListView.
#include "Paired.h"
#include "Tools/ListShape.h"
#include "visit/DoctorListViewController.h"

#include "ui/TableView.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QAbstractListModel>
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

// The same rows in a plain Qt list doing the same work: a model over the reply that makes a
// row's text ("name  title") only when the view asks for it, rows as high as the table's (50
// points) in the table's 18-point font, so both paint the same rows a frame.
class ReplyModel : public QAbstractListModel {
public:
    explicit ReplyModel(const QVariantMap& reply) : list_(ListForKey(reply)) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(list_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::SizeHintRole)
            return QSize(kWidth, 50);
        if (role != Qt::DisplayRole)
            return {};
        const QVariantMap doctor = list_.at(index.row()).toMap();
        return StringForKey(doctor, "doct_name") + QStringLiteral("  ") + StringForKey(doctor, "title");
    }

private:
    QVariantList list_;
};

struct PlainList {
    ReplyModel model;
    QListView view;

    explicit PlainList(const QVariantMap& reply) : model(reply)
    {
        view.setFont(ui::systemFont(18));
        view.setModel(&model);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.resize(kWidth, kHeight);
        view.show();
    }
    QWidget* widget() { return &view; }
    void scrollTo(int y) { view.verticalScrollBar()->setValue(y); }
};

// From the reply to the first painted picture of a new list (the list destroyed after).
template <typename List>
double fillOnce(const QVariantMap& reply)
{
    std::unique_ptr<List> list;
    const double ms = bench::millisecondsOf([&] {
        list = std::make_unique<List>(reply);
        benchmark::DoNotOptimize(list->widget()->grab());
    });
    list.reset();
    flush();
    return ms;
}

// What the heap grows by while the filled, painted list is alive.
template <typename List>
double growthOnce(const QVariantMap& reply)
{
    flush();
    const double before = bench::heapKiB();
    auto list = std::make_unique<List>(reply);
    benchmark::DoNotOptimize(list->widget()->grab());
    flush();
    const double grown = bench::heapKiB() - before;
    list.reset();
    flush();
    return grown;
}

// The table and the plain list in turns.
void BM_Fill(benchmark::State& state)
{
    const QVariantMap reply = doctorReply(int(state.range(0)));
    bench::Paired times;
    for (auto _ : state) {
        times.measure([&] { return fillOnce<TableList>(reply); }, [&] { return fillOnce<PlainList>(reply); });
        state.SetIterationTime((times.app.back() + times.plain.back()) / 1000.0);
    }
    times.report(state);
}

void BM_Memory(benchmark::State& state)
{
    const QVariantMap reply = doctorReply(int(state.range(0)));
    bench::Paired heap;
    for (auto _ : state)
        heap.measure([&] { return growthOnce<TableList>(reply); }, [&] { return growthOnce<PlainList>(reply); });
    heap.report(state, "KiB_");
}

// One frame a step on each list in turn: moved by 7 points and painted.
void BM_Scroll(benchmark::State& state)
{
    const QVariantMap reply = doctorReply(10000);
    TableList table(reply);
    PlainList plain(reply);
    bench::Paired frames;
    int y = 0;
    for (auto _ : state) {
        frames.measure(
            [&] { return bench::millisecondsOf([&] { table.scrollTo(y); benchmark::DoNotOptimize(table.widget()->grab()); }); },
            [&] { return bench::millisecondsOf([&] { plain.scrollTo(y); benchmark::DoNotOptimize(plain.widget()->grab()); }); });
        y += 7;
    }
    frames.report(state, "p50_");
    frames.report(state, "p95_", 0.95);
}

// Memory first, while the heap is still as the warm-up left it.
BENCHMARK(BM_Memory)->Arg(1000)->Arg(10000)->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll)->Iterations(2000)->Unit(benchmark::kMillisecond);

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
