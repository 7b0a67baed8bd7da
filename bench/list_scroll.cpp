// Scrolling the real list screens beside a plain QListView, frame by frame in turns: the doctor
// list (visit), the disease search list (encyclopedia) and a chat of text and picture messages
// (my doctor), each opened in the app's window with its reply from a loopback server, then moved
// 7 points a frame and painted (the window grabbed). The QListView shows the same rows' texts,
// each row as high as the screen's, in the same font, in a window of the same size. Counters:
// "p95_ratio" (the goal) and "p50_ratio", screen / QListView.
#include "Paired.h"
#include "support/LoopbackApi.h"

#include "Tools/Categories.h"
#include "core/Globals.h"
#include "encyclopedia/DiseaseSearchListController.h"
#include "mydoctor/MyDoctorPatientOnlineConsultationViewController.h"
#include "visit/DoctorListViewController.h"

#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QThreadPool>
#include <benchmark/benchmark.h>

namespace {

using testsupport::LoopbackApi;

// Each reply carries all the rows as a single page (page_count 1), and the run waits for this many
// before it times a frame. Even at the lowest rows, 46 points, the list is 2000 * 46 = 92000
// points high, far more than the run scrolls through.
constexpr int kRows = 2000;

// One line of the plain list. The height is set by hand to match the app's cell, so that the same
// offset brings up about the same rows on both sides.
struct Row {
    QString text;
    int height;
};

// Encodes an 800 x 600 picture of one flat colour. The hue is seed * 37 wrapped into 0..359, the
// range fromHsv takes: seed 12 gives 444 % 360 = 84.
QByteArray jpeg(int seed)
{
    QImage img(800, 600, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(seed * 37 % 360, 160, 220));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG", 85);
    return bytes;
}

// One case of the benchmark. reply and rows are filled in the same loop, so entry i of both
// describes the same item. tx is the code under which the reply is scripted, and make is called
// only once that is done.
struct Screen {
    const char* name;
    QString tx;
    QVariantMap reply;
    std::function<std::shared_ptr<ui::ViewController>()> make;
    std::vector<Row> rows;  // what the QListView shows
    int fontSize = 17;
};

Screen doctors()
{
    static const QStringList titles{"主任医师", "副主任医师", "主治医师", "医师"};
    Screen s{"doctors", "G002002", {}, [] { return std::make_shared<DoctorListViewController>(); }, {}};
    QVariantList list;
    for (int i = 0; i < kRows; ++i) {
        const QString name = QStringLiteral("王医生%1").arg(i);
        list << QVariantMap{{"doct_id", QString::number(1000 + i)}, {"doct_name", name}, {"title", titles[i % 4]}, {"photo", ""}};
        s.rows.push_back({name + QStringLiteral("  ") + titles[i % 4], 50});
    }
    s.reply = {{"R", "200"}, {"page_count", 1}, {"list", list}};
    s.fontSize = 18;
    return s;
}

Screen diseases()
{
    Screen s{"diseases", "Z001004", {}, [] {
                 auto list = std::make_shared<DiseaseSearchListController>();
                 list->keyword = QStringLiteral("病");
                 return list;
             }, {}};
    QVariantList list;
    for (int i = 0; i < kRows; ++i) {
        const QString name = QStringLiteral("疾病名称%1号").arg(i);
        list << QVariantMap{{"id", 10000 + i}, {"name", name}};
        s.rows.push_back({name, 46});
    }
    s.reply = {{"R", 200}, {"page_count", 1}, {"list", list}};
    return s;
}

// Needs the loopback server's host and port, because the picture messages carry full addresses
// that must lead back to it.
Screen chat(const QString& host)
{
    Screen s{"chat", "HT001005", {}, [] {
                 auto c = std::make_shared<MyDoctorPatientOnlineConsultationViewController>();
                 c->setTitle(QStringLiteral("李慧敏"));
                 c->setId(1102);
                 c->setType(1);
                 return c;
             }, {}};
    const QString texts[] = {QStringLiteral("您好"), QStringLiteral("李医生您好，我最近空腹血糖在7.2左右，需要调整用药吗？"),
                             QStringLiteral("您好，建议先坚持饮食控制和运动，两周后复查空腹及餐后两小时血糖，再决定是否加药。如有头晕心慌请及时就诊。")};
    QVariantList list;
    for (int i = 0; i < kRows; ++i) {
        // Rows 5, 21, 37 and so on are pictures, one in 16. The sender goes by i % 3, as the text
        // does, so the user's own text messages are all the short greeting and the longer ones
        // come from the other side; row 21 is a picture of the user's own.
        const bool picture = i % 16 == 5;
        const bool mine = i % 3 == 0;
        const QString content = picture ? QStringLiteral("http://%1/pic/%2.jpg").arg(host).arg(i) : texts[i % 3];
        list << QVariantMap{{"msg_type", picture ? "2" : "1"},
                            {"is_me", mine},
                            {"sender_name", mine ? QStringLiteral("张晓明") : QStringLiteral("李慧敏")},
                            {"sender_photo", ""},
                            {"content", content},
                            {"voice_time", ""},
                            {"date", QStringLiteral("2026-12-15 10:02")}};
        // A text row is as high as its content wrapped at 220 points in the 16-point font, plus 95
        // for the rest of the cell. This measuring is done before any frame is timed.
        s.rows.push_back({picture ? QStringLiteral("【图片】") : content,
                          picture ? 150 : int(ui::Label::textSize(content, ui::systemFont(16), 220).height()) + 95});
    }
    s.reply = {{"R", 200}, {"page_count", 1}, {"list", list}};
    s.fontSize = 16;
    return s;
}

// Keeps a reference to the rows, not a copy, so the vector must outlive the model and stay
// unchanged while a view uses it.
class RowsModel : public QAbstractListModel {
public:
    explicit RowsModel(const std::vector<Row>& rows) : rows_(rows) {}
    // A valid parent is a row, and rows of a flat list have no children.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Row& r = rows_[std::size_t(index.row())];
        // Without this hint the view would take the height from the font and text, and the two
        // sides would drift apart as they scroll.
        if (role == Qt::SizeHintRole)
            return QSize(320, r.height);
        if (role == Qt::DisplayRole)
            return r.text;
        return {};
    }

private:
    const std::vector<Row>& rows_;
};

