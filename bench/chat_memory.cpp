// Memory after scrolling a 1,000-message chat with pictures (every sixteenth message an 800 × 600
// camera picture of its own address: 62 pictures), beside a plain program keeping thumbnails,
// in turns: the app's chat screen (my doctor) opened in its window with the history from a
// loopback server and scrolled from top to bottom a screen at a time, each picture downloaded
// and shown as it comes into view; the plain program a QListView over the same messages whose
// model downloads a picture when its row is shown, decodes it and keeps a 50 × 52 thumbnail.
// Counters: what the heap (mapped blocks included) and the resident memory grew by while each
// side is alive, medians, and "heap_ratio" / "rss_ratio", app / plain (goal ≤ 1.5).
#include "Paired.h"
#include "support/LoopbackApi.h"

#include "core/Globals.h"
#include "mydoctor/MyDoctorPatientOnlineConsultationViewController.h"

#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <QThreadPool>
#include <benchmark/benchmark.h>

namespace {

using testsupport::LoopbackApi;

constexpr int kMessages = 1000;

QByteArray jpeg(int seed)
{
    QImage img(800, 600, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(seed * 37 % 360, 160, 220));
    QPainter p(&img);
    p.fillRect(100, 100, 300, 200, QColor::fromHsv(seed * 91 % 360, 200, 120));
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG", 85);
    return bytes;
}

QVariantList messages(const QString& host)
{
    const QString texts[] = {QStringLiteral("您好"), QStringLiteral("李医生您好，我最近空腹血糖在7.2左右，需要调整用药吗？"),
                             QStringLiteral("您好，建议先坚持饮食控制和运动，两周后复查空腹及餐后两小时血糖，再决定是否加药。")};
    QVariantList list;
    for (int i = 0; i < kMessages; ++i) {
        const bool picture = i % 16 == 5;
        const bool mine = i % 3 == 0;
        list << QVariantMap{{"msg_type", picture ? "2" : "1"},
                            {"is_me", mine},
                            {"sender_name", mine ? QStringLiteral("张晓明") : QStringLiteral("李慧敏")},
                            {"sender_photo", ""},
                            {"content", picture ? QStringLiteral("http://%1/pic/%2.jpg").arg(host).arg(i) : texts[i % 3]},
                            {"voice_time", ""},
                            {"date", QStringLiteral("2026-12-15 10:02")}};
    }
    return list;
}

// Lets the run loop turn until no download or decode is under way for a few turns.
void turnUntilQuiet(const LoopbackApi& api)
{
    int seen = -1;
    for (int quiet = 0; quiet < 5;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int now = api.count();
        const bool busy = QThreadPool::globalInstance()->activeThreadCount() > 0 ||
                          !QCoreApplication::instance()->findChildren<QNetworkReply*>().isEmpty();
        quiet = (now == seen && !busy) ? quiet + 1 : 0;
        seen = now;
    }
}

// The plain program: the history fetched and kept as parsed, a thumbnail made when a picture
// row is first shown, kept for good.
class ThumbnailModel : public QAbstractListModel {
public:
    explicit ThumbnailModel(const QString& apiUrl)
    {
        QNetworkRequest request{QUrl(apiUrl)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        const QByteArray envelope = R"({"TX":"HT001005","type":2,"id":1102,"page_no":1,"page_size":20})";
        QNetworkReply* reply = net_.post(request, "requestData=" + envelope.toPercentEncoding());
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            beginResetModel();
            list_ = QJsonDocument::fromJson(reply->readAll()).object().value(QLatin1String("list")).toArray();
            endResetModel();
        });
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(list_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QJsonObject m = list_.at(index.row()).toObject();
        const bool picture = m.value(QLatin1String("msg_type")).toString() == QLatin1String("2");
        if (role == Qt::SizeHintRole)
            return QSize(320, picture ? 150 : 120);
        if (role == Qt::DisplayRole)
            return m.value(QLatin1String("sender_name")).toString() + QLatin1Char('\n') +
                   (picture ? QString() : m.value(QLatin1String("content")).toString());
        if (role == Qt::DecorationRole && picture) {
            if (auto it = thumbs_.constFind(index.row()); it != thumbs_.constEnd())
                return *it;
            const_cast<ThumbnailModel*>(this)->fetch(index.row(), QUrl(m.value(QLatin1String("content")).toString()));
        }
        return {};
    }

private:
    void fetch(int row, const QUrl& url)
    {
        if (asked_.contains(row))
            return;
        asked_.insert(row);
        QNetworkReply* reply = net_.get(QNetworkRequest(url));
        connect(reply, &QNetworkReply::finished, this, [this, reply, row] {
            reply->deleteLater();
            const QImage full = QImage::fromData(reply->readAll());
            thumbs_.insert(row, QPixmap::fromImage(full.scaled(50, 52, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
            emit dataChanged(index(row), index(row), {Qt::DecorationRole});
        });
    }
    QNetworkAccessManager net_;
    QJsonArray list_;
    QHash<int, QPixmap> thumbs_;
    QSet<int> asked_;
};

struct Growth {
    double heap, rss;
};

template <typename Scroll>
Growth whileAlive(const LoopbackApi& api, Scroll&& open)
{
    turnUntilQuiet(api);
    const double heap = bench::heapKiB(), rss = bench::residentKiB();
    auto keep = open();  // the side, scrolled through and still on screen
    turnUntilQuiet(api);
    const Growth g{bench::heapKiB() - heap, bench::residentKiB() - rss};
    keep.reset();
    turnUntilQuiet(api);
    return g;
}

void BM_ChatMemory(benchmark::State& state)
{
    LoopbackApi api({.keepAlive = true, .tls = false});
    const auto endpoint = api.use();
    QHash<QString, QByteArray> pictures;
    const QVariantList list = messages(api.hostPort());
    for (const QVariant& v : list)
        if (v.toMap().value("msg_type") == "2") {
            const QString path = QUrl(v.toMap().value("content").toString()).path();
            pictures.insert(path, jpeg(int(pictures.size())));
        }
    api.script(QString(), [pictures](const LoopbackApi::Request& r) {
        return LoopbackApi::Reply::raw(pictures.value(r.path), 200, "image/jpeg");
    });
    const auto reply = LoopbackApi::Reply::json({{"R", 200}, {"page_count", 1}, {"list", list}});
    api.script(QStringLiteral("HT001005"), reply);
    api.script(QStringLiteral("HT001008"), reply);

    ui::Window window;
    window.setRootViewController(std::make_shared<ui::ViewController>());
    window.makeKeyAndVisible();

    auto app = [&] {
        ui::ImageCache::clear();
        auto chat = std::make_shared<MyDoctorPatientOnlineConsultationViewController>();
        chat->setTitle(QStringLiteral("李慧敏"));
        chat->setId(1102);
        chat->setType(1);
        auto nav = ui::NavigationController::create(chat);
        window.setRootViewController(nav);
        while (!chat->TableList || chat->TableList->numberOfRowsInSection(0) < kMessages)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        turnUntilQuiet(api);
        ui::TableView* table = chat->TableList;
        for (double y = 0; y <= table->maxOffset().y(); y += table->frame().height()) {
            table->setContentOffset(ui::Point(0, y), false);
            window.grab();
            turnUntilQuiet(api);
        }
        // Gone when the side ends: the screen is replaced by an empty one.
        return std::shared_ptr<void>(nav.get(), [&window, nav](void*) {
            window.setRootViewController(std::make_shared<ui::ViewController>());
            ui::ImageCache::clear();
        });
    };
    auto plain = [&] {
        // In the app's window, as the app's screen is: no second window to paint.
        auto side = std::make_shared<std::pair<ThumbnailModel, QListView>>(api.url(), &window);
        auto& [model, view] = *side;
        while (model.rowCount() < kMessages)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        view.setModel(&model);
        view.setFont(ui::systemFont(16));
        view.setWordWrap(true);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setGeometry(window.rect());
        view.show();
        view.raise();
        QScrollBar* bar = view.verticalScrollBar();
        window.grab();
        for (int y = 0; y <= bar->maximum(); y += view.height()) {
            bar->setValue(y);
            window.grab();
            turnUntilQuiet(api);
        }
        return std::shared_ptr<void>(side);
    };
    bench::Paired heap, rss;
    for (auto _ : state) {
        Growth a{}, p{};
        heap.measure([&] { a = whileAlive(api, app); return a.heap; }, [&] { p = whileAlive(api, plain); return p.heap; });
        rss.app.push_back(a.rss);
        rss.plain.push_back(p.rss);
    }
    heap.report(state, "heap_MiB_");
    rss.report(state, "rss_MiB_");
    for (const char* k : {"heap_MiB_app", "heap_MiB_plain", "rss_MiB_app", "rss_MiB_plain"})
        state.counters[k] = state.counters[k] / 1024.0;
    state.counters["pictures"] = double(pictures.size());
}
BENCHMARK(BM_ChatMemory)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loginFlag = true;
    userInfoDict = QVariantMap{{"S", "s1"}, {"user_id", "9001"}, {"name", QStringLiteral("张晓明")}};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
