/*
 * Shows the voucher of one booking, drawn as a strip of ruled paper, with a button that suits how
 * the page was reached. The record id must be set before the view loads, because viewDidLoad ends
 * by requesting the details with it. The reply goes to showDetail, which fills the rows and picks
 * the button: home after a fresh booking, or cancel where the record permits it. A successful
 * cancellation reloads the table below and shows an alert, whose closing leaves the page.
 */
#include "AppointSuccessViewController.h"

#include "BookingHelpers.h"
#include "MyAppointmentController.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "core/Globals.h"

#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

#include <QFontMetricsF>

namespace {
// Height of one ruled strip; the paper's fixed positions are multiples of it, such as 49.5 = 3 *
// 16.5 and 379.5 = 23 * 16.5.
constexpr double kLine = 16.5;
}

AppointSuccessViewController::AppointSuccessViewController() { setTitle(QStringLiteral("预约详情")); }

void AppointSuccessViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();

    auto* back = new ui::Button(ui::Rect(0, 0, 30, 30));
    back->setImage(ui::Image::named(QStringLiteral("root_back.png")), ui::ControlState::Normal);
    back->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &AppointSuccessViewController::backAct));
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));

    ScrollView = view()->add<ui::ScrollView>(visibleBounds());
    ScrollView->setShowsVerticalScrollIndicator(false);
    ScrollView->setContentSize(ui::Size(320, 700));

    const ui::Image ruled = ui::Image::named(QStringLiteral("line_with_dot.png"));
    // The first 100 strips lie above the content (100 * 16.5 = 1650), so paper also shows when the
    // page is pulled down past its top. Strip 100 starts at 0 and the last, 122, ends at 379.5,
    // exactly where the closing picture begins.
    for (int i = 0; i < 123; ++i) {
        auto* line = ScrollView->add<ui::ImageView>(ui::Rect(10, -1650 + i * kLine, 300, kLine));
        line->setImage(ruled);
    }
    auto* middle = ScrollView->add<ui::ImageView>(ui::Rect(10, 49.5, 300, 1.5));
    middle->setImage(ui::Image::named(QStringLiteral("line_in_middle.png")));
    auto* end = ScrollView->add<ui::ImageView>(ui::Rect(10, 379.5, 300, 17.5));
    end->setImage(ui::Image::named(QStringLiteral("line_to_end.png")));

    auto* heading = CreateLabelWithFrame(ui::Rect(10, 10, 300, 35), QStringLiteral("预约凭证"), Qt::red, ui::boldSystemFont(20));
    heading->setTextAlignment(Qt::AlignHCenter);
    ScrollView->addSubview(heading);

    // Comes last, so that the scroll view exists when the reply is drawn into it.
    getRegistrationDetail();
}

void AppointSuccessViewController::getRegistrationDetail()
{
    // Captured by the reply handler to keep the page alive until the answer comes.
    auto self = sharedAs<AppointSuccessViewController>();
    const QVariantMap dict{{QStringLiteral("id"), recordId_}, {QStringLiteral("TX"), QStringLiteral("G002010")}};
    OKVNetRequest::request()->setOKVPostDict(dict, okv::Screen,
                                             [self](const QVariantMap& reply) { self->showDetail(reply); });
}

