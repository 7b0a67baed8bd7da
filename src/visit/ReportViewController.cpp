/*
 * Collects name, outpatient number and an optional date range, and looks up lab or exam reports
 * with them. The selected tab decides the kind of report. Dates are chosen in one shared panel: a
 * cover button over a date row opens it through showDatePicker, and confirmDate checks the day
 * against the other limit and stores it. reportAct sends the field texts and opens the list from
 * the reply. The range is held twice, as numbers for comparing and as field text for sending, so
 * both have to be set together.
 */
#include "ReportViewController.h"

#include "ReportHelpers.h"
#include "ReportListViewController.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/GeneralClass.h"
#include "Tools/ListShape.h"
#include "Tools/VaroKeyboardView.h"

#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

// The two values of TX that reportAct chooses between.
const QString kLabCode = QStringLiteral("C001004");
const QString kExamCode = QStringLiteral("C001005");

// The day in the device's time zone, as the fields show and the request sends it.
QString dayText(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }
// The same day as the number yyyyMMdd, for the two date checks.
double dayValue(const QDate& day) { return day.year() * 10000.0 + day.month() * 100.0 + day.day(); }

// Only blanks typed into the field count as nothing; other white space is left to the server.
bool isBlank(const QString& text) { return QString(text).remove(QLatin1Char(' ')).isEmpty(); }

}  // namespace

ReportViewController::ReportViewController() { setTitle(QStringLiteral("取报告单")); }

void ReportViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    auto* back = reports::backHomeButton(30, ui::bind(this, &ReportViewController::BackAct));
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));

    ui::View* root = view();
    // One action serves both tabs; the cast holds because only buttons are given it.
    const auto tabAction = ui::bind(this, [](ReportViewController& s, ui::Control* sender) {
        s.LeftRightAction(static_cast<ui::Button*>(sender));
    });
    LeftBtn = new ui::Button(ui::Rect(10, 10, 150, 40));
    LeftBtn->setTitle(QStringLiteral("检验单"));
    LeftBtn->setTag(0);
    RightBtn = new ui::Button(ui::Rect(160, 10, 150, 40));
    RightBtn->setTitle(QStringLiteral("检查单"));
    RightBtn->setTag(1);
    for (ui::Button* tab : {LeftBtn, RightBtn}) {
        tab->setBorder(0.5, reports::grey(200));
        tab->setCornerRadius(1);
        tab->setTitleFont(ui::systemFont(17));
        tab->addTarget(ui::ControlEvent::TouchUpInside, tabAction);
        root->addSubview(tab);
    }
    // Exactly one tab is selected from here on, and LeftRightAction relies on that. The flag is
    // set before showTabLook, which derives the colours from it.
    LeftBtn->setSelected(true);
    showTabLook(LeftBtn);
    showTabLook(RightBtn);

    auto* box = root->add<ui::View>(ui::Rect(10, 65, 300, 200));
    box->setBackgroundColor(Qt::white);
    box->setBorder(0.5, reports::grey(200));
    const QString titles[] = {QStringLiteral("姓      名:"), QStringLiteral("门  诊  号:"), QStringLiteral("开始时间:"),
                              QStringLiteral("结束时间:")};
    ui::TextField* fields[4];
    // The index ties things together: titles[i] labels fields[i], and the assignments below name
    // the fields by the same positions. Rows are 50 high, and each but the first gets a separator
    // on its upper edge.
    for (int i = 0; i < 4; ++i) {
        const double y = 50.0 * i;
        auto* label = box->add<ui::Label>(ui::Rect(0, y, 95, 50));
        label->setText(titles[i]);
        label->setTextColor(reports::grey(136));
        label->setFont(ui::systemFont(17));
        label->setTextAlignment(Qt::AlignHCenter);
        fields[i] = box->add<ui::TextField>(ui::Rect(100, y + 5, 195, 40));
        fields[i]->setFont(ui::systemFont(18));
        fields[i]->setDelegate(this);
        if (i > 0)
            reports::line(ui::Rect(0, y, 300, 0.5), reports::grey(200), box);
    }
    for (ui::TextField* f : fields)
        VaroKeyboardView::attachToTextView(f);
    NameField = fields[0];
    CardField = fields[1];
    dateField = fields[2];
    endDateField = fields[3];
    for (ui::TextField* f : {NameField, CardField}) {
        f->setKeyboardType(ui::KeyboardType::Default);
        f->setReturnKeyType(ui::ReturnKeyType::Done);
        f->setClearButtonMode(true);
    }
    // The date fields take no typing, so their text is either empty or a day written by
    // confirmDate.
    for (ui::TextField* f : {dateField, endDateField}) {
        f->setEnabled(false);
        f->setTextColor(Qt::black);
    }
    const auto pickerAction = ui::bind(this, [](ReportViewController& s, ui::Control* sender) {
        s.showDatePicker(static_cast<ui::Button*>(sender));
    });
    // Each cover lies over a whole date row, label included: tag 101 gives y 50 * 2 = 100, the
    // start row, and tag 102 gives 150, the end row. They are added after the fields and so
    // receive the taps. confirmDate tests for the same two tags.
    for (int tag : {101, 102}) {
        auto* cover = box->add<ui::Button>(ui::Rect(0, 50.0 * (tag - 99), 300, 50));
        cover->setTag(tag);
        cover->addTarget(ui::ControlEvent::TouchUpInside, pickerAction);
    }

    auto* query = root->add<ui::Button>(ui::Rect(10, 285, 300, 44));
    query->setTitle(QStringLiteral("查询"));
    query->setTitleColor(Qt::white);
    query->setTitleFont(ui::boldSystemFont(18));
    query->setBackgroundImage(CreateImageWithColor(QColor(243, 153, 0)));
    query->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ReportViewController::reportAct));

    // The date panel, over everything below the tabs while a date is being chosen.
    dateView = root->add<ui::View>(ui::Rect(0, 60, 320, reports::contentHeight() - 60));
    dateView->setBackgroundColor(reports::grey(239));
    datePicker = dateView->add<ui::DatePicker>(ui::Rect(0, 0, 320, 216));
    datePicker->setDatePickerMode(ui::DatePickerMode::Date);
    // Read once, so that the picker's limit, its first date and the initial end date all mean the
    // same day.
    const QDateTime now = QDateTime::currentDateTime();
    datePicker->setMinimumDate(QDateTime::fromSecsSinceEpoch(0));
    datePicker->setMaximumDate(now);
    datePicker->setDate(now);
    auto* done = dateView->add<ui::Button>(ui::Rect(10, 226, 300, 44));
    done->setTitle(QStringLiteral("完成"));
    done->setTitleColor(Qt::white);
    done->setTitleFont(ui::boldSystemFont(18));
    done->setBackgroundImage(CreateImageWithColor(reports::themeBlue()));
    done->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ReportViewController::confirmDate));
    dateView->setHidden(true);

    // No start has been chosen yet, and 0 lies below every day number, so any end date passes the
    // check. The end limit begins as today, which keeps the start from being later. Both fields
    // stay empty until a date is confirmed, and empty texts are then what reportAct sends.
    startDate = 0;
    endDate = dayValue(now.date());
}

