// Screens under hostile replies: each screen opened in its window against a loopback server that
// answers its api code with 100,000 rows or with megabyte texts, then scrolled a screen at a time
// to its end (each step painted). Beside it, in the same run and in turns, the plain baseline: a
// QListView over a QStringListModel of one text a row made from the same reply.
// Counters: the longest gap between ticks of a 1 ms timer on the main thread from opening to the
// end of the scrolling ("stall_ms_app", "stall_ms_plain"; goal: under 100 ms), and what the heap
// grew by from before opening to the end of the scrolling, the screen still shown ("heap_MiB_app",
// "heap_MiB_plain"; goal: a screen under 300 MiB).
// A last case opens a 1,000-message chat history with pictures (goal: a stall of at most 16 ms).
#include "Paired.h"
#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "consult/ExpertOnlineDoctorDetail.h"
#include "consult/ExpertOnlineFacultyList.h"
#include "consult/QuestionMineInfoUpload.h"
#include "core/Globals.h"
#include "guide/BuildingSearchController.h"
#include "mydoctor/MyDoctorAlreadyController.h"
#include "mydoctor/MyDoctorPatientOnlineConsultationViewController.h"
#include "records/DiscomfortRecordDetailViewController.h"
#include "records/MedicationViewController.h"

#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

using testsupport::LoopbackApi;

// Default row count for many(); the cases built on megabyte texts pass a small count of their own
// instead.
constexpr int kRows = 100000;
// A megabyte of UTF-8 (ten characters of three bytes, repeated); replies stay under the 32 MB cap.
const QString kMegabyte = QStringLiteral("胃部不适，饭后明显。").repeated(1024 * 1024 / 30);

// The longest gap between turns of the main thread's run loop while it lives.
class StallMeter {
public:
    // The timer ticks only when the main thread's event loop turns. Work that blocks the loop for
    // 80 ms therefore shows up as a gap of about 80 ms at the next tick.
    StallMeter()
    {
        // The default coarse type may shift ticks to save wakeups, which would blur gaps of a few
        // milliseconds.
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        // The lambda holds this, which is sound because timer_ is a member: the connection ends
        // with the meter.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, clock_.nsecsElapsed() / 1e6);
            clock_.restart();
        });
        // Started before the timer, so the first gap counts from construction.
        clock_.start();
        timer_.start();
    }
    // Also counts the gap still open. With 12 ms as the longest gap so far and 40 ms gone since
    // the last tick, it returns 40, so work done just before the reading is not lost.
    double longestMs() const { return std::max(longest_, clock_.nsecsElapsed() / 1e6); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double longest_ = 0;
};

// One scenario. tx is both the code the loopback server answers with reply and the code appSide
// waits for; make builds a fresh screen for each round; plainTexts holds one text per row of the
// baseline list.
struct Case {
    const char* name;
    QString tx;
    QVariantMap reply;
    std::function<std::shared_ptr<ui::ViewController>()> make;
    // May be empty, in which case appSide skips it.
    std::function<void(ui::ViewController&)> afterOpen;  // what a person does to ask
    QStringList plainTexts;
};

// Wraps rows under key in a successful one-page reply, with more as further top-level fields.
QVariantMap rowsReply(const QString& key, const QVariantList& rows, const QVariantMap& more = {})
{
    // The fixed fields go in after more, so R, page_count and key win over entries of the same
    // name in it.
    QVariantMap m = more;
    m.insert(QStringLiteral("R"), 200);
    m.insert(QStringLiteral("page_count"), 1);
    m.insert(key, rows);
    return m;
}

// Calls row with 0 to n - 1 in order and collects the results.
QVariantList many(const std::function<QVariantMap(int)>& row, int n = kRows)
{
    QVariantList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << row(i);
    return out;
}

// A row without the key gives an empty string rather than being dropped, so the baseline list has
// as many rows as the reply.
QStringList textsOf(const QVariantList& rows, const QString& key)
{
    QStringList out;
    for (const QVariant& v : rows)
        out << v.toMap().value(key).toString();
    return out;
}

