// A 10,000-row list reply to a filled, painted table: the search list asks its first page, the
// reply comes from a loopback server, the rows go into the table and the screen is painted;
// beside it, in turns, a plain program posting the same form with a QNetworkAccessManager,
// reading the reply with QJsonDocument and showing the names in a QListView of the window's
// size. Counters: each side's median round in ms, "ratio" app / plain, and the process's peak
// resident memory.
#include "Paired.h"
#include "encyclopedia/DiseaseSearchListController.h"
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

QVariantMap bigReply(int rows)
{
    QVariantList list;
    list.reserve(rows);
    for (int i = 0; i < rows; ++i)
        list << QVariantMap{{"id", 10000 + i}, {"name", QStringLiteral("疾病名称%1号").arg(i)}};
    return {{"R", 200}, {"list", list}, {"page_count", 1}};
}

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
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

// The plain program's round: the same form posted, the reply read, the list shown and painted.
double plainRound(QNetworkAccessManager& net, const QString& url)
{
    return bench::millisecondsOf([&] {
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("requestData"),
                          QString::fromUtf8(QJsonDocument(QJsonObject{{"TX", "Z001004"}, {"keyword", QStringLiteral("病")},
                                                                      {"page_no", 1}, {"page_size", 20}})
                                                .toJson()));
        QNetworkRequest request{QUrl(url)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply* reply = net.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
        while (!reply->isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const QJsonArray rows = QJsonDocument::fromJson(reply->readAll()).object().value(QLatin1String("list")).toArray();
        reply->deleteLater();
        NamesModel model(rows);
        QListView view;
        view.setModel(&model);
        view.setFont(ui::systemFont(17));
        view.resize(320, 568);
        view.show();
        benchmark::DoNotOptimize(view.grab());
    });
}

double appRound(ui::Window* window)
{
    std::shared_ptr<DiseaseSearchListController> list;
    std::shared_ptr<ui::NavigationController> nav;
    const double ms = bench::millisecondsOf([&] {
        list = std::make_shared<DiseaseSearchListController>();
        list->keyword = QStringLiteral("病");
        nav = ui::NavigationController::create(list);
        window->setRootViewController(nav);
        while (!list->TableList || !list->TableList->superview() || list->TableList->numberOfRowsInSection(0) == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(window->grab());
    });
    window->setRootViewController(std::make_shared<ui::ViewController>());
    list.reset();
    nav.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

void BM_BigListReplyToPaintedTable(benchmark::State& state)
{
    ui::Window* window = ui::Window::key();
    QNetworkAccessManager net;
    const QString url = qEnvironmentVariable("LANYI_API_URL");
    bench::Paired rounds;
    for (auto _ : state) {
        rounds.measure([&] { return appRound(window); }, [&] { return plainRound(net, url); });
        state.SetIterationTime(rounds.app.back() / 1000.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    rounds.report(state);
    state.counters["rows"] = static_cast<double>(state.range(0));
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_BigListReplyToPaintedTable)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::LoopbackApi loopback({.keepAlive = true, .tls = false});
    const auto endpoint = loopback.use();
    loopback.script("Z001004", testsupport::LoopbackApi::Reply::json(bigReply(10000)));
    ui::Window window;
    window.setRootViewController(std::make_shared<ui::ViewController>());
    window.makeKeyAndVisible();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
