/*
 * Builds the personal-data form, checks what was typed and sends it to the server. viewDidLoad
 * lays out two white boxes of rows, fills the fields from userInfoDict and sets the two sex
 * buttons, whose selected flags then hold the choice until it is sent. submitAction stops at the
 * first failed check; otherwise it posts the values, and the reply callback stores them in the
 * session and leaves through backAction. All four text fields report to this controller, which
 * scrolls the form as editing starts and ends.
 */
#include "SetPersonalInfoController.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/VaroKeyboardView.h"
#include "core/Globals.h"
#include "core/Session.h"

#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

namespace {

const QColor kGrey = ui::rgb(136, 136, 136);
const QColor kChosen = ui::rgb(34, 131, 198);
const QColor kLine = ui::rgb(204, 204, 204);  // 80 % white
constexpr double kRowHeight = 50;
constexpr double kFieldX = 100;

// A white panel for the given number of rows with a 1-point line between neighbours. Two rows give
// a height of 2 * 50 + 1 = 101 with the line at y 50; three rows give 152 with lines at 50 and
// 101. It has no parent yet, so the caller must add it to a view.
ui::View* box(double y, int rows)
{
    auto* v = new ui::View(ui::Rect(10, y, 300, rows * kRowHeight + (rows - 1)));
    v->setBackgroundColor(Qt::white);
    v->setCornerRadius(2);
    v->setBorder(1, kLine);
    for (int i = 1; i < rows; ++i) {
        auto* line = v->add<ui::View>(ui::Rect(0, i * (kRowHeight + 1) - 1, 300, 1));
        line->setBackgroundColor(kLine);
    }
    return v;
}

// Top of a row inside a box: 50 points of row plus 1 of line, so row 1 starts at 51, just below
// the line at 50. Must stay in step with the line positions in box().
double rowY(int row) { return row * (kRowHeight + 1); }

// The red "*" of a required row and the row's caption.
void rowCaption(ui::View* box, int row, const QString& text, bool required)
{
    // The star only marks the row. The check itself is in submitAction, so a change to one has to
    // be made in the other as well.
    if (required) {
        auto* star = TalvoViewStyle::CreateLabelWithFrame(ui::Rect(8, rowY(row), 10, kRowHeight), QStringLiteral("*"),
                                                          Qt::red, ui::systemFont(16));
        box->addSubview(star);
    }
    auto* label = TalvoViewStyle::CreateLabelWithFrame(ui::Rect(18, rowY(row), 82, kRowHeight), text, kGrey,
                                                       ui::systemFont(15));
    label->setNumberOfLines(1);
    box->addSubview(label);
}

ui::Label* heading(const QString& text, double y)
{
    auto* label = TalvoViewStyle::CreateLabelWithFrame(ui::Rect(12, y, 296, 30), text, Qt::black, ui::boldSystemFont(18));
    label->setNumberOfLines(1);
    return label;
}

}  // namespace

SetPersonalInfoController::SetPersonalInfoController() { setTitle(QStringLiteral("个人资料")); }

