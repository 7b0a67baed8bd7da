// A large list reply to a filled, painted list screen: the disease search list or the medicine
// search list asks its first page, the reply comes from a loopback server, the rows go into the
// table and the screen is painted; beside it, in turns, a plain program posting the same form with
// a QNetworkAccessManager, reading the reply with QJsonDocument and showing the names in a
// QListView of the window's size. Counters: each side's median round in ms and "ratio" app /
// plain; the heap each side holds while its painted list lives ("KiB_" app, plain and ratio); and
// the process's peak resident memory.
#include "Paired.h"
#include "encyclopedia/DiseaseSearchListController.h"
#include "encyclopedia/MedicineSearchListController.h"
#include "support/LoopbackApi.h"

#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QUrlQuery>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

enum Screen { Disease = 0, Medicine = 1 };

const char* code(int screen) { return screen == Medicine ? "Z008004" : "Z001004"; }

QVariantMap bigReply(int rows, const QString& name)
{
    QVariantList list;
    list.reserve(rows);
    for (int i = 0; i < rows; ++i)
        list << QVariantMap{{"id", 10000 + i}, {"name", name.arg(i)}};
    return {{"R", 200}, {"list", list}, {"page_count", 1}};
}

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

void flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class NamesModel : public QAbstractListModel {
public:
    explicit NamesModel(QJsonArray rows) : rows_(std::move(rows)) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::SizeHintRole)
            return QSize(320, 46);
        if (role != Qt::DisplayRole)
            return {};
        return rows_.at(index.row()).toObject().value(QLatin1String("name")).toString();
    }

private:
    QJsonArray rows_;
};

struct Round {
    double ms = 0;
    double heapKiB = 0;  // held while the painted list lives
};

// The plain program's round: the same form posted, the reply read, the list shown and painted.
Round plainRound(QNetworkAccessManager& net, const QString& url, int screen)
{
    flush();
    const double before = bench::heapKiB();
    std::unique_ptr<NamesModel> model;
    std::unique_ptr<QListView> view;
    Round round;
    round.ms = bench::millisecondsOf([&] {
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("requestData"),
                          QString::fromUtf8(QJsonDocument(QJsonObject{{"TX", code(screen)}, {"keyword", QStringLiteral("病")},
                                                                      {"page_no", 1}, {"page_size", 20}})
                                                .toJson()));
        QNetworkRequest request{QUrl(url)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply* reply = net.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
        while (!reply->isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const QJsonArray rows = QJsonDocument::fromJson(reply->readAll()).object().value(QLatin1String("list")).toArray();
        reply->deleteLater();
        model = std::make_unique<NamesModel>(rows);
        view = std::make_unique<QListView>();
        view->setModel(model.get());
        view->setFont(ui::systemFont(17));
        view->resize(320, 568);
        view->show();
        benchmark::DoNotOptimize(view->grab());
    });
    flush();
    round.heapKiB = bench::heapKiB() - before;
    view.reset();
    model.reset();
    flush();
    return round;
}

template <typename List>
bool filled(const std::shared_ptr<List>& list)
{
    return list->TableList && list->TableList->superview() && list->TableList->numberOfRowsInSection(0) > 0;
}

Round appRound(ui::Window* window, int screen)
{
    flush();
    const double before = bench::heapKiB();
    std::shared_ptr<PagedListController> list;
    std::shared_ptr<ui::NavigationController> nav;
    Round round;
    round.ms = bench::millisecondsOf([&] {
        if (screen == Medicine) {
            auto medicines = std::make_shared<MedicineSearchListController>();
            medicines->keyword = QStringLiteral("病");
            list = medicines;
        } else {
            auto diseases = std::make_shared<DiseaseSearchListController>();
            diseases->keyword = QStringLiteral("病");
            list = diseases;
        }
        nav = ui::NavigationController::create(list);
        window->setRootViewController(nav);
        while (!filled(list))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(window->grab());
    });
    flush();
    round.heapKiB = bench::heapKiB() - before;
    window->setRootViewController(std::make_shared<ui::ViewController>());
    list.reset();
    nav.reset();
    flush();
    return round;
}

void BM_BigListReplyToPaintedTable(benchmark::State& state)
{
    ui::Window* window = ui::Window::key();
    QNetworkAccessManager net;
    const QString url = qEnvironmentVariable("LANYI_API_URL");
    const int screen = int(state.range(1));
    bench::Paired rounds, heap;
    for (auto _ : state) {
        Round app, plain;
        rounds.measure([&] { return (app = appRound(window, screen)).ms; },
                       [&] { return (plain = plainRound(net, url, screen)).ms; });
        heap.app.push_back(app.heapKiB);
        heap.plain.push_back(plain.heapKiB);
        state.SetIterationTime(rounds.app.back() / 1000.0);
    }
    rounds.report(state);
    heap.report(state, "KiB_");
    state.SetLabel(screen == Medicine ? "medicine search" : "disease search");
    state.counters["rows"] = static_cast<double>(state.range(0));
    state.counters["peak_MiB"] = peakResidentMiB();
}
// The loopback server answers the row count it was set up with (see main).
BENCHMARK(BM_BigListReplyToPaintedTable)
    ->Args({100000, Disease})
    ->Args({100000, Medicine})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::LoopbackApi loopback({.keepAlive = true, .tls = false});
    const auto endpoint = loopback.use();
    loopback.script(code(Disease), testsupport::LoopbackApi::Reply::json(bigReply(100000, QStringLiteral("疾病名称%1号"))));
    loopback.script(code(Medicine), testsupport::LoopbackApi::Reply::json(bigReply(100000, QStringLiteral("药物名称%1片"))));
    ui::Window window;
    window.setRootViewController(std::make_shared<ui::ViewController>());
    window.makeKeyAndVisible();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