// Builds the ten scenarios. Their order matters: BM_HostileReply picks one by its index, so a case
// added or removed here also changes the range registered there.
std::vector<Case> cases()
{
    std::vector<Case> out;
    const auto doctors = many([](int i) {
        return QVariantMap{{"id", 100000 + i}, {"name", QStringLiteral("医生%1").arg(i)}, {"type", 1}, {"status", "1"}};
    });
    out.push_back({"doctor tiles, 100,000 rows", "HT001006", rowsReply("list", doctors),
                   [] { return std::make_shared<MyDoctorAlreadyController>(); }, {}, textsOf(doctors, "name")});

    // Each building carries a nested list with a single floor entry, so the screen has to unpack
    // two levels for each row.
    auto buildings = [](const QString& name) {
        return many([name](int i) {
            return QVariantMap{{"build_name", QStringLiteral("楼%1").arg(i)},
                               {"obj_arr", QVariantList{QVariantMap{{"floor", "2"}, {"faculty_name", name}}}}};
        });
    };
    // The cast is unchecked, so this step may be paired only with a make that returns a
    // BuildingSearchController, as both floor search cases do.
    const auto typeSearch = [](ui::ViewController& s) {
        static_cast<BuildingSearchController&>(s).SearchBar->typeText(QStringLiteral("内科\n"));
    };
    const auto floorRows = buildings(QStringLiteral("内科"));
    out.push_back({"floor search, 100,000 rows", "F001002", rowsReply("list", floorRows),
                   [] { return std::make_shared<BuildingSearchController>(); }, typeSearch, textsOf(floorRows, "build_name")});

    // The text is repeated 1 to 9 times by row number (row 0 once, row 8 nine times, row 9 once
    // again), so neighbouring rows differ in length, from 6 to 54 characters.
    const auto comments = many([](int i) {
        return QVariantMap{{"user_name", QStringLiteral("患者%1").arg(i)}, {"score", 4},
                           {"content", QStringLiteral("医生很耐心，").repeated(1 + i % 9)}, {"date", "2026-12-01"}};
    });
    out.push_back({"doctor page, 100,000 rows", "HT002003",
                   rowsReply("comments", comments, {{"doctor", QVariantMap{{"name", QStringLiteral("王建国")}}}}),
                   [] {
                       auto s = std::make_shared<ExpertOnlineDoctorDetail>();
                       s->setId(201101);
                       return s;
                   },
                   {}, textsOf(comments, "content")});

    // is_ask alternates between 0 and 1, and the lengths run through a cycle of seven, so both
    // kinds of row occur at every length.
    const auto messages = many([](int i) {
        return QVariantMap{{"type", "00"}, {"is_ask", i % 2}, {"content", QStringLiteral("请问需要复查吗？").repeated(1 + i % 7)},
                           {"create_time", "2026-12-01 10:00"}};
    });
    out.push_back({"thread, 100,000 rows", "HT002005",
                   rowsReply("consult", messages, {{"data", QVariantMap{{"question", QStringLiteral("胃痛三天")}}}}),
                   [] {
                       auto s = std::make_shared<QuestionMineInfoUpload>();
                       s->setId(7001);
                       return s;
                   },
                   {}, textsOf(messages, "content")});

    // Rows 0, 3, 6 and so on are the user's own messages; the texts cycle through 1 to 11 repeats,
    // 5 to 55 characters.
    const auto chat = many([](int i) {
        return QVariantMap{{"msg_type", "1"}, {"is_me", i % 3 == 0}, {"sender_name", QStringLiteral("李慧敏")},
                           {"content", QStringLiteral("血糖偏高，").repeated(1 + i % 11)}, {"date", "2026-12-15 10:02"}};
    });
    out.push_back({"chat, 100,000 rows", "HT001005", rowsReply("list", chat),
                   [] {
                       auto s = std::make_shared<MyDoctorPatientOnlineConsultationViewController>();
                       s->setId(1102);
                       s->setType(1);
                       return s;
                   },
                   {}, textsOf(chat, "content")});

    const auto parts = many([](int i) {
        return QVariantMap{{"body_name", QStringLiteral("头部")}, {"sympton", QStringLiteral("头痛%1").arg(i)}, {"id", i}};
    });
    // Shared by the two discomfort cases, which use the same code and differ only in their
    // replies.
    auto discomfort = [] {
        auto s = std::make_shared<DiscomfortRecordDetailViewController>();
        s->setId(5001);
        return s;
    };
    out.push_back({"discomfort detail, 100,000 rows", "HT003009",
                   rowsReply("sympton_list", parts, {{"model", QVariantMap{{"time", "2026-11-02"}, {"detail", "x"}}}}),
                   discomfort, {}, textsOf(parts, "sympton")});

    // Three rows of seven texts make 21 texts of 1,048,560 bytes each, about 21 MB of JSON and so
    // under the cap. In this list the strings share one buffer; they become separate copies once
    // the reply is written out and parsed.
    const auto medications = many(
        [](int) {
            return QVariantMap{{"id", 1}, {"start_time", kMegabyte}, {"stop_time", kMegabyte}, {"drug_name", kMegabyte},
                               {"frequency", kMegabyte}, {"drug_dose", kMegabyte}, {"unit", kMegabyte}, {"drug_way", kMegabyte}};
        },
        3);
    out.push_back({"medication list, 1 MB texts", "HT003005", rowsReply("list", medications),
                   [] { return std::make_shared<MedicationViewController>(); }, {}, textsOf(medications, "drug_name")});

    // Ten rows of two texts plus two in the model make 22 texts, about 22 MB.
    const auto bigParts = many(
        [](int i) { return QVariantMap{{"body_name", kMegabyte}, {"sympton", kMegabyte}, {"id", i}}; }, 10);
    out.push_back({"discomfort detail, 1 MB texts", "HT003009",
                   rowsReply("sympton_list", bigParts, {{"model", QVariantMap{{"time", kMegabyte}, {"detail", kMegabyte}}}}),
                   discomfort, {}, textsOf(bigParts, "sympton")});

    // Eight rows of three texts make 24, the largest of the megabyte replies; a few more rows
    // would pass the cap.
    const auto bigFloors = many(
        [](int) {
            return QVariantMap{{"build_name", kMegabyte},
                               {"obj_arr", QVariantList{QVariantMap{{"floor", kMegabyte}, {"faculty_name", kMegabyte}}}}};
        },
        8);
    out.push_back({"floor search, 1 MB texts", "F001002", rowsReply("list", bigFloors),
                   [] { return std::make_shared<BuildingSearchController>(); }, typeSearch, textsOf(bigFloors, "build_name")});

    const auto departments = many([](int i) { return QVariantMap{{"id", i}, {"name", kMegabyte}}; }, 10);
    out.push_back({"departments, 1 MB texts", "HT002001", rowsReply("list", departments),
                   [] { return std::make_shared<ExpertOnlineFacultyList>(); }, {}, textsOf(departments, "name")});
    return out;
}