void ReportViewController::BackAct()
{
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// The title colour is set for three states, so it follows the tab's selection and does not change
// while the tab is pressed.
void ReportViewController::showTabLook(ui::Button* tab)
{
    const bool on = tab->isSelected();
    tab->setBackgroundColor(on ? reports::themeBlue() : QColor(Qt::white));
    for (ui::ControlState s : {ui::ControlState::Normal, ui::ControlState::Highlighted, ui::ControlState::Selected})
        tab->setTitleColor(on ? QColor(Qt::white) : QColor(Qt::black), s);
}

void ReportViewController::LeftRightAction(ui::Button* sender)
{
    // A tap on the selected tab changes nothing. As one tab is selected and the other is not,
    // flipping both flags swaps them.
    if (!sender || sender->isSelected())
        return;
    LeftBtn->setSelected(!LeftBtn->isSelected());
    RightBtn->setSelected(!RightBtn->isSelected());
    ui::animate(0.5, [this] {
        showTabLook(LeftBtn);
        showTabLook(RightBtn);
    });
}

void ReportViewController::showDatePicker(ui::Button* sender)
{
    // The panel remembers in its tag which row opened it. Without a sender the tag is 0, and
    // confirmDate then just closes the panel.
    dateView->setTag(sender ? sender->tag() : 0);
    // Ends typing in the name or number field, so no keyboard stays up along with the panel.
    view()->endEditing();
    dateView->setHidden(false);
    view()->bringSubviewToFront(dateView);
}

void ReportViewController::alert(const QString& message)
{
    (new ui::AlertView(QStringLiteral("提示"), message, nullptr, QStringLiteral("确定")))->show();
}

void ReportViewController::confirmDate()
{
    // Converted to local time before the day is taken, as the UTC day can differ: 23:30 UTC is
    // already 07:30 of the next day at UTC+8. The picker is given a date only in viewDidLoad, so
    // it opens for either row at the day it was left on.
    const QDate day = datePicker->date().toLocalTime().date();
    const double picked = dayValue(day);
    if (dateView->tag() == 101) {
        // Comparing the numbers compares the days, as month and day have fixed places: within one
        // year 31 January adds 131 and 1 February adds 201. Equal days pass, so a range of one day
        // is possible. On a refusal the panel stays open and the stored limit is unchanged.
        if (picked > endDate) {
            alert(QStringLiteral("开始时间不能晚于结束时间"));
            return;
        }
        startDate = picked;
        dateField->setText(dayText(day));
    } else if (dateView->tag() == 102) {
        if (startDate > picked) {
            alert(QStringLiteral("结束时间不能小于开始时间"));
            return;
        }
        endDate = picked;
        endDateField->setText(dayText(day));
    }
    dateView->setHidden(true);
}

void ReportViewController::reportAct()
{
    // The name is checked before the number, so with both blank only the name is reported. The
    // check works on a copy; the texts are sent as typed, blanks included.
    if (isBlank(NameField->text())) {
        GeneralClass::ShowNotice(QStringLiteral("错误提示"), QStringLiteral("姓名不能为空！"), 0, 0);
        return;
    }
    if (isBlank(CardField->text())) {
        GeneralClass::ShowNotice(QStringLiteral("错误提示"), QStringLiteral("门诊号不能为空！"), 0, 0);
        return;
    }
    // Taken once and copied into the callback, so the list matches the request even if the other
    // tab is chosen before the reply arrives.
    const bool lab = LeftBtn->isSelected();
    const QString code = lab ? kLabCode : kExamCode;
    const QVariantMap dict{
        {QStringLiteral("TX"), code},
        {QStringLiteral("name"), NameField->text()},
        {QStringLiteral("patient_id"), CardField->text()},
        {QStringLiteral("start_time"), dateField->text()},
        {QStringLiteral("end_time"), endDateField->text()},
    };
    // Keeps the controller alive until the reply, though not its view; the callback therefore
    // checks the view before it reads CardField.
    auto self = sharedAs<ReportViewController>();
    OKVNetRequest::request()->setOKVPostDict(dict, okv::Screen, [self, lab](const QVariantMap& reply) {
        if (!self->isViewLoaded())  // gone with its window: nothing to show
            return;
        const QVariantList list = ListForKey(reply);
        // An empty result stays on this screen with a notice, so the list opened from here has at
        // least one report to take the patient's name from.
        if (list.isEmpty()) {
            self->alert(QStringLiteral("暂无数据"));
            return;
        }
        auto next = std::make_shared<ReportListViewController>();
        // All of this is set before the push, because the list fills its header while loading its
        // view.
        next->setReportArray(list);
        next->setIsExamineDetail(lab);
        next->setCardNum(self->CardField->text());
        next->setTitle(lab ? QStringLiteral("检验单列表") : QStringLiteral("检查单列表"));
        if (auto* nav = self->navigationController())
            nav->pushViewController(next, true);
    });
}

// Registers the screen under its class name, so it can be opened by name as well.
UI_REGISTER_CLASS(ReportViewController)