void SetPersonalInfoController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();

    ScrollView = view()->add<ui::ScrollView>(view()->bounds());
    // A fixed height, not measured from the rows. The submit button ends well above 600, and the
    // spare space gives scrollTo room to lift the lower fields; extra rows may need a larger
    // value.
    ScrollView->setContentSize(ui::Size(320, 600));
    ScrollView->setShowsVerticalScrollIndicator(true);

    // Shared set-up of the four text fields. Setting the delegate here is what brings their
    // editing events to textFieldDidBeginEditing and shouldChangeCharactersInRange; a field made
    // another way would neither scroll into place nor close on Done.
    auto makeField = [this](ui::View* parent, const ui::Rect& frame) {
        auto* field = parent->add<ui::TextField>(frame);
        field->setFont(ui::systemFont(16));
        field->setDelegate(this);
        field->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
        field->setReturnKeyType(ui::ReturnKeyType::Done);
        VaroKeyboardView::attachToTextView(field);
        return field;
    };

    // Basic data: name and sex.
    ScrollView->addSubview(heading(QStringLiteral("基本信息"), 8));
    ui::View* basic = box(42, 2);
    ScrollView->addSubview(basic);
    rowCaption(basic, 0, QStringLiteral("姓名:"), true);
    UserName = makeField(basic, ui::Rect(kFieldX, rowY(0) + 10, 190, 30));
    rowCaption(basic, 1, QStringLiteral("性别:"), true);

    // One choice of the sex row, made of a mark, a label and an untitled button, returned through
    // the reference parameters into the members. The button is added last so that it lies over the
    // other two and takes the touch for both. It spans x - 6 to x + 58: 94 to 158 for the first
    // option and 169 to 233 for the second, so the two touch areas do not overlap.
    auto option = [&](double x, const QString& text, ui::ImageView*& mark, ui::Label*& label, ui::Button*& button) {
        mark = basic->add<ui::ImageView>(ui::Rect(x, rowY(1) + 16, 18, 18));
        label = basic->add<ui::Label>(ui::Rect(x + 24, rowY(1), 30, kRowHeight));
        label->setText(text);
        label->setFont(ui::systemFont(16));
        label->setAlpha(0.8);
        button = basic->add<ui::Button>(ui::Rect(x - 6, rowY(1), 64, kRowHeight));
        button->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &SetPersonalInfoController::BtnAction));
    };
    option(kFieldX, QStringLiteral("男"), ManImage, ManLabel, Man);
    option(kFieldX + 75, QStringLiteral("女"), WomenImage, WomenLabel, Women);

    // What booking needs.
    ScrollView->addSubview(heading(QStringLiteral("挂号信息"), basic->frame().bottom() + 10));
    // Placed from the bottom of the first box: the heading starts 10 points below it and is 30
    // high, which leaves 4 points before this box. Adding a row to the first box moves everything
    // under it.
    ui::View* booking = box(basic->frame().bottom() + 44, 3);
    ScrollView->addSubview(booking);
    rowCaption(booking, 0, QStringLiteral("身份证号:"), true);
    UserIdCard = makeField(booking, ui::Rect(kFieldX, rowY(0) + 10, 190, 30));
    rowCaption(booking, 1, QStringLiteral("就诊卡号:"), true);
    // Narrower than the other fields: it ends at x 250 and leaves room for the help button at 260
    // to 295 inside the 300-point box.
    UserPId = makeField(booking, ui::Rect(kFieldX, rowY(1) + 10, 150, 30));
    auto* help = booking->add<ui::Button>(ui::Rect(260, rowY(1) + 7.5, 35, 35));
    const ui::Image helpImage = ui::Image::named(QStringLiteral("help_image.png"));
    help->setImage(helpImage, ui::ControlState::Normal);
    help->setImage(helpImage, ui::ControlState::Selected);
    help->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &SetPersonalInfoController::helpAction));
    rowCaption(booking, 2, QStringLiteral("地       址:"), false);
    UserHome = makeField(booking, ui::Rect(kFieldX, rowY(2) + 10, 190, 30));

    auto* notice = CreateLabelWithFrame(ui::Rect(12, booking->frame().bottom() + 8, 296, 20),
                                        QStringLiteral("挂号信息属个人隐私，请妥善保管，防止泄漏。"), kGrey, ui::systemFont(13));
    notice->setNumberOfLines(1);
    ScrollView->addSubview(notice);

    auto* submit = ScrollView->add<ui::Button>(ui::Rect(10, notice->frame().bottom() + 20, 300, 42));
    submit->setTitle(QStringLiteral("提  交"));
    submit->setTitleFont(ui::boldSystemFont(20));
    const ui::Image orange = CreateImageWithColor(ui::rgb(242, 157, 45));
    submit->setBackgroundImage(orange, ui::ControlState::Normal);
    submit->setBackgroundImage(orange, ui::ControlState::Selected);
    submit->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &SetPersonalInfoController::submitAction));

    // Prefill from the session.
    UserName->setText(ObjectForKey(userInfoDict, QStringLiteral("name")).toString());
    UserIdCard->setText(ObjectForKey(userInfoDict, QStringLiteral("id_card")).toString());
    UserPId->setText(ObjectForKey(userInfoDict, QStringLiteral("treate_card")).toString());
    UserHome->setText(ObjectForKey(userInfoDict, QStringLiteral("address")).toString());
    const QVariant sex = userInfoDict.value(QStringLiteral("sex"));
    // A missing or null sex counts as 1, so the first option is the default; another number, such
    // as 2, selects the second. Women is set as the opposite of Man, so exactly one of them is
    // selected from the start.
    Man->setSelected(!sex.isValid() || sex.isNull() || ReadInteger(sex) == 1);
    Women->setSelected(!Man->isSelected());
    showSex();
}

// Redraws marks and label colours from the selected flags of the two buttons. It changes no flag
// itself, so it has to be called after each change to them.
void SetPersonalInfoController::showSex()
{
    const ui::Image on = ui::Image::named(QStringLiteral("select_image.png"));
    const ui::Image off = ui::Image::named(QStringLiteral("unselect_image.png"));
    ManImage->setImage(Man->isSelected() ? on : off);
    WomenImage->setImage(Women->isSelected() ? on : off);
    ManLabel->setTextColor(Man->isSelected() ? kChosen : kGrey);
    WomenLabel->setTextColor(Women->isSelected() ? kChosen : kGrey);
}

void SetPersonalInfoController::BtnAction(ui::Control*)
{
    // Either option switches the choice, even the one already chosen.
    Man->setSelected(!Man->isSelected());
    // Flipping both flags keeps exactly one selected, because they start out opposite.
    // submitAction depends on this: it reads Man alone and takes anything else as "2".
    Women->setSelected(!Women->isSelected());
    showSex();
}

