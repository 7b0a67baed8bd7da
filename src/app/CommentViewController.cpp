/*
 * Collects an opinion and a contact, checks both in buttonAction and posts them as one request.
 * The screen is its own delegate for the text view, the contact field and the closing alert: edits
 * toggle the placeholder, focus on the field scrolls the form, and closing the thank-you alert
 * leaves the screen. An input problem stops the submission before anything is sent.
 */
#include "CommentViewController.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/QevTextField.h"
#include "core/Settings.h"

#include "ui/Animation.h"
#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "look/Look.h"

#include <QRegularExpression>

namespace {

const QColor kLine = ui::rgb(204, 204, 204);  // 80 % white

}  // namespace

void CommentViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("意见反馈"));

    ScrollView = view()->add<ui::ScrollView>(ui::Rect(0, 0, 320, visibleHeight() - 30));
    // The content is 630 high so that the form can be scrolled up while the contact field is
    // edited.
    ScrollView->setContentSize(ui::Size(320, 630));
    ScrollView->setShowsVerticalScrollIndicator(false);

    // The placeholder sits behind the transparent text view.
    Label = ScrollView->add<ui::Label>(ui::Rect(16, 21, 280, 22));
    Label->setText(QStringLiteral("输入您要反馈的意见⋯⋯"));
    Label->setFont(ui::systemFont(16));
    Label->setTextColor(ui::rgb(109, 109, 109));

    Testview = ScrollView->add<ui::TextView>(ui::Rect(10, 15, 300, 110));
    Testview->setFont(ui::systemFont(18));
    Testview->setBackgroundColor(Qt::transparent);
    Testview->setReturnKeyType(ui::ReturnKeyType::Done);
    Testview->setCornerRadius(2);
    Testview->setBorder(1, kLine);
    Testview->setDelegate(this);

    auto* hint = ScrollView->add<ui::Label>(ui::Rect(10, 135, 300, 25));
    hint->setText(QStringLiteral("请留下有效得联系方式，方便我们联系您！"));
    hint->setFont(ui::systemFont(15));

    Contact = ScrollView->add<QevTextField>(ui::Rect(10, 165, 300, 50));
    Contact->setPlaceholder(QStringLiteral("输入邮箱或手机号码"));
    Contact->setReturnKeyType(ui::ReturnKeyType::Done);
    // textFieldDidBeginEditing computes the scroll offset from this tag, so changing it moves the
    // form to another place.
    Contact->setTag(2);
    Contact->setCornerRadius(2);
    Contact->setBorder(1, kLine);
    Contact->setBackgroundColor(Qt::white);
    Contact->setDelegate(this);

    auto* submit = ScrollView->add<ui::Button>(ui::Rect(10, 230, 300, 42));
    submit->setTitle(QStringLiteral("提  交"));
    submit->setTitleFont(ui::boldSystemFont(20));
    const ui::Image blue = CreateImageWithColor(look::themeBlue());
    submit->setBackgroundImage(blue, ui::ControlState::Normal);
    // The same picture serves the disabled state, so the button keeps its blue face there.
    submit->setBackgroundImage(blue, ui::ControlState::Disabled);
    submit->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &CommentViewController::buttonAction));
}

bool CommentViewController::isValidateEmail(const QString& email)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}")));
    return pattern.match(email).hasMatch();
}

// The length alone decides: 11 characters pass.
bool CommentViewController::isValidatePhone(const QString& phone) { return phone.size() == 11; }

void CommentViewController::buttonAction()
{
    view()->endEditing();
    const QString opinion = Testview->text();
    const QString contact = Contact->text();
    QString problem;
    // The opinion is checked first, so an empty form reports only the missing opinion. The contact
    // needs to pass just one of the two tests.
    if (opinion.isEmpty())
        problem = QStringLiteral("反馈内容不能为空");
    else if (!isValidateEmail(contact) && !isValidatePhone(contact))
        problem = QStringLiteral("请填写正确的邮箱或者手机号");
    // This alert gets no delegate, so closing it leaves the form and its text in place; the alert
    // after a reply passes the screen and so leads to clickedButtonAtIndex.
    if (!problem.isEmpty()) {
        (new ui::AlertView(QStringLiteral("提示"), problem, nullptr, QStringLiteral("确定")))->show();
        return;
    }

    // Both values go into one arg call, which replaces the markers in a single pass. A "%2" typed
    // by the user therefore stays as typed; two chained calls would put the version there.
    const QVariantMap dict{
        {QStringLiteral("TX"), QStringLiteral("Z011001")},
        {QStringLiteral("content"),
         QStringLiteral("%1 ---来自随身澜一医iOS客户端(%2)").arg(opinion, Settings::bundleVersion())},
        {QStringLiteral("contact_way"), contact},
    };
    // The reply handler holds the screen by shared pointer, so it still exists as the alert's
    // delegate when the reply arrives.
    auto self = sharedAs<CommentViewController>();
    OKVNetRequest::request()->setOKVPostDict(dict, okv::Screen, [self](const QVariantMap&) {
        (new ui::AlertView(QStringLiteral("提示"), QStringLiteral("您的反馈我们已经收录。"), self,
                           QStringLiteral("确定")))
            ->show();
    });
}

void CommentViewController::textViewDidChange(ui::TextView* textView)
{
    Label->setAlpha(textView->text().isEmpty() ? 1.0 : 0.0);
}

bool CommentViewController::shouldChangeTextInRange(ui::TextView* textView, ui::TextRange, const QString& text)
{
    // The Done key arrives as a single newline. It is refused as text and closes the keyboard
    // instead; longer text that contains newlines, such as a paste, goes in.
    if (text != QLatin1String("\n"))
        return true;
    textView->resignFirstResponder();
    return false;
}

void CommentViewController::textFieldDidBeginEditing(ui::TextField* textField)
{
    // Contact has tag 2, so y = 2 * 31 + 69 = 131, and the field at 165 moves up to 34 below the
    // top of the scroll view.
    const double y = textField->tag() * 31 + 69;
    ui::animate(0.3, [this, y] { ScrollView->setContentOffset(ui::Point(0, y)); });
}

void CommentViewController::textFieldDidEndEditing(ui::TextField*)
{
    ui::animate(0.3, [this] { ScrollView->setContentOffset(ui::Point(0, 0)); });
}

void CommentViewController::clickedButtonAtIndex(ui::AlertView*, int)
{
    auto* nav = navigationController();
    // Pops only while this screen is on top; otherwise the call would remove whichever screen is
    // there instead.
    if (nav && nav->topViewController().get() == this)
        nav->popViewControllerAnimated(true);
}

UI_REGISTER_CLASS(CommentViewController)
