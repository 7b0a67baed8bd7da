/*
 * Runs the question form: viewDidLoad() lays out the text input, the terms tick, three picture
 * slots and the submit button. A picked picture goes through upload() to uploaded(), which stores
 * the picture and its server path at the same index of two lists. Press() checks the form and
 * sends text and paths in one request. The uploading and submitting flags allow one of each at a
 * time, and the pending callbacks hold a shared pointer to the screen, so it outlives their
 * replies.
 */
#include "AskQuestion.h"

#include "ExpertOnlineAgree.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"

#include "analytics/Analytics.h"
#include "ui/AlertView.h"
#include "ui/Bind.h"
#include "ui/Dispatch.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace {
constexpr int kLimit = 500;

void alert(const QString& message) { ui::AlertView::showSimple(QStringLiteral("提示"), message, QStringLiteral("确定")); }
}  // namespace

void AskQuestion::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("免费提问"));

    // The hint lies under the text view, which is added after it with a transparent background so
    // that the hint shows through; textViewDidChange() hides it once there is text.
    label = view()->add<ui::Label>(ui::Rect(14, 14, 292, 80));
    label->setNumberOfLines(3);
    label->setFont(ui::systemFont(16));
    label->setTextColor(ui::rgb(109, 109, 109));
    label->setText(QStringLiteral("*请尽量详细描述您的病情，包括年龄、性别、主要病症、检查结果，并写下您想获得的帮助......"));
    testview = view()->add<ui::TextView>(ui::Rect(10, 10, 300, 175));
    testview->setFont(ui::systemFont(18));
    testview->setBackgroundColor(Qt::transparent);
    testview->setReturnKeyType(ui::ReturnKeyType::Done);
    testview->setDelegate(this);

    number_label = view()->add<ui::Label>(ui::Rect(250, 190, 80, 30));
    number_label->setFont(ui::systemFont(16));
    number_label->setText(QStringLiteral("500/500"));

    auto* line = view()->add<ui::ImageView>(ui::Rect(0, 220, 320, 2));
    line->setImage(ui::Image::named(QStringLiteral("expert_online_cut_off_line.png")));

    agreeButton = view()->add<ui::Button>(ui::Rect(50, 232, 25, 25));
    agreeButton->setImage(ui::Image::named(QStringLiteral("login3.png")));
    agreeButton->setImage(ui::Image::named(QStringLiteral("login4.png")), ui::ControlState::Highlighted);
    agreeButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &AskQuestion::Agree_y_n));
    auto* terms = view()->add<ui::Button>(ui::Rect(80, 232, 200, 25));
    terms->setTitle(QStringLiteral("我已阅读并同意相关条款>>"));
    terms->setTitleFont(ui::boldSystemFont(16));
    terms->setTitleColor(ui::rgb(82, 187, 231));
    terms->setContentHorizontalAlignment(Qt::AlignLeft);
    terms->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &AskQuestion::Agree_content));

    auto* strip = view()->add<ui::ImageView>(ui::Rect(0, 270, 320, 70));
    strip->setImage(ui::Image::named(QStringLiteral("expert_online_addpic_background.png")));
    auto* add = view()->add<ui::Button>(ui::Rect(10, 286, 48, 40));
    add->setImage(ui::Image::named(QStringLiteral("expert_online_addpic.png")));
    add->setImage(ui::Image::named(QStringLiteral("expert_online_addpic_touch.png")), ui::ControlState::Highlighted);
    add->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &AskQuestion::Add_pic));
    // The three slots are made once and start hidden. Tags 10 + i and 20 + i carry the slot
    // number, and each delete button overlaps its picture's top right corner: slot 1 has the
    // picture at x 140 to 180 and the button at 166 to 186.
    for (int i = 0; i < 3; ++i) {
        auto* thumb = view()->add<ui::ImageView>(ui::Rect(80 + 60 * i, 286, 40, 40));
        thumb->setTag(10 + i);
        thumb->setContentMode(ui::ContentMode::ScaleAspectFill);
        thumb->setMasksToBounds(true);
        thumb->setHidden(true);
        image_view_array.append(thumb);
        auto* del = view()->add<ui::Button>(ui::Rect(106 + 60 * i, 280, 20, 20));
        del->setTag(20 + i);
        del->setImage(ui::Image::named(QStringLiteral("expert_online_delete.png")));
        del->setHidden(true);
        del->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &AskQuestion::expert_online_delete));
        btn_array.append(del);
    }

    submitButton = view()->add<ui::Button>(ui::Rect(10, 360, 300, 45));
    submitButton->setTitle(QStringLiteral("咨  询"));
    submitButton->setTitleFont(ui::boldSystemFont(20));
    submitButton->setBackgroundImage(ui::Image::withColor(chat::themeBlue()));
    submitButton->setBackgroundImage(ui::Image::withColor(chat::themeBlue()), ui::ControlState::Highlighted);
    submitButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &AskQuestion::Press));
}

void AskQuestion::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false);
}

void AskQuestion::textViewDidBeginEditing(ui::TextView*)
{
    // While editing, the text view is 60 points shorter and the counter moves up as much, keeping
    // the 5-point gap: the text ends at 125 and the counter starts at 130.
    testview->setFrame(ui::Rect(10, 10, 300, 115));
    number_label->setFrame(ui::Rect(250, 130, 80, 30));
}

void AskQuestion::textViewDidEndEditing(ui::TextView*)
{
    testview->setFrame(ui::Rect(10, 10, 300, 175));
    number_label->setFrame(ui::Rect(250, 190, 80, 30));
}