// Scrolls the screen's largest scroll view to its end, a screen at a time, painting each step.
void scrollThrough(ui::Window& window, ui::ViewController& screen)
{
    // Looks through all descendants of the screen's view and keeps the visible scroll view with
    // the tallest content; on a tie the first one found stays.
    ui::ScrollView* scroll = nullptr;
    for (auto* s : screen.view()->findChildren<ui::ScrollView*>())
        if (s->isVisible() && (!scroll || s->contentSize().height() > scroll->contentSize().height()))
            scroll = s;
    if (!scroll)
        return;
    const double step = scroll->frame().height();
    // Read once, before the first step, so content that grows during the scrolling does not move
    // the target.
    const double end = scroll->maxOffset().y();
    // The first screens, then the last ones: the middle of 100,000 rows is no different.
    for (int i = 0; i < 30; ++i) {
        // Steps 0 to 14 go down from the top, steps 15 to 29 finish at the end. With a step of 500
        // and an end of 4,000,000, step 14 is at 7,000, step 15 at 3,993,000 and step 29 at
        // 4,000,000. For short content the bounds of 0 and end keep each offset in range, and the
        // second half starts again higher up.
        const double y = i < 15 ? i * step : std::max(0.0, end - (29 - i) * step);
        scroll->setContentOffset(ui::Point(0, std::min(y, end)), false);
        window.grab();
        // Lets the meter's timer tick after each step, so a stall is the cost of one step and not
        // the sum of all thirty.
        QCoreApplication::processEvents();
    }
}

// stall is in milliseconds, heap in MiB.
struct Measure {
    double stall, heap;
};