void AppointSuccessViewController::showDetail(const QVariantMap& reply)
{
    SuccessInfo = reply;
    const auto pair = [](const QString& label, const QString& value) { return QVariant(QVariantList{label, value}); };
    InfoArray = QVariantList{
        pair(QStringLiteral("预约科室："), StringForKey(SuccessInfo, QStringLiteral("dept_name"))),
        pair(QStringLiteral("预约专家："), StringForKey(SuccessInfo, QStringLiteral("doct_name"))),
        pair(QStringLiteral("门诊时间："), StringForKey(SuccessInfo, QStringLiteral("date"))),
        pair(QStringLiteral("就诊序号："), StringForKey(SuccessInfo, QStringLiteral("reg_no"))),
        pair(QStringLiteral("姓       名："), StringForKey(SuccessInfo, QStringLiteral("name"))),
        pair(QStringLiteral("身份证号："), StringForKey(SuccessInfo, QStringLiteral("id_card"))),
        pair(QStringLiteral("手机号码："), StringForKey(userInfoDict, QStringLiteral("login_name"))),
        pair(QStringLiteral("状       态："), StringForKey(SuccessInfo, QStringLiteral("status"))),
    };
    // The reply is already stored above; only the drawing needs the view.
    if (!ScrollView)
        return;

    // The rows start below the heading and the middle line. Eight plain rows advance 35 each, so
    // the last one spans 305 to 335, well above the end of the paper at 379.5.
    double top = 60;
    for (const QVariant& entry : InfoArray) {
        const QVariantList row = entry.toList();
        auto* label = CreateLabelWithFrame(ui::Rect(25, top, 90, 30), row.value(0).toString(), Qt::black, ui::boldSystemFont(15));
        label->setNumberOfLines(1);
        ScrollView->addSubview(label);
        auto* value = CreateLabelWithFrame(ui::Rect(115, top, 190, 30), row.value(1).toString(), QColor(135, 135, 135),
                                           ui::systemFont(15));
        value->setNumberOfLines(1);
        double height = 30;
        if (QFontMetricsF(value->font()).horizontalAdvance(value->text()) > value->width()) {
            // A long value (the clinic time with its period) takes two smaller lines, broken
            // between words; the rows below move down to make room for them.
            value->setFont(ui::systemFont(13));
            value->setNumberOfLines(2);
            // A row never gets lower than 30. If the two lines need 34, value and label both
            // become 34 high, which keeps them aligned, and the next row starts 39 further down
            // instead of 35.
            height = std::max(height, value->sizeThatFits(ui::Size(value->width(), 0)).height());
            value->setFrame(ui::Rect(115, top, 190, height));
            label->setFrame(ui::Rect(25, top, 90, height));
        }
        ScrollView->addSubview(value);
        top += height + 5;
    }

    QString title;
    void (AppointSuccessViewController::*action)() = nullptr;
    auto* nav = navigationController();
    const QVariant ableDelete = ObjectForKey(SuccessInfo, QStringLiteral("is_able_delete"));
    // The confirmation form still on the stack means the booking was just made, so this case comes
    // first and offers the way home even if the record could be cancelled. Otherwise the cancel
    // button needs is_able_delete to be the string "0"; a missing value or one of another type
    // gives no button.
    if (nav && nav->stackClassNames().contains(QStringLiteral("AppointDetailViewController"))) {
        title = QStringLiteral("返回首页");
        action = &AppointSuccessViewController::gotoRootView;
    } else if (ableDelete.typeId() == QMetaType::QString && ableDelete.toString() == QLatin1String("0")) {
        title = QStringLiteral("取消预约");
        action = &AppointSuccessViewController::cancelRegistration;
    }
    // With neither case met the page stays purely informative.
    if (!action)
        return;
    button_ = ScrollView->add<ui::Button>(ui::Rect(10, 412.5, 300, 42));
    button_->setTitle(title, ui::ControlState::Normal);
    button_->setTitleColor(Qt::white, ui::ControlState::Normal);
    button_->setTitleFont(ui::boldSystemFont(18));
    button_->setBackgroundImage(CreateImageWithColor(booking::themeBlue()), ui::ControlState::Normal);
    button_->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, action));
}

void AppointSuccessViewController::cancelRegistration()
{
    auto self = sharedAs<AppointSuccessViewController>();
    const QVariantMap dict{{QStringLiteral("id"), ObjectForKey(SuccessInfo, QStringLiteral("id"))},
                           {QStringLiteral("TX"), QStringLiteral("G002008")}};
    OKVNetRequest::request()->setOKVPostDict(dict, okv::Screen, [self](const QVariantMap&) {
        if (auto* nav = self->navigationController()) {
            const auto& stack = nav->viewControllers();
            // Looks up this page's own place in the stack to find the page below it. The test
            // against begin() matters because it - 1 would otherwise step before the first
            // element.
            const auto it = std::find(stack.begin(), stack.end(), self);
            if (it != stack.end() && it != stack.begin()) {
                // The cast is null when the page below is of another class, and then nothing is
                // reloaded.
                auto records = std::dynamic_pointer_cast<MyAppointmentController>(*(it - 1));
                if (records && records->TableList)
                    records->TableList->reloadData();
            }
        }
        // This page is the alert's delegate, so closing the alert reaches clickedButtonAtIndex,
        // which goes back.
        auto* alert = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("取消预约成功"), self, QStringLiteral("确定"));
        alert->show();
    });
}

void AppointSuccessViewController::gotoRootView()
{
    // Going back a single page would land on the confirmation form that has just been sent, so the
    // whole stack is popped.
    if (auto* nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
}

void AppointSuccessViewController::backAct()
{
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void AppointSuccessViewController::clickedButtonAtIndex(ui::AlertView*, int buttonIndex)
{
    // The cancellation notice has one button, index 0; leaving only now lets the user read it
    // first.
    if (buttonIndex == 0)
        backAct();
}
