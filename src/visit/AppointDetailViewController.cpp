/*
 * Lets the patient confirm an appointment and sends it to the server. The caller hands in the date
 * and doctor maps before the view loads, because viewDidLoad copies them into labels and takes the
 * number sources from the date. Picking a source changes NoTimeId, which starts as the first
 * source. appointAct checks the form and calls book(), directly or after the alert about an empty
 * card number. book() sends the request and, on success, pushes the voucher page with the id from
 * the reply; booking_ blocks a second request in between.
 */
#include "AppointDetailViewController.h"

#include "AppointSuccessViewController.h"
#include "BookingHelpers.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/ListShape.h"
#include "core/Globals.h"

#include "ui/Animation.h"
#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

// Top of the patient card inside the scroll view. Text field frames are relative to the card, so
// textFieldDidBeginEditing adds this to get their place in the scroll view.
constexpr double kCardTop = 235;
constexpr double kRow = 50;
const QColor kBorderGrey(204, 204, 204);

ui::View* whiteBox(const ui::Rect& frame, double radius)
{
    auto* box = new ui::View(frame);
    box->setBackgroundColor(Qt::white);
    box->setBorder(1, kBorderGrey);
    box->setCornerRadius(radius);
    return box;
}

ui::View* rowLine(double top, double width)
{
    auto* line = new ui::View(ui::Rect(0, top, width, 1));
    line->setBackgroundColor(kBorderGrey);
    return line;
}

void alert(const QString& message)
{
    (new ui::AlertView(QStringLiteral("提示"), message, nullptr, QStringLiteral("确定")))->show();
}

}  // namespace

AppointDetailViewController::AppointDetailViewController()
{
    setTitle(QStringLiteral("预约信息确认"));
    // Created without a parent, so NoBtn exists before the view loads; viewDidLoad later hands it
    // to the clinic box.
    NoBtn = new ui::Button();
}

AppointDetailViewController::~AppointDetailViewController()
{
    // If the view never loaded, nobody else owns the button and it is deleted here. With a parent
    // it is left to that parent, as deleting it here too would interfere with the view tree. The
    // QPointer is null if the button is already gone.
    if (NoBtn && !NoBtn->parent())
        delete NoBtn.data();
}

void AppointDetailViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();

    ScrollView = view()->add<ui::ScrollView>(visibleBounds());
    ScrollView->setShowsVerticalScrollIndicator(false);
    // Taller than the form itself, whose last element, the booking button, ends at 235 + 200 + 20
    // + 42 = 497.
    ScrollView->setContentSize(ui::Size(320, 700));

    ScrollView->addSubview(
        CreateLabelWithFrame(ui::Rect(12, 8, 200, 30), QStringLiteral("科室信息"), Qt::black, ui::boldSystemFont(16)));

    // The clinic: department, doctor with title and fee, date with the number source.
    auto* clinic = whiteBox(ui::Rect(10, 40, 300, 3 * kRow), 2);
    ScrollView->addSubview(clinic);
    clinic->addSubview(rowLine(kRow, 300));
    clinic->addSubview(rowLine(2 * kRow, 300));

    auto* dept = CreateLabelWithFrame(ui::Rect(12, 0, 280, kRow), StringForKey(appointSelectDict, QStringLiteral("dept_name")),
                                      Qt::black, ui::systemFont(16));
    dept->setNumberOfLines(1);
    clinic->addSubview(dept);

    const QFont nameFont = ui::boldSystemFont(16);
    const QString doctor = StringForKey(DoctorDict_, QStringLiteral("doct_name"));
    // The name takes its measured width, rounded up so the last character is not cut, but at most
    // 90. The title follows after a gap of 6 and ends at 182 whatever the name: a name 32 wide
    // puts the title at 50 with a width of 132. The fee can therefore start at a fixed 185.
    const double nameWidth = std::min(90.0, std::ceil(QFontMetricsF(nameFont).horizontalAdvance(doctor)));
    auto* name = CreateLabelWithFrame(ui::Rect(12, kRow, nameWidth, kRow), doctor, Qt::black, nameFont);
    name->setNumberOfLines(1);
    clinic->addSubview(name);
    auto* title = CreateLabelWithFrame(ui::Rect(12 + nameWidth + 6, kRow, 170 - nameWidth - 6, kRow),
                                       StringForKey(DoctorDict_, QStringLiteral("title")), QColor(136, 136, 136),
                                       ui::systemFont(13));
    title->setNumberOfLines(1);
    clinic->addSubview(title);
    auto* fee = CreateLabelWithFrame(ui::Rect(185, kRow, 108, kRow),
                                     QStringLiteral("费用：%1 元").arg(StringForKey(DateDict_, QStringLiteral("clinic_fee"))),
                                     booking::themeBlue(), ui::systemFont(15));
    fee->setNumberOfLines(1);
    fee->setTextAlignment(Qt::AlignRight);
    booking::shrinkToFit(fee);
    clinic->addSubview(fee);

    auto* date = CreateLabelWithFrame(ui::Rect(12, 2 * kRow, 92, kRow), StringForKey(DateDict_, QStringLiteral("pre_date")),
                                      QColor(136, 136, 136), ui::systemFont(14));
    date->setNumberOfLines(1);
    booking::shrinkToFit(date);
    clinic->addSubview(date);
    auto* wait = CreateLabelWithFrame(ui::Rect(104, 2 * kRow, 62, kRow), QStringLiteral("等待时间"), Qt::red, ui::systemFont(14));
    wait->setNumberOfLines(1);
    clinic->addSubview(wait);

    // Starts where the waiting time label ends (104 + 62 = 166); a height of 36 with 7 above and
    // below fills the row of 50.
    NoBtn->setFrame(ui::Rect(166, 2 * kRow + 7, 128, 36));
    NoBtn->setBackgroundColor(Qt::white);
    NoBtn->setTitleColor(Qt::black, ui::ControlState::Normal);
    NoBtn->setTitleFont(ui::systemFont(13));
    NoBtn->setContentHorizontalAlignment(Qt::AlignLeft);
    NoBtn->setTitleEdgeInsets(ui::EdgeInsets{0, 4, 0, 0});
    NoBtn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &AppointDetailViewController::selectNoBtnAct));
    auto* arrow = NoBtn->add<ui::ImageView>(ui::Rect(128 - 16, (36 - 12.5) / 2, 12.5, 12.5));
    arrow->setImage(ui::Image::named(QStringLiteral("list_arrow_line.png")));
    // The arrow lies on top of the button, so it must let touches through for a tap on it to open
    // the sheet.
    arrow->setUserInteractionEnabled(false);
    clinic->addSubview(NoBtn);

    ScrollView->addSubview(
        CreateLabelWithFrame(ui::Rect(12, 200, 200, 30), QStringLiteral("患者信息"), Qt::black, ui::boldSystemFont(16)));

    // The patient, prefilled from the signed-in user's data.
    auto* card = whiteBox(ui::Rect(10, kCardTop, 300, 4 * kRow), 5);
    ScrollView->addSubview(card);
    // Three lines, at 50, 100 and 150, separate the four rows.
    for (int i = 1; i < 4; ++i)
        card->addSubview(rowLine(i * kRow, 300));
    UserName = addPatientRow(card, 0, QStringLiteral("患者姓名："), StringForKey(userInfoDict, QStringLiteral("name")),
                             ui::KeyboardType::NumbersAndPunctuation);
    UserIdCard = addPatientRow(card, 1, QStringLiteral("就诊卡号："), StringForKey(userInfoDict, QStringLiteral("treate_card")),
                               ui::KeyboardType::NumbersAndPunctuation);
    UserPId = addPatientRow(card, 2, QStringLiteral("身份证号："), StringForKey(userInfoDict, QStringLiteral("id_card")),
                            ui::KeyboardType::NumbersAndPunctuation);
    Phone = addPatientRow(card, 3, QStringLiteral("手机号码："), StringForKey(userInfoDict, QStringLiteral("login_name")),
                          ui::KeyboardType::NumberPad);

    appointButton_ = ScrollView->add<ui::Button>(ui::Rect(10, kCardTop + 4 * kRow + 20, 300, 42));
    appointButton_->setTitle(QStringLiteral("确认预约"), ui::ControlState::Normal);
    appointButton_->setTitleColor(Qt::white, ui::ControlState::Normal);
    appointButton_->setTitleFont(ui::boldSystemFont(20));
    const ui::Image orange = CreateImageWithColor(QColor(243, 153, 0));
    appointButton_->setBackgroundImage(orange, ui::ControlState::Normal);
    appointButton_->setBackgroundImage(orange, ui::ControlState::Selected);
    appointButton_->setCornerRadius(2);
    // Clips the background image to the rounded corners, which it would otherwise cover.
    appointButton_->setMasksToBounds(true);
    appointButton_->addTarget(ui::ControlEvent::TouchUpInside,
                              ui::bind(this, &AppointDetailViewController::appointAct));

    // The date's number sources; the first is chosen until the patient picks another.
    NoArray = ListForKey(DateDict_, QStringLiteral("nos"));
    // TitleArry is rebuilt in the order of NoArray, so one index names the same source in both;
    // the action sheet's answer depends on that.
    TitleArry.clear();
    for (const QVariant& entry : NoArray) {
        TitleArry.append(QStringLiteral("%1  %2").arg(StringForKey(entry.toMap(), QStringLiteral("source")),
                                                      StringForKey(entry.toMap(), QStringLiteral("source_view"))));
    }
    if (NoArray.isEmpty()) {
        NoBtn->setTitle(QStringLiteral("暂无可预约时间"), ui::ControlState::Normal);
    } else {
        NoBtn->setTitle(TitleArry.first(), ui::ControlState::Normal);
        // The first source is stored together with its title, so the button text and the value
        // that book() sends agree. With no sources HasTime stays false and appointAct stops before
        // NoTimeId is needed.
        NoTimeId = ObjectForKey(NoArray.first(), QStringLiteral("source"));
        HasTime = true;
    }
}