// One round of the app: opens the screen, waits for the reply, scrolls through, and takes both
// readings while the screen is still shown. The window is left with an empty controller, ready for
// the next round.
Measure appSide(ui::Window& window, LoopbackApi& api, const Case& c)
{
    // The same server object serves each round, so requests of earlier rounds are dropped before
    // this one waits for its own.
    api.clearReceived();
    // Taken before the screen is made, so the growth includes its construction.
    const double heap = bench::heapKiB();
    Measure m{};
    {
        // The meter starts before make, so building the screen counts towards the stall. The block
        // also releases the screen and its navigation controller before the deferred deletes are
        // sent below.
        StallMeter meter;
        std::shared_ptr<ui::ViewController> screen = c.make();
        auto nav = ui::NavigationController::create(screen);
        window.setRootViewController(nav);
        window.grab();
        // Calling an empty std::function would throw.
        if (c.afterOpen)
            c.afterOpen(*screen);
        api.waitForRequest(c.tx, 60000);
        testsupport::settle(testsupport::Awaiting::Everything, 120000);
        window.grab();
        scrollThrough(window, *screen);
        testsupport::settle();
        // Both values are read before the root controller is replaced, so taking the screen down
        // adds nothing to the stall and frees nothing from the heap figure.
        m.stall = meter.longestMs();
        m.heap = (bench::heapKiB() - heap) / 1024;
        window.setRootViewController(std::make_shared<ui::ViewController>());
    }
    // Objects passed to deleteLater are destroyed here; otherwise they could linger into the next
    // side's starting heap figure.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return m;
}

// One round of the baseline, with the same thirty steps as scrollThrough. The view and model are
// locals, so they are gone once the readings have been returned.
Measure plainSide(const QVariantMap& reply, const Case& c)
{
    const double heap = bench::heapKiB();
    StallMeter meter;
    QListView view;
    view.resize(320, 504);
    view.setFont(ui::systemFont(16));
    view.show();
    QCoreApplication::processEvents();
    // As the app gets it: the reply's JSON text made into values on the main thread, then shown.
    const QByteArray json = QJsonDocument::fromVariant(reply).toJson(QJsonDocument::Compact);
    // json and parsed both live until the return, so the heap figure includes them beside the
    // model's texts.
    const QVariantMap parsed = QJsonDocument::fromJson(json).toVariant().toMap();
    Q_UNUSED(parsed);
    QStringListModel model(c.plainTexts);
    view.setModel(&model);
    view.grab();
    QScrollBar* bar = view.verticalScrollBar();
    for (int i = 0; i < 30; ++i) {
        // The scroll bar bounds the value to its own range, so no clamping is needed here as it is
        // in scrollThrough.
        bar->setValue(i < 15 ? i * view.height() : bar->maximum() - (29 - i) * view.height());
        view.grab();
        // In the first pass this is the first turn of the event loop since the empty view was
        // shown, so the JSON work, the model and the first paint count as one gap.
        QCoreApplication::processEvents();
    }
    return {meter.longestMs(), (bench::heapKiB() - heap) / 1024};
}

void BM_HostileReply(benchmark::State& state)
{
    // Built once, on the first run, and kept for the whole process. The replies are thus already
    // on the heap before either side takes its starting figure, and drop out of the difference.
    static const std::vector<Case> all = cases();
    const Case& c = all.at(size_t(state.range(0)));
    state.SetLabel(c.name);
    LoopbackApi api({.keepAlive = true, .tls = false});
    const auto endpoint = api.use();
    api.script(c.tx, LoopbackApi::Reply::json(c.reply));
    ui::Window window;
    // Rounds start from an empty controller; appSide puts one back when it ends, so the first
    // round is like the later ones.
    window.setRootViewController(std::make_shared<ui::ViewController>());
    window.makeKeyAndVisible();

    bench::Paired stall, heap;
    for (auto _ : state) {
        Measure a{}, p{};
        // measure() records only the stall it gets back and swaps which side goes first each
        // round. The heap figures leave through a and p and are added below, which keeps both
        // lists in the same round order.
        stall.measure([&] { a = appSide(window, api, c); return a.stall; }, [&] { p = plainSide(c.reply, c); return p.stall; });
        heap.app.push_back(a.heap);
        heap.plain.push_back(p.heap);
    }
    // With two rounds the median index is size_t(1 * 0.5 + 0.5) = 1, so the larger of the two
    // values is reported.
    stall.report(state, "stall_ms_");
    heap.report(state, "heap_MiB_");
}
// The range includes both ends and must match the indices of cases(); one beyond them would make
// at() throw. Two rounds let each side go first once.
BENCHMARK(BM_HostileReply)->DenseRange(0, 9)->Iterations(2)->Unit(benchmark::kMillisecond);

