#pragma once

// What the consultation tests share with the booking tests (a loopback api, a stack over a home
// stand-in, reading tables), plus pulling a list up and the rows of the expert-online replies.

#include "booking/BookingTestSupport.h"

#include "consult/ConsultKit.h"

#include "analytics/Analytics.h"
#include "ui/ScrollView.h"

namespace consult_test {

using namespace booking_test;
using namespace testsupport;

// A finger pulls the list 80 points past its end and lets go.
inline void pullUp(ui::TableView* table)
{
    const double end = std::max(table->contentSize().height(), table->frame().height());
    table->beginDragging();
    table->dragTo(ui::Point(0, end - table->frame().height() + 80));
    table->endDragging();
}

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

class ConsultTest : public BookingTest {
protected:
    void SetUp() override
    {
        analytics::records().clear();
        ui::Recorder::instance().reset();
    }
};

}  // namespace consult_test