ui::TextField* AppointDetailViewController::addPatientRow(ui::View* card, int row, const QString& label, const QString& value,
                                                          ui::KeyboardType keyboard)
{
    const double top = row * kRow;
    card->addSubview(CreateLabelWithFrame(ui::Rect(8, top, 10, kRow), QStringLiteral("*"), Qt::red, ui::systemFont(15)));
    auto* caption = CreateLabelWithFrame(ui::Rect(18, top, 80, kRow), label, QColor(136, 136, 136), ui::systemFont(15));
    caption->setNumberOfLines(1);
    card->addSubview(caption);
    // A field of 30 placed 10 below the row's top is centred in the row of 50. Its frame is
    // relative to the card, not to the scroll view.
    auto* field = card->add<ui::TextField>(ui::Rect(98, top + 10, 192, 30));
    field->setFont(ui::systemFont(15));
    field->setText(value);
    field->setKeyboardType(keyboard);
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    // Makes this screen receive the start of editing and the return key, which move the scroll
    // view.
    field->setDelegate(this);
    return field;
}

void AppointDetailViewController::selectNoBtnAct()
{
    QevActionSheet* sheet = nullptr;
    if (!NoArray.isEmpty()) {
        sheet = new QevActionSheet(QStringLiteral("请选择时间段"), QStringLiteral("取消"), TitleArry);
    } else {
        // Without sources the sheet is only a notice: it has no choices, and HasTime is cleared so
        // that booking asks for a time.
        sheet = new QevActionSheet(QStringLiteral("该医生没有可选时间段"), QStringLiteral("确定"), QStringList());
        HasTime = false;
    }
    sheet->setDelegate(sharedAs<AppointDetailViewController>());
    sheet->show();
}

void AppointDetailViewController::clickedButtonAtIndex(QevActionSheet*, qint64 buttonIndex)
{
    // Only an index of a real source is taken. With three sources 0 to 2 pass, while -1 or 3
    // leaves the current choice as it was; with an empty list nothing passes.
    if (buttonIndex < 0 || buttonIndex >= NoArray.size())
        return;
    NoBtn->setTitle(TitleArry.value(buttonIndex), ui::ControlState::Normal);
    // Title and id change together, so what the patient sees is what gets booked.
    NoTimeId = ObjectForKey(NoArray.at(buttonIndex), QStringLiteral("source"));
}

