/*
 * Draws a registration receipt on ruled paper once its data arrives. The constructor only sets the
 * title; requestFinished takes the order out of the reply, creates the scroll view, fills it with
 * the paper, the heading and the title and value rows, and puts the home button on the view
 * itself. Positions are fixed points for a width of 320, so paper, rows and button have to be
 * moved together. The button leads to backAct, which leaves for the root screen.
 */
#include "MyRegisterDetailController.h"

#include "ReportHelpers.h"

#include "Tools/Categories.h"

#include "ui/Bind.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

// The picture comes back without a parent, so the caller has to hand it to addSubview.
ui::ImageView* picture(const QString& name, const ui::Rect& frame)
{
    auto* v = new ui::ImageView(frame);
    v->setImage(ui::Image::named(name));
    return v;
}

}  // namespace

MyRegisterDetailController::MyRegisterDetailController() { setTitle(QStringLiteral("挂号详情")); }

void MyRegisterDetailController::requestFinished(int, const QVariantMap& returnDict)
{
    // An order that is not a map turns into an empty map, and the receipt is still laid out with
    // its titles.
    const QVariantMap order = ObjectForKey(returnDict, QStringLiteral("order")).toMap();
    const auto text = [&order](const char* key) { return StringForKey(order, QLatin1String(key)); };

    ScrollView = view()->add<ui::ScrollView>(ui::Rect(0, 0, 320, reports::contentHeight()));
    ScrollView->setBackgroundColor(Qt::transparent);
    ScrollView->setContentSize(ui::Size(320, 500));

    // Strips 0 to 20 cover 21 * 16.5 = 346.5 points without a gap, which is where line_to_end.png
    // starts below. Another strip count or height needs that y changed too.
    for (int k = 0; k <= 20; ++k)
        ScrollView->addSubview(picture(QStringLiteral("line_with_dot.png"), ui::Rect(10, 16.5 * k, 300, 16.5)));
    auto* heading = ScrollView->add<ui::Label>(ui::Rect(40, 10, 240, 30));
    heading->setText(QStringLiteral("挂号凭证"));
    heading->setFont(ui::boldSystemFont(18));
    heading->setTextColor(Qt::red);
    ScrollView->addSubview(picture(QStringLiteral("line_in_middle.png"), ui::Rect(10, 49.5, 300, 1.5)));
    ScrollView->addSubview(picture(QStringLiteral("line_to_end.png"), ui::Rect(10, 346.5, 300, 17.5)));

    struct Row {
        QString title;
        QString value;
        bool fromOrder;  // composed values always get one line
    };
    // The array order is the order on the receipt. The loop below counts to 9, so adding or
    // removing a row means changing that bound.
    const Row rows[] = {
        {QStringLiteral("科       室:"), text("dept_name"), true},
        {QStringLiteral("医       生:"), text("doctor_name"), true},
        {QStringLiteral("就诊日期:"), text("clinic_date"), true},
        {QStringLiteral("就诊序号:"), text("serial_no"), true},
        {QStringLiteral("就诊时间:"), QStringLiteral("%1~%2").arg(text("start_time"), text("end_time")), false},
        {QStringLiteral("总  费 用:"), QStringLiteral("%1元").arg(text("fee")), false},
        {QStringLiteral("地       点:"), text("clinic_label"), true},
        {QStringLiteral("患者姓名:"), text("name"), true},
        {QStringLiteral("手机号码:"), text("phone"), true},
    };
    const QFont measureFont = ui::systemFont(15);
    for (int i = 0; i < 9; ++i) {
        const double top = 55 + 32.0 * i;
        auto* label = ScrollView->add<ui::Label>(ui::Rect(32, top, 100, 30));
        label->setText(rows[i].title);
        label->setFont(ui::boldSystemFont(17));
        // The value column is 160 points wide, so an order text measuring 160 or more gets a
        // height of 50 for its second line. Rows stay 32 apart: a tall value in row 0 spans 55 to
        // 105 and reaches 18 points into row 1, which starts at 87.
        const bool wide = rows[i].fromOrder && QFontMetricsF(measureFont).horizontalAdvance(rows[i].value) >= 160;
        auto* value = ScrollView->add<ui::Label>(ui::Rect(110, top, 160, wide ? 50 : 30));
        value->setText(rows[i].value);
        value->setFont(ui::boldSystemFont(15));
        value->setTextColor(reports::grey(136));
        value->setNumberOfLines(2);
    }

    // Being outside the scroll view, the button stays at y 420 while the receipt scrolls.
    auto* home = view()->add<ui::Button>(ui::Rect(10, 420, 300, 42));
    home->setTitle(QStringLiteral("返回首页"));
    home->setTitleColor(Qt::white);
    home->setTitleFont(ui::boldSystemFont(20));
    const ui::Image blue = CreateImageWithColor(reports::themeBlue());
    home->setBackgroundImage(blue, ui::ControlState::Normal);
    home->setBackgroundImage(blue, ui::ControlState::Highlighted);
    home->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MyRegisterDetailController::backAct));
}

void MyRegisterDetailController::backAct()
{
    if (auto* nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
}
