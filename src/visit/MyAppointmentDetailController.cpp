/*
 * Draws an appointment receipt from a reply: a ruled paper background, a heading, nine captioned
 * values and a button back to the first screen. Each call to requestFinished builds the whole page
 * anew, replacing the one from an earlier reply. The background has a fixed height, so the rows
 * must fit inside it, and the button is placed below its lower edge.
 */
#include "MyAppointmentDetailController.h"

#include "BookingHelpers.h"

#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "look/Look.h"

namespace {
// Height of one ruled strip of the background; the page length and the button position follow from
// it.
constexpr double kLine = 16.5;
}

MyAppointmentDetailController::MyAppointmentDetailController() { setTitle(QStringLiteral("预约详情")); }

void MyAppointmentDetailController::requestFinished(OKVNetRequest*, const QVariantMap& returnDict)
{
    // The old page is hidden at once because deleteLater removes it only when control returns to
    // the event loop. Until then it would still be visible along with the new one.
    if (ScrollView) {
        ScrollView->hide();
        ScrollView->deleteLater();
    }
    ScrollView = view()->add<ui::ScrollView>(ui::Rect(0, 0, 320, look::contentHeight()));
    ScrollView->setShowsVerticalScrollIndicator(false);

    const ui::Image ruled = ui::Image::named(QStringLiteral("line_with_dot.png"));
    for (int i = 0; i < 21; ++i) {
        auto* line = ScrollView->add<ui::ImageView>(ui::Rect(10, i * kLine, 300, kLine));
        line->setImage(ruled);
    }
    auto* middle = ScrollView->add<ui::ImageView>(ui::Rect(10, 44.5, 300, 1.5));
    middle->setImage(ui::Image::named(QStringLiteral("line_in_middle.png")));
    // 21 strips of 16.5 end at 346.5, where the closing image begins.
    const double bottom = 21 * kLine;
    auto* end = ScrollView->add<ui::ImageView>(ui::Rect(10, bottom, 300, 17.5));
    end->setImage(ui::Image::named(QStringLiteral("line_to_end.png")));

    auto* heading = CreateLabelWithFrame(ui::Rect(10, 5, 300, 35), QStringLiteral("预约凭证"), Qt::red, ui::boldSystemFont(20));
    heading->setTextAlignment(Qt::AlignHCenter);
    ScrollView->addSubview(heading);

    // If the value is not a map, toMap gives an empty one and the captions are still laid out.
    const QVariantMap order = ObjectForKey(returnDict, QStringLiteral("order")).toMap();
    const auto text = [&order](const char* key) { return StringForKey(order, QString::fromLatin1(key)); };
    // The order here is the order on the page. The time row joins start and end, for example
    // "09:00~09:30", and the fee always gets its currency unit.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("科       室:"), text("dept_name")},
        {QStringLiteral("医       生:"), text("doctor_name")},
        {QStringLiteral("就诊日期:"), text("clinic_date")},
        {QStringLiteral("就诊序号:"), text("serial_no")},
        {QStringLiteral("就诊时间:"), QStringLiteral("%1~%2").arg(text("start_time"), text("end_time"))},
        {QStringLiteral("总  费 用:"), text("fee") + QStringLiteral("元")},
        {QStringLiteral("地       点:"), text("clinic_label")},
        {QStringLiteral("患者姓名:"), text("name")},
        {QStringLiteral("手机号码:"), text("phone")},
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Rows are 32 apart, starting below the middle line at 44.5. The ninth starts at 55 + 32 *
        // 8 = 311 and its value ends at 343, just inside the 346.5 of the background. A tenth row
        // would run past it.
        const double top = 55 + 32 * double(i);
        auto* label = CreateLabelWithFrame(ui::Rect(25, top, 85, 30), rows.at(i).first, Qt::black, ui::boldSystemFont(15));
        label->setNumberOfLines(1);
        ScrollView->addSubview(label);
        auto* value = CreateLabelWithFrame(ui::Rect(110, top, 190, 32), rows.at(i).second, QColor(135, 135, 135),
                                           ui::systemFont(15));
        value->setNumberOfLines(2);
        ScrollView->addSubview(value);
    }

    auto* home = ScrollView->add<ui::Button>(ui::Rect(10, bottom + 40, 300, 42));
    home->setTitle(QStringLiteral("返回首页"), ui::ControlState::Normal);
    home->setTitleColor(Qt::white, ui::ControlState::Normal);
    home->setTitleFont(ui::boldSystemFont(18));
    home->setBackgroundImage(CreateImageWithColor(booking::themeBlue()), ui::ControlState::Normal);
    // Returns to the root of the navigation stack, however many screens lie between.
    home->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, [](MyAppointmentDetailController& s) {
        if (auto* nav = s.navigationController())
            nav->popToRootViewControllerAnimated(true);
    }));
    // The button ends at bottom + 82, so 18 remain free beneath it.
    ScrollView->setContentSize(ui::Size(320, bottom + 100));
}
