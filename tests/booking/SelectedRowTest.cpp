// A tapped row of the live queue and of the date list shows the touched row picture.
#include "BookingTestSupport.h"

#include "visit/AppointDetailViewController.h"
#include "visit/AppointmentCheckViewController.h"
#include "visit/DateListViewController.h"

namespace booking_test {
namespace {

// The fills of the two row pictures.
const QColor kNormal(0xff, 0xff, 0xff);
const QColor kTouched(0xe3, 0xeb, 0xf6);

// The colour of the row picture at a point of the row no label or picture of its own covers.
QColor rowColour(ui::TableView* table, int row, QPoint at)
{
    auto* cell = table->cellForRowAtIndexPath({0, row});
    return cell ? cell->grab().toImage().pixelColor(at) : QColor();
}

class SelectedRowTest : public BookingTest {};

TEST_F(SelectedRowTest, QueueRowStaysTouched)
{
    api.script(QStringLiteral("G002012"),
               list({QVariantMap{{QStringLiteral("queue_no"), QStringLiteral("12")}, {QStringLiteral("dept_name"), QStringLiteral("内科")}},
                     QVariantMap{{QStringLiteral("queue_no"), QStringLiteral("7")}, {QStringLiteral("dept_name"), QStringLiteral("外科")}}}));
    auto queue = open(std::make_shared<AppointmentCheckViewController>());
    ASSERT_TRUE(waitUntil([&] { return rows(queue->TableView) == 2; }));
    const QPoint free(85, 4);
    EXPECT_EQ(rowColour(queue->TableView, 1, free), kNormal);

    tapRow(queue->TableView, {0, 1});
    EXPECT_EQ(rowColour(queue->TableView, 1, free), kTouched);
    EXPECT_EQ(rowColour(queue->TableView, 0, free), kNormal);
    grab(window(), QStringLiteral("booking_queue_selected"));
    settle();  // every fade has ended
    EXPECT_EQ(rowColour(queue->TableView, 1, free), kTouched);
}

TEST_F(SelectedRowTest, DateRowShowsTouchedThenFadesAsTheConfirmationOpens)
{
    api.script(QStringLiteral("G002005"),
               list({QVariantMap{{QStringLiteral("id"), QStringLiteral("d1")},
                                 {QStringLiteral("pre_date"), QStringLiteral("2025-03-03")},
                                 {QStringLiteral("nos"), QVariantList{QVariantMap{{QStringLiteral("source"), QStringLiteral("1")}}}}}}));
    auto dates = std::make_shared<DateListViewController>();
    open(dates);
    ASSERT_TRUE(waitUntil([&] { return rows(dates->TableView) == 1; }));
    const QPoint free(300, 5);
    EXPECT_EQ(rowColour(dates->TableView, 0, free), kNormal);

    tapRow(dates->TableView, {0, 0});
    EXPECT_EQ(rowColour(dates->TableView, 0, free), kTouched);
    EXPECT_FALSE(dates->TableView->indexPathForSelectedRow());
    ASSERT_NE(waitForTop<AppointDetailViewController>(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return rowColour(dates->TableView, 0, free) == kNormal; }, 2000));
}

}  // namespace
}  // namespace booking_test