// The seed sets the two hues, each wrapped at 360: seed 1 gives 37 and 91, seed 10 gives 10 and
// 190.
QByteArray jpeg(int seed)
{
    QImage img(800, 600, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(seed * 37 % 360, 160, 220));
    QPainter p(&img);
    p.fillRect(100, 100, 300, 200, QColor::fromHsv(seed * 91 % 360, 200, 120));
    // Painting must be finished before the image is saved.
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG", 85);
    return bytes;
}

// Opening the chat history (the read-only copy, all messages at once) of 1,000 messages, every
// sixteenth a picture, against a plain QListView of the same texts.
void BM_ChatHistoryOpen(benchmark::State& state)
{
    LoopbackApi api({.keepAlive = true, .tls = false});
    const auto endpoint = api.use();
    const QString texts[] = {QStringLiteral("您好"), QStringLiteral("李医生您好，我最近空腹血糖在7.2左右，需要调整用药吗？"),
                             QStringLiteral("您好，建议先坚持饮食控制和运动，两周后复查空腹及餐后两小时血糖，再决定是否加药。")};
    QVariantList list;
    QStringList plain;
    for (int i = 0; i < 1000; ++i) {
        // True for 5, 21, 37 and so on up to 997, which makes 63 pictures.
        const bool picture = i % 16 == 5;
        // Each picture has an address of its own, though the server sends the same JPEG for all of
        // them. The baseline shows the address as plain text and downloads nothing.
        const QString content =
            picture ? QStringLiteral("http://%1/pic/%2.jpg").arg(api.hostPort()).arg(i) : texts[i % 3];
        list << QVariantMap{{"msg_type", picture ? "2" : "1"}, {"is_me", i % 3 == 0}, {"sender_name", QStringLiteral("李慧敏")},
                            {"content", content}, {"date", "2026-12-15 10:02"}};
        plain << content;
    }
    const QByteArray picture = jpeg(1);
    api.script(QString(), [picture](const LoopbackApi::Request&) { return LoopbackApi::Reply::raw(picture, 200, "image/jpeg"); });
    api.script(QStringLiteral("HT001005"), LoopbackApi::Reply::json({{"R", 200}, {"page_count", 1}, {"list", list}}));
    ui::Window window;
    window.setRootViewController(std::make_shared<ui::ViewController>());
    window.makeKeyAndVisible();

    bench::Paired stall;
    for (auto _ : state) {
        stall.measure(
            [&] {
                api.clearReceived();
                auto chat = std::make_shared<MyDoctorPatientOnlineConsultationViewController>();
                chat->setId(1102);
                chat->setType(1);
                chat->setIsHistory(true);
                auto nav = ui::NavigationController::create(chat);
                window.setRootViewController(nav);
                window.grab();
                api.waitForRequest(QStringLiteral("HT001005"), 20000);
                StallMeter meter;  // from the request on: the reply landing, the rows and their pictures
                testsupport::settle();
                // Work set off by this paint is still measured, because the run loop settles once
                // more before the reading.
                window.grab();
                testsupport::settle();
                // Read before the chat is replaced, so its teardown is not part of the stall.
                const double ms = meter.longestMs();
                window.setRootViewController(std::make_shared<ui::ViewController>());
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return ms;
            },
            [&] {
                QListView view;
                view.resize(320, 504);
                view.setFont(ui::systemFont(16));
                view.setWordWrap(true);
                view.show();
                QCoreApplication::processEvents();
                // Started once the empty list is on screen, so it covers filling the model, laying
                // out the wrapped rows, jumping to the end and painting there.
                StallMeter meter;
                QStringListModel model(plain);
                view.setModel(&model);
                view.scrollToBottom();
                view.grab();
                QCoreApplication::processEvents();
                return meter.longestMs();
            });
    }
    // With six rounds the median index is size_t(5 * 0.5 + 0.5) = 3, the fourth smallest value.
    stall.report(state, "stall_ms_");
}
BENCHMARK(BM_ChatHistoryOpen)->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin on construction. A value
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The login state is global and is set before any benchmark creates a screen.
    loginFlag = true;
    userInfoDict = QVariantMap{{"S", "s1"}, {"user_id", "9001"}, {"name", QStringLiteral("张晓明")}};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