// Handles events until three rounds in a row find the global thread pool idle. One busy round
// starts the count again, so results that a worker has just posted are handled, and any work they
// start is waited for too.
void turnUntilQuiet()
{
    for (int quiet = 0; quiet < 3;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        quiet = QThreadPool::globalInstance()->activeThreadCount() == 0 ? quiet + 1 : 0;
    }
}

void BM_ScrollFrame(benchmark::State& state)
{
    LoopbackApi api({.keepAlive = true, .tls = false});
    const auto endpoint = api.use();
    // The picture is encoded anew for each request, with the path's length as the seed, so paths
    // of equal length get the same colour.
    api.script(QString(), [](const LoopbackApi::Request& r) {
        return LoopbackApi::Reply::raw(jpeg(r.path.size()), 200, "image/jpeg");
    });
    const Screen screen = state.range(0) == 0 ? doctors() : state.range(0) == 1 ? diseases() : chat(api.hostPort());
    state.SetLabel(screen.name);
    api.script(screen.tx, LoopbackApi::Reply::json(screen.reply));
    // The chat screen has its messages scripted under a second code as well, with the same reply.
    if (screen.tx == QLatin1String("HT001005"))
        api.script(QStringLiteral("HT001008"), LoopbackApi::Reply::json(screen.reply));

    ui::Window window;
    auto root = screen.make();
    auto nav = ui::NavigationController::create(root);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    ui::TableView* table = nullptr;
    // The table is looked up again on each turn, since it may not exist yet when the window is
    // first shown. The loop ends only when section 0 holds all the rows, so no frame is timed on a
    // half-filled list.
    while (!table || table->numberOfRowsInSection(0) < kRows) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        const auto tables = root->view()->findChildren<ui::TableView*>();
        table = tables.isEmpty() ? nullptr : tables.front();
    }
    // Work left over from opening the screen would otherwise fall into the first timed frames.
    turnUntilQuiet();

    RowsModel model(screen.rows);
    QListView plain;
    plain.setFont(ui::systemFont(screen.fontSize));
    plain.setWordWrap(true);
    plain.setModel(&model);
    // Makes the scroll bar count pixels, so that y means the same on both sides; per item, a value
    // of 7 would skip seven rows.
    plain.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    plain.resize(window.size());
    plain.show();
    // Lays out and paints once before the timing. The layout also gives the scroll bar its range,
    // to which setValue clamps.
    plain.grab();

    bench::Paired frames;
    int y = 0;
    for (auto _ : state) {
        frames.measure(
            [&] {
                return bench::millisecondsOf([&] {
                    table->setContentOffset(ui::Point(0, y), false);
                    benchmark::DoNotOptimize(window.grab());
                });
            },
            [&] {
                return bench::millisecondsOf([&] {
                    plain.verticalScrollBar()->setValue(y);
                    benchmark::DoNotOptimize(plain.grab());
                });
            });
        // With 1500 frames the last offset is 1499 * 7 = 10493, so neither list reaches its end,
        // where frames would stop changing.
        y += 7;
        state.PauseTiming();
        QCoreApplication::processEvents();  // pictures that came in, as the run loop would
        state.ResumeTiming();
    }
    frames.report(state, "p50_");
    frames.report(state, "p95_", 0.95);
    // Takes the screen out of the window while root and nav still hold it. As locals go in reverse
    // order, those two are released before the window and the server.
    window.setRootViewController(std::make_shared<ui::ViewController>());
}
// The arguments 0, 1 and 2 pick doctors, diseases and chat. The fixed iteration count makes every
// run cover the same stretch of the list.
BENCHMARK(BM_ScrollFrame)->DenseRange(0, 2)->Iterations(1500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set is kept, so the run can also be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The login state is global and is set before the benchmarks run, as the screens are created
    // inside them.
    loginFlag = true;
    userInfoDict = QVariantMap{{"S", "s1"}, {"user_id", "9001"}, {"name", QStringLiteral("张晓明")}};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