void AppointDetailViewController::appointAct()
{
    // The checks run from top to bottom and the first failure ends the tap, so at most one alert
    // appears.
    if (!HasTime) {
        alert(QStringLiteral("请选择就诊时间"));
        return;
    }
    if (booking::withoutBlanks(UserName->text()).isEmpty()) {
        alert(QStringLiteral("请填写姓名"));
        return;
    }
    if (booking::withoutBlanks(UserPId->text()).isEmpty()) {
        alert(QStringLiteral("请填写身份证号码"));
        return;
    }
    // Only the length is checked, after blanks are removed: digits typed in groups of 3, 4 and 4
    // with blanks between them count as 11 and pass.
    if (booking::characterCount(booking::withoutBlanks(Phone->text())) != 11) {
        alert(QStringLiteral("请填写正确的手机号码"));
        return;
    }
    // A missing card number is the one gap the patient may accept. This check comes last because
    // the alert's answer leads straight to book(), which repeats none of the checks above.
    if (booking::withoutBlanks(UserIdCard->text()).isEmpty()) {
        (new ui::AlertView(QStringLiteral("提示"), QStringLiteral("请填写就诊卡号"), sharedAs<AppointDetailViewController>(),
                           QStringLiteral("继续"), QStringList{QStringLiteral("取消")}))
            ->show();
        return;
    }
    book();
}

void AppointDetailViewController::clickedButtonAtIndex(ui::AlertView*, int buttonIndex)
{
    // Index 0 is the button that goes on without a card number; any other answer leaves the form
    // as it is.
    if (buttonIndex == 0)
        book();
}

void AppointDetailViewController::book()
{
    // One booking at a time: taps while the server has not answered yet send nothing.
    if (booking_)
        return;
    booking_ = true;
    // Both handlers capture this pointer, so the screen still exists when the reply arrives, even
    // if the user has left it.
    auto self = sharedAs<AppointDetailViewController>();
    const QVariantMap dict{{QStringLiteral("id"), ObjectForKey(DateDict_, QStringLiteral("id"))},
                           {QStringLiteral("name"), UserName->text()},
                           {QStringLiteral("phone"), Phone->text()},
                           {QStringLiteral("id_card"), UserPId->text()},
                           {QStringLiteral("card_no"), UserIdCard->text()},
                           {QStringLiteral("source"), NoTimeId},
                           {QStringLiteral("TX"), QStringLiteral("G002007")}};
    // Both handlers clear booking_; if either did not, that outcome would leave the booking button
    // without effect for good. After a failure the form stays open with its input.
    OKVNetRequest::request()->setOKVPostDict(
        dict, okv::Screen,
        [self](const QVariantMap& reply) {
            self->booking_ = false;
            auto voucher = std::make_shared<AppointSuccessViewController>();
            voucher->setRecordId(StringForKey(reply, QStringLiteral("id")));
            if (auto* nav = self->navigationController())
                nav->pushViewController(voucher, true);
        },
        [self](int, const std::optional<QVariantMap>&) { self->booking_ = false; });
}

void AppointDetailViewController::textFieldDidBeginEditing(ui::TextField* textField)
{
    const double screenHeight = ui::Window::screenHeight();
    const double top = textField->frame().top();
    // Scrolls only when less than 430 lies between the field's top and the bottom of the screen.
    // The first field has top 10: at a screen height of 568 that leaves 323, so the offset becomes
    // 10 + 235 + 430 - 568 = 107. At 812 it leaves 567 and nothing moves.
    if (screenHeight - kCardTop - top < 430) {
        ui::animate(0.5, [this, top, screenHeight] {
            // The content grows along with the move, giving the lower rows room to be scrolled up.
            ScrollView->setContentSize(ui::Size(320, 800));
            ScrollView->setContentOffset(ui::Point(0, top + kCardTop + 430 - screenHeight));
        });
    }
}

bool AppointDetailViewController::shouldChangeCharactersInRange(ui::TextField* textField, ui::TextRange, const QString& string)
{
    // Ordinary text is accepted unchanged; only the return key, which arrives as a newline, is
    // handled here.
    if (string != QLatin1String("\n"))
        return true;
    textField->resignFirstResponder();
    ui::animate(0.5, [this] {
        ScrollView->setContentOffset(ui::Point(0, 0));
        ScrollView->setContentSize(ui::Size(320, 600));
    });
    // Refuses the newline, so it never becomes part of the field's text.
    return false;
}