bool AskQuestion::shouldChangeTextInRange(ui::TextView* textView, ui::TextRange, const QString& text)
{
    // The Done key arrives as a lone line break; it closes the keyboard and is kept out of the
    // text. Pasted text with a line break among other characters passes.
    if (text == QLatin1String("\n")) {
        textView->resignFirstResponder();
        return false;
    }
    return true;
}

void AskQuestion::textViewDidChange(ui::TextView* textView)
{
    const QString text = textView->text();
    label->setHidden(!text.isEmpty());
    // While a syllable is being composed the count waits for the characters it becomes.
    if (chat::isComposing(textView) || text.size() <= kLimit) {
        // 480 characters leave 20/500. Text being composed may run past the limit for a moment, so
        // the count is held at 0 instead of going negative.
        number_label->setText(QStringLiteral("%1/500").arg(std::max<qsizetype>(0, kLimit - text.size())));
        return;
    }
    textView->setText(text.left(kLimit));
    number_label->setText(QStringLiteral("0/500"));
}

void AskQuestion::Agree_y_n()
{
    agree_state = agree_state ? 0 : 1;
    agreeButton->setImage(ui::Image::named(agree_state ? QStringLiteral("login4.png") : QStringLiteral("login3.png")));
}

void AskQuestion::Agree_content() { chat::push(this, std::make_shared<ExpertOnlineAgree>()); }

void AskQuestion::Add_pic()
{
    if (image_array.size() >= 3)
        return alert(QStringLiteral("最多上传3张图片"));
    chat::askForPicture(ui::bind(this, &AskQuestion::upload));
}

void AskQuestion::choose(chat::PictureSource source) { chat::pickFrom(this, source, ui::bind(this, &AskQuestion::upload)); }

void AskQuestion::upload(const ui::Image& picture)
{
    // A second picture picked during an upload is dropped, not queued.
    if (uploading)
        return;
    uploading = true;
    auto self = sharedAs<AskQuestion>();
    chat::uploadPicture(picture, [self, picture](const std::optional<QVariantMap>& reply) { self->uploaded(picture, reply); });
}

void AskQuestion::uploaded(const ui::Image& picture, const std::optional<QVariantMap>& reply)
{
    uploading = false;
    // Success needs both the code 200 and a path, since the path is what Press() sends.
    if (reply && ReadInteger(ObjectForKey(*reply, QStringLiteral("R"))) == 200 &&
        !StringForKey(*reply, QStringLiteral("path")).isEmpty()) {
        // The count is checked again because upload() itself does not check it.
        if (image_array.size() < 3) {
            pic_array.append(StringForKey(*reply, QStringLiteral("path")));
            image_array.append(picture);
        }
        // redrawPictures() indexes the slot lists filled in viewDidLoad(), so it needs a loaded
        // view.
        if (isViewLoaded())
            redrawPictures();
        return;
    }
    alert(QStringLiteral("请求服务器出错"));
}

void AskQuestion::redrawPictures()
{
    for (int i = 0; i < 3; ++i) {
        const bool shown = i < image_array.size();
        if (shown)
            image_view_array[i]->setImage(image_array[i]);
        image_view_array[i]->setHidden(!shown);
        btn_array[i]->setHidden(!shown);
    }
}

void AskQuestion::expert_online_delete(ui::Control* sender)
{
    // Tag 21 is slot 1: removing it from pictures a, b, c leaves a, c, so c moves to slot 1 and
    // slot 2 is hidden. Both lists must lose the same index, or a path would be sent for a picture
    // no longer shown. No sender gives -1, which the range check rejects.
    const int i = sender ? sender->tag() - 20 : -1;
    if (i < 0 || i >= image_array.size())
        return;
    image_array.removeAt(i);
    pic_array.removeAt(i);
    redrawPictures();
}

void AskQuestion::Press()
{
    if (submitting)
        return;
    const QString text = testview->text();
    if (agree_state == 0)
        return alert(QStringLiteral("请同意相关条款"));
    if (text.isEmpty())
        return alert(QStringLiteral("请描述您的病情"));
    // Text of spaces alone is cleared and refused; other text is sent as typed, because only a
    // copy is stripped.
    if (QString(text).remove(QLatin1Char(' ')).isEmpty()) {
        testview->setText(QString());
        return alert(QStringLiteral("不能发送空内容"));
    }
    // Still reachable, as textViewDidChange() leaves text over the limit alone while it is being
    // composed.
    if (text.size() > kLimit)
        return alert(QStringLiteral("发送内容不能超过500字"));

    // Rebuilt from pic_array at each press, so a retry does not send a path twice.
    pic_press_array.clear();
    for (const QString& path : pic_array)
        pic_press_array.append(QVariantMap{{QStringLiteral("file_address"), path}, {QStringLiteral("type"), QStringLiteral("01")}});
    submitting = true;
    submitButton->setEnabled(false);
    auto self = sharedAs<AskQuestion>();
    // Shared by both outcomes, so a failed request also frees the form for another try. The screen
    // holds the button weakly, and it may be gone by then.
    auto done = [self] {
        self->submitting = false;
        if (self->submitButton)
            self->submitButton->setEnabled(true);
    };
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("HT002006")},
         {QStringLiteral("doctor_id"), Id_},
         {QStringLiteral("question"), text},
         {QStringLiteral("list"), pic_press_array}},
        okv::Screen,
        [self, done](const QVariantMap& reply) {
            done();
            analytics::event(QStringLiteral("133"));
            self->dic = reply;
            alert(QStringLiteral("您的提问已提交，请耐心等待医生回复。您可以在“个人中心－我的提问记录”中找到本次提问记录"));
        },
        [done](int, const std::optional<QVariantMap>&) { done(); });
}