void SetPersonalInfoController::helpAction()
{
    // The help page is looked up by its registered name, so this file needs no header for it. If
    // no such class is registered, or there is no navigation controller, the tap has no effect.
    const ui::ClassFactory make = ui::classFromString(QStringLiteral("HowToGetCodeController"));
    if (!make)
        return;
    if (auto* nav = navigationController())
        nav->pushViewController(make(), true);
}

void SetPersonalInfoController::submitAction()
{
    view()->endEditing();
    const QString name = UserName->text();
    const QString idCard = UserIdCard->text();
    const QString card = UserPId->text();
    const QString address = UserHome->text();

    // Holds the message of the first check that fails; empty means the form may be sent. The empty
    // checks come first, so the length check sees only a filled ID number and accepts 15 or 18
    // characters: 17 is refused. The address may stay empty.
    QString problem;
    if (name.isEmpty())
        problem = QStringLiteral("您的姓名不能为空！");
    else if (idCard.isEmpty())
        problem = QStringLiteral("您的身份证号不能为空！");
    else if (card.isEmpty())
        problem = QStringLiteral("您的就诊卡号不能为空！");
    else if (idCard.size() != 15 && idCard.size() != 18)
        problem = QStringLiteral("您的身份证号有误或为空！");
    if (!problem.isEmpty()) {
        (new ui::AlertView(QStringLiteral("提示"), problem, nullptr, QStringLiteral("确定")))->show();
        return;
    }

    const QString sex = Man->isSelected() ? QStringLiteral("1") : QStringLiteral("2");
    const QVariantMap dict{
        {QStringLiteral("TX"), QStringLiteral("U001006")},
        {QStringLiteral("name"), name},
        {QStringLiteral("id_card"), idCard},
        {QStringLiteral("address"), address},
        {QStringLiteral("treate_card"), card},
        {QStringLiteral("sex"), sex},
    };
    // The callback holds this shared pointer, so the controller still exists when the reply comes,
    // even if the page was left in the meantime. dict is captured by value for the same reason: it
    // must outlive this method.
    auto self = sharedAs<SetPersonalInfoController>();
    OKVNetRequest::request()->setOKVPostDict(dict, okv::Screen, [self, dict](const QVariantMap&) {
        (new ui::AlertView(QStringLiteral("提示"), QStringLiteral("信息修改成功！"), nullptr,
                           QStringLiteral("确定")))
            ->show();
        // What the server took, even if a field was edited while the request ran.
        QVariantMap taken;
        // The same five keys that viewDidLoad reads to fill the form. TX is left out because it
        // names the request and is not personal data.
        for (const char* key : {"treate_card", "id_card", "name", "sex", "address"})
            taken.insert(QString::fromLatin1(key), dict.value(QString::fromLatin1(key)));
        Session::updateDetails(taken);
        self->backAction();
    });
}

// Leaves the form, whichever way it was opened. It also runs from the reply callback, possibly
// long after the tap on submit, so it first checks that this form is still the top page; without
// that check the pop could remove a different page.
void SetPersonalInfoController::backAction()
{
    auto* nav = navigationController();
    if (!nav || nav->topViewController().get() != this)
        return;  // already gone, or something stands over the form
    // Presented by the booking page as the root of its own navigation: dismiss that.
    if (nav->presentingViewController() && nav->viewControllers().front().get() == this) {
        nav->dismissViewController(true);
        return;
    }
    // Reached when the form was pushed, including inside a presented navigation where it is not
    // the first page; dismissing there would close the pages beneath it too.
    nav->popViewControllerAnimated(true);
}

void SetPersonalInfoController::scrollTo(double y)
{
    ui::animate(0.5, [this, y] { ScrollView->setContentOffset(ui::Point(0, y)); });
}

void SetPersonalInfoController::textFieldDidBeginEditing(ui::TextField* textField)
{
    // The field sits inside a box, so its own y is relative to that box. Mapping it to the content
    // view gives its place in the whole form, whatever the current scroll offset. The name field
    // is at 42 + 10 = 52, so the form scrolls to 32 and leaves 20 points above the field.
    const QPoint top = textField->mapTo(ScrollView->contentView(), QPoint(0, 0));
    scrollTo(top.y() - 20);
}

// The Done key arrives as a newline. It closes the keyboard, scrolls the form back to the top and
// is refused, so no line break enters the text; other edits, deletions included, pass unchanged.
bool SetPersonalInfoController::shouldChangeCharactersInRange(ui::TextField* textField, ui::TextRange, const QString& string)
{
    if (string != QLatin1String("\n"))
        return true;
    textField->resignFirstResponder();
    scrollTo(0);
    return false;
}

// Lets other code create this page from its class name through ui::classFromString, as helpAction
// does for the help page.
UI_REGISTER_CLASS(SetPersonalInfoController)
