#pragma once

// What the consultation tests share with the booking tests (a loopback api, a stack over a home
// stand-in, reading tables), plus pulling a list up and the rows of the expert-online replies.

#include "booking/BookingTestSupport.h"

#include "chat/ChatKit.h"

#include "analytics/Analytics.h"
#include "ui/ClassRegistry.h"
#include "ui/ScrollView.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <memory>

// Rides in a screen's rows or reply and notes the thread its last copy ends on.
struct EndWitness {
    struct Note {
        std::atomic<bool>* onMain;
        std::atomic<bool>* ended;
        ~Note()
        {
            *onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            *ended = true;
        }
    };
    std::shared_ptr<Note> note;
};
Q_DECLARE_METATYPE(EndWitness)

// Where the last copy of a witness ended: put `witness()` among a screen's rows or in its reply.
struct EndWatch {
    std::atomic<bool> onMain = false, ended = false;
    QVariant witness()
    {
        onMain = false;
        ended = false;
        return QVariant::fromValue(EndWitness{std::make_shared<EndWitness::Note>(&onMain, &ended)});
    }
};

namespace consult_test {

using namespace booking_test;
using namespace testsupport;

// A chat screen that counts the row heights its table asks on the main thread.
template <class Screen>
struct CountingHeights : Screen {
    int asked = 0;
    double heightForRowAtIndexPath(ui::TableView* t, ui::IndexPath ip) override
    {
        ++asked;
        return Screen::heightForRowAtIndexPath(t, ip);
    }
};

inline QStringList events()
{
    QStringList out;
    for (const auto& r : analytics::records())
        if (r.kind == QLatin1String("event"))
            out << r.name;
    return out;
}

// A reply page of `total` numbered rows made by `row`, as "page_no"/"page_size" ask.
inline LoopbackApi::Responder pages(int total, std::function<QVariantMap(int)> row, QVariantMap extra = {},
                                    const QString& key = QStringLiteral("list"))
{
    return [=](const LoopbackApi::Request& r) {
        const int no = r.envelope.value(QStringLiteral("page_no")).toInt();
        const int size = r.envelope.value(QStringLiteral("page_size")).toInt();
        QVariantList list;
        for (int i = (no - 1) * size; i < total && i < no * size; ++i)
            list << row(i);
        QVariantMap body = extra;
        body.insert(key, list);
        body.insert(QStringLiteral("page_count"), (total + size - 1) / size);
        body.insert(QStringLiteral("R"), 200);
        return LoopbackApi::Reply::json(body);
    };
}

// Where a question leads, for screens of the consultation that this build may not have yet.
class RecordTarget : public ui::ViewController, public chat::QuestionScreen {
public:
    void setId(qint64 id) override { Id = id; }
    void setFlag(qint64 f) override { flag = f; }
    void setType(const QString& t) override { type = t; }
    void setHistory(bool h) override { history = h; }
    void setIs_comment(bool c) override { isComment = c; }
    QString registeredAs;
    qint64 Id = -1, flag = -1;
    QString type;
    bool history = false, isComment = false;
};

inline void standIn(const char* name)
{
    if (!ui::classFromString(QLatin1String(name)))
        ui::registerClass(QLatin1String(name), [name] {
            auto t = std::make_shared<RecordTarget>();
            t->registeredAs = QLatin1String(name);
            return t;
        });
}

// The class a screen was opened as.
inline QString openedAs(ui::ViewController* screen)
{
    auto* t = dynamic_cast<RecordTarget*>(screen);
    return t ? t->registeredAs : screen->className();
}

// A message item of a thread reply.
inline QVariantMap item(const char* type, const QString& content, int isAsk, const QString& address = QString())
{
    return {{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("content"), content},
            {QStringLiteral("is_ask"), isAsk},              {QStringLiteral("file_address"), address},
            {QStringLiteral("create_time"), QStringLiteral("2026-12-15 10:02")}};
}

class ConsultTest : public BookingTest {
protected:
    void SetUp() override
    {
        analytics::records().clear();
        ui::Recorder::instance().reset();
    }
};

}  // namespace consult_test
