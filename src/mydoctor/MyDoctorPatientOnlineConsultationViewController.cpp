/*
 * Shows one conversation as a table of bubbles and posts new texts and pictures to it.
 * detailPost() fetches the messages, has heights measure the rows, and only then swaps
 * list_data_array and reloads the table, so drawing keeps the old rows until the new ones are
 * ready. Sending adds no row locally: a successful text or picture calls detailPost() again. The
 * same class serves as the history screen when isHistory_ is set before the view loads; it then
 * has no input bar and asks for a far larger page.
 */
#include "MyDoctorPatientOnlineConsultationViewController.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ImageScale.h"
#include "Tools/ListShape.h"
#include "chat/ChatKit.h"
#include "chat/ThreadKit.h"

#include "ui/AlertView.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/Dispatch.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <utility>

namespace {
constexpr int kLimit = 500;
constexpr double kPanel = 90;

void alert(const QString& message) { ui::AlertView::showSimple(QStringLiteral("提示"), message, QStringLiteral("确定")); }

using look::contentHeight;

QString msgType(const QVariantMap& item) { return StringForKey(item, QStringLiteral("msg_type")); }

// "is_me" comes as a JSON boolean; a number or a text of one counts as well.
bool isMe(const QVariantMap& item)
{
    // Only a real boolean is taken as it stands. Otherwise 1 or any other non-zero integer means
    // mine, and so does the text "true".
    const QVariant v = ObjectForKey(item, QStringLiteral("is_me"));
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return ReadInteger(v) != 0 || v.toString() == QLatin1String("true");
}

// The bubbles are redrawn small once, then stretched around their caps.
const ui::Image& bubble(bool mine)
{
    // Both images are made on the first call, whichever side is asked for, and live until the
    // program ends, so the returned reference stays valid.
    static const ui::Image answer =
        imageScaledMiniSize(ui::Image::named(QStringLiteral("mydoctor_answer.png")), ui::Size(40, 34.5)).stretchable(20, 26, 13.5, 13);
    static const ui::Image ask =
        imageScaledMiniSize(ui::Image::named(QStringLiteral("mydoctor_ask.png")), ui::Size(40, 35)).stretchable(20, 14, 14, 25);
    return mine ? answer : ask;
}

// Reads nothing but the rows: measured off the main thread.
double rowHeight(const QVariantList& rows, int row)
{
    // The heights must leave room for what cellForRowAtIndexPath() stacks up: the bubble starts at
    // 32, and the date follows 5 points below it and is 20 high. A picture ends at 32 + 64 + 5 +
    // 20 = 121 of 150, a voice message at 97 of 120. A text of height 40 has a bubble of 60 and
    // ends at 117 of 135. Change these numbers together with bubbleSize().
    const QVariantMap item = ObjectAtIndex(rows, row).toMap();
    const QString type = msgType(item);
    if (type == QLatin1String("2"))
        return 150;
    if (type == QLatin1String("3"))
        return 120;
    return chat::measuredText(type == QLatin1String("1") ? StringForKey(item, QStringLiteral("content")) : QString())
               .height() +
           95;
}

// Text is measured with the same call as in rowHeight(), so bubble and row agree. The 15 and 20
// points added here are taken off again when the label is laid out: a text of 100 × 40 gives a
// bubble of 115 × 60 and a label of 100 × 40.
ui::Size bubbleSize(const QVariantMap& item)
{
    const QString type = msgType(item);
    if (type == QLatin1String("1")) {
        const QSizeF text = chat::measuredText(StringForKey(item, QStringLiteral("content")));
        return ui::Size(text.width() + 15, text.height() + 20);
    }
    if (type == QLatin1String("2"))
        return ui::Size(70, 64);
    if (type == QLatin1String("3"))
        return ui::Size(60, 40);
    return ui::Size(0, 0);  // a kind this screen does not know: its sender and time only
}
}  // namespace

void MyDoctorPatientOnlineConsultationViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    // The history copy gets its messages in one request with a large page instead of paging. Its
    // table also takes the 50 points that the input bar would need.
    pageSize = isHistory_ ? 10000 : 20;
    TableList = lists::table(this, ui::Rect(0, 0, 320, contentHeight() - (isHistory_ ? 0 : 50)));
    if (!isHistory_) {
        buildInputBar();
        history_question_button = chat::imageButton(view(), ui::Rect(10, 5, 300, 35), QStringLiteral("history_button.png"),
                                                        QStringLiteral("history_button_touch.png"));
        history_question_button->setTitle(QStringLiteral("查看聊天历史"));
        history_question_button->setTitleFont(ui::systemFont(14));
        history_question_button->setTitleColor(ui::rgb(0, 147, 159));
        // Stays hidden until a reply tells that there is more than one page.
        history_question_button->setHidden(true);
        history_question_button->addTarget(ui::ControlEvent::TouchUpInside,
                                           ui::bind(this, &MyDoctorPatientOnlineConsultationViewController::history_question));
    }
    detailPost();
}

void MyDoctorPatientOnlineConsultationViewController::buildInputBar()
{
    using Self = MyDoctorPatientOnlineConsultationViewController;
    // Runs only when isHistory_ is false, which is why other methods test input.content before
    // using it. Both panel entries end in imagePickerController(); they differ only in the picture
    // source.
    input.build(view(), contentHeight(), this,
                {{QStringLiteral("照片"), QStringLiteral("mydoctor_online_tail_add_photo.png"), QString(),
                  ui::bind(this, &Self::addTakePhotoAct)},
                 {QStringLiteral("图片"), QStringLiteral("expert_online_tail_add_photo.png"),
                  QStringLiteral("expert_online_tail_add_photo_touch.png"), ui::bind(this, &Self::addPictureAct)}});
    input.add->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &Self::expert_online_add));
    input.send->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &Self::expert_online_send));
}

void MyDoctorPatientOnlineConsultationViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false);
    if (isHistory_)
        return;
    // timer() only schedules the scroll, so it happens after down() has placed the bar, although
    // it is called first.
    timer();
    down();
}

void MyDoctorPatientOnlineConsultationViewController::viewWillDisappear(bool animated)
{
    TalvoViewStyle::viewWillDisappear(animated);
    voice->stop();
}

// A long history takes over 100 ms to free: the screen closes without freezing on it.
MyDoctorPatientOnlineConsultationViewController::~MyDoctorPatientOnlineConsultationViewController()
{
    // Moving hands over this object's own hold on the list; a copy would leave the member to be
    // released here, on the closing screen's thread.
    chat::releaseAway(std::move(list_data_array));
}

void MyDoctorPatientOnlineConsultationViewController::detailPost()
{
    // Type_ decides two things that must match: the transaction code and the name of the key that
    // carries Id_.
    const bool doctor = Type_ == 1;
    // Each request takes the next number. If requests 4 and 5 are out and the reply to 4 comes
    // last, it finds loadTicket_ at 5 and is dropped.
    const quint64 ticket = ++loadTicket_;
    // The callback's copy of self keeps the screen alive until the reply has been handled, even if
    // it is closed before that.
    auto self = sharedAs<MyDoctorPatientOnlineConsultationViewController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), doctor ? QStringLiteral("HT001005") : QStringLiteral("HT001008")},
         {QStringLiteral("type"), 2},
         {doctor ? QStringLiteral("id") : QStringLiteral("team_id"), Id_},
         {QStringLiteral("page_no"), 1},
         {QStringLiteral("page_size"), pageSize}},
        // Rows stay as parsed until shown: a long history keeps no map per message.
        okv::ListScreen, [self, ticket](const QVariantMap& reply) {
            if (ticket != self->loadTicket_)
                return;  // a newer request was sent since
            const QVariantList list = ListForKey(reply);
            // Only the existence of a second page matters: a page_count of 1 leaves the history
            // button hidden, 2 shows it.
            const bool more = ReadInteger(ObjectForKey(reply, QStringLiteral("page_count"))) >= 2;
            using Self = MyDoctorPatientOnlineConsultationViewController;
            // The list travels with the callback and is not stored yet, so the table never asks
            // for new rows while their heights are still being worked out.
            self->heights.measure(self.get(), list, rowHeight, [list, more](Self& s) {
                // The exchange puts the new rows in place and passes the old ones on to be freed,
                // without a moment in which the member is empty.
                chat::releaseAway(std::exchange(s.list_data_array, list));
                if (s.history_question_button)
                    s.history_question_button->setHidden(!more);
                if (!s.TableList)
                    return;
                // The history button lies over the table's top: the oldest message starts below it.
                const bool under = more && s.history_question_button;
                // The header is touched only when its presence has to change, so a reload after
                // each sent message does not build another one. Its 45 points clear the button,
                // which reaches from 5 to 40.
                if (under != bool(s.TableList->tableHeaderView()))
                    s.TableList->setTableHeaderView(under ? new ui::View(ui::Rect(0, 0, 320, 45)) : nullptr);
                s.TableList->reloadData();
                // Every load ends at the newest message, also one that follows a sent text or
                // picture.
                s.timer();
            });
        });
}

void MyDoctorPatientOnlineConsultationViewController::expert_online_send()
{
    if (!input.content || sending)
        return;  // a message on its way: later taps wait for it
    const QString text = input.content->text();
    if (text.isEmpty())
        return;
    // Only the plain space is removed for this test, and only from a copy: "a b" is sent with its
    // space, while a text of three spaces is cleared and refused.
    if (QString(text).remove(QLatin1Char(' ')).isEmpty()) {
        input.content->setText(QString());
        return alert(QStringLiteral("不能发送空内容"));
    }
    // size() counts UTF-16 units: 500 pass and 501 do not, and a character outside the basic
    // plane, as many emoji are, counts as two.
    if (text.size() > kLimit)
        return alert(QStringLiteral("发送内容不能超过500字"));
    input.content->resignFirstResponder();
    down();
    // Set after the last check, so that no early return can leave it on and block later sends.
    sending = true;
    auto self = sharedAs<MyDoctorPatientOnlineConsultationViewController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("HT001004")},
         {QStringLiteral("type"), QString::number(Type_)},
         {QStringLiteral("id"), Id_},
         {QStringLiteral("msg_type"), QStringLiteral("1")},
         {QStringLiteral("content"), text},
         {QStringLiteral("file_count"), 0}},
        okv::Screen,
        [self](const QVariantMap&) {
            // Both callbacks clear the flag, but only success empties the field: after a failure
            // the text is still there to be sent again.
            self->sending = false;
            if (self->input.content)
                self->input.content->setText(QString());
            self->detailPost();
        },
        [self](int, const std::optional<QVariantMap>&) { self->sending = false; });
}

void MyDoctorPatientOnlineConsultationViewController::expert_online_add()
{
    if (input.content)
        input.content->resignFirstResponder();
    // The keyboard has been dismissed first, so the bar is lifted by the panel's 90 points alone.
    input.place(TableList, contentHeight(), kPanel, true);
    timer();
}

void MyDoctorPatientOnlineConsultationViewController::addTakePhotoAct()
{
    chat::pickFrom(this, chat::PictureSource::Camera,
                      ui::bind(this, &MyDoctorPatientOnlineConsultationViewController::imagePickerController));
}

void MyDoctorPatientOnlineConsultationViewController::addPictureAct()
{
    chat::pickFrom(this, chat::PictureSource::PhotoLibrary,
                      ui::bind(this, &MyDoctorPatientOnlineConsultationViewController::imagePickerController));
}

void MyDoctorPatientOnlineConsultationViewController::imagePickerController(const ui::Image& picture)
{
    // A picture chosen while another is going up is dropped, not queued.
    if (uploading)
        return;
    uploading = true;
    // The same transaction as a text message, told apart by msg_type "2" and a file_count of 1.
    const QString text = chat::pictureUploadText(QStringLiteral("HT001004"),
                                                    {{QStringLiteral("id"), Id_},
                                                     {QStringLiteral("type"), QString::number(Type_)},
                                                     {QStringLiteral("msg_type"), QStringLiteral("2")},
                                                     {QStringLiteral("content"), QString()},
                                                     {QStringLiteral("file_count"), 1}});
    auto self = sharedAs<MyDoctorPatientOnlineConsultationViewController>();
    // One callback receives every outcome, unlike the separate success and failure callbacks of
    // setOKVPostDict(). The flag is therefore cleared before the result is looked at, and only a
    // reply whose R is 200 counts as sent.
    chat::uploadPicture(picture, text, [self](const std::optional<QVariantMap>& reply) {
        self->uploading = false;
        if (reply && ReadInteger(ObjectForKey(*reply, QStringLiteral("R"))) == 200) {
            self->detailPost();
            self->down();
            return;
        }
        alert(reply ? StringForKey(*reply, QStringLiteral("I")) : QString());
    });
}

void MyDoctorPatientOnlineConsultationViewController::history_question()
{
    // A second instance has its own rows, heights and requests, so this screen's short list is
    // untouched on return. The setters must run before the push, as viewDidLoad() reads isHistory_
    // to choose the layout and Id_ and Type_ for the request.
    auto copy = std::make_shared<MyDoctorPatientOnlineConsultationViewController>();
    copy->setTitle(title());
    copy->setId(Id_);
    copy->setType(Type_);
    copy->setIsHistory(true);
    chat::push(this, copy);
}

void MyDoctorPatientOnlineConsultationViewController::timer()
{
    // The short delay lets the calling method finish its reload or bar placement before the table
    // is scrolled.
    ui::dispatchAfter(0.01, ui::bind(this, &MyDoctorPatientOnlineConsultationViewController::changePosition));
}

void MyDoctorPatientOnlineConsultationViewController::changePosition() { input.scrollToEnd(TableList); }

// A height of 0 without the panel is the resting place; the add panel and keyboardWillShow() use
// the same call with their own heights.
void MyDoctorPatientOnlineConsultationViewController::down() { input.place(TableList, contentHeight(), 0, false); }

void MyDoctorPatientOnlineConsultationViewController::keyboardWillShow(double height)
{
    input.place(TableList, contentHeight(), height, false);
    timer();
}

void MyDoctorPatientOnlineConsultationViewController::textFieldDidBeginEditing(ui::TextField*)
{
    // The keyboard here is the machine's own and covers nothing of the window.
    keyboardWillShow(0);
}

bool MyDoctorPatientOnlineConsultationViewController::shouldChangeCharactersInRange(ui::TextField* textField, ui::TextRange,
                                                                                    const QString& string)
{
    // Return arrives as a lone line break: it ends editing and is not inserted, nor does it send
    // the message. Any other input is accepted, even a pasted text that contains line breaks.
    if (string != QLatin1String("\n"))
        return true;
    textField->resignFirstResponder();
    down();
    return false;
}

QVariantMap MyDoctorPatientOnlineConsultationViewController::itemAt(int index) const
{
    // An entry that is not a map becomes an empty one through toMap(), and such a row is drawn as
    // an unknown kind.
    return ObjectAtIndex(list_data_array, index).toMap();
}

int MyDoctorPatientOnlineConsultationViewController::numberOfRowsInSection(ui::TableView*, int)
{
    return int(list_data_array.size());
}

double MyDoctorPatientOnlineConsultationViewController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    // Heights measured ahead are used where they exist; a row beyond them is measured on the spot.
    if (indexPath.row < heights.count())
        return heights.at(indexPath.row);
    return rowHeight(list_data_array, indexPath.row);
}

std::vector<double> MyDoctorPatientOnlineConsultationViewController::heightsForRowsInSection(ui::TableView*, int)
{
    // The whole set is given out only when it has one height per row; otherwise the result is
    // empty, not a set that fits another list.
    return heights.count() == list_data_array.size() ? heights.all() : std::vector<double>();
}

ui::TableViewCell* MyDoctorPatientOnlineConsultationViewController::cellForRowAtIndexPath(ui::TableView* tableView,
                                                                                          ui::IndexPath indexPath)
{
    // All kinds of message share one reuse identifier, so a reused cell may have shown another
    // kind; its content is built again for this row.
    auto* cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("chatRow"));
    if (!cell)
        cell = new ui::TableViewCell(ui::CellStyle::Default, QStringLiteral("chatRow"));
    cell->setFrame(ui::Rect(0, 0, 320, heightForRowAtIndexPath(tableView, indexPath)));
    cell->setSelectionStyle(ui::SelectionStyle::None);
    ui::View* canvas = chat::canvas(cell);

    const int index = indexPath.row;
    const QVariantMap item = itemAt(index);
    const QString type = msgType(item);
    const bool mine = isMe(item);

    const ui::Image defaultHead = ui::Image::named(QStringLiteral("mydoctor_default_head.png"));
    auto* head = canvas->add<ui::ImageView>(ui::Rect(mine ? 320 - 50 : 10, 10, 40, 40));
    head->setContentMode(ui::ContentMode::ScaleAspectFill);
    head->setMasksToBounds(true);
    const QString photo = StringForKey(item, QStringLiteral("sender_photo"));
    // One's own messages show the default head even if the row carries a sender_photo.
    if (mine || photo.isEmpty())
        head->setImage(defaultHead);
    else
        head->setImageWithURL(QUrl(photo), defaultHead);

    // The label spans 60 to 260, between the two places of the head (10 to 50 and 270 to 310), so
    // only its alignment depends on the sender.
    auto* name = canvas->add<ui::Label>(ui::Rect(60, 10, 200, 18));
    name->setText(StringForKey(item, QStringLiteral("sender_name")));
    name->setFont(ui::systemFont(13));
    name->setTextAlignment((mine ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);

    const ui::Size size = bubbleSize(item);
    // One's own bubble keeps its right edge at 260 and grows leftwards: at a width of 115 it
    // starts at 145. The other side's starts at 60 and grows rightwards.
    const ui::Rect frame(mine ? 260 - size.width() : 60, 32, size.width(), size.height());
    // An unknown kind has no width and gets no bubble; its date then stands at 32 + 0 + 5 = 37.
    if (size.width() > 0) {
        auto* back = canvas->add<ui::ImageView>(frame);
        back->setImage(bubble(mine));
    }
    // The bubble's tail takes a few points on its side.
    const double inset = mine ? 5 : 10;
    // For a text 100 wide, one's own label runs from 150 to 250 inside a bubble from 145 to 260;
    // on the other side it runs from 70 to 170 inside 60 to 175.
    if (type == QLatin1String("1")) {
        auto* text = canvas->add<ui::Label>(
            ui::Rect(frame.left() + inset, frame.top() + 10, size.width() - 15, size.height() - 20));
        text->setText(lists::shownText(StringForKey(item, QStringLiteral("content"))));
        text->setFont(ui::systemFont(16));
        text->setNumberOfLines(0);
    } else if (type == QLatin1String("2")) {
        auto* b = canvas->add<ui::Button>(ui::Rect(frame.left() + inset + 2, frame.top() + 6, 50, 52));
        // The tag carries the row number, and pic() looks the message up again by it when tapped.
        b->setTag(index);
        auto* thumb = b->add<ui::ImageView>(ui::Rect(0, 0, 50, 52));
        thumb->setContentMode(ui::ContentMode::ScaleAspectFill);
        thumb->setMasksToBounds(true);
        thumb->setImageWithURL(QUrl(StringForKey(item, QStringLiteral("content"))),
                               ui::Image::named(QStringLiteral("expert_online_default_pic.png")));
        b->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MyDoctorPatientOnlineConsultationViewController::pic));
    } else if (type == QLatin1String("3")) {
        auto* b = canvas->add<ui::Button>(frame);
        // playSound() later finds the message through the button's tag, so the row number is
        // handed over here.
        voice->drawButton(b, index, StringForKey(item, QStringLiteral("voice_time")));
        b->addTarget(ui::ControlEvent::TouchUpInside,
                     ui::bind(this, &MyDoctorPatientOnlineConsultationViewController::playSound));
    }

    auto* date = canvas->add<ui::Label>(ui::Rect(170, frame.top() + size.height() + 5, 140, 20));
    date->setText(StringForKey(item, QStringLiteral("date")));
    date->setFont(ui::systemFont(14));
    date->setTextColor(ui::rgb(175, 175, 175));
    date->setTextAlignment(Qt::AlignCenter);
    return cell;
}

void MyDoctorPatientOnlineConsultationViewController::didSelectRowAtIndexPath(ui::TableView* tableView,
                                                                              ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    // The history copy has no input bar to put back; elsewhere a tap on a row closes the keyboard
    // and lowers the bar.
    if (isHistory_)
        return;
    if (input.content)
        input.content->resignFirstResponder();
    down();
}

void MyDoctorPatientOnlineConsultationViewController::pic(ui::Control* sender)
{
    if (sender)
        viewer.show(this, QUrl(StringForKey(itemAt(sender->tag()), QStringLiteral("content"))));
}

void MyDoctorPatientOnlineConsultationViewController::tap() { viewer.close(); }

void MyDoctorPatientOnlineConsultationViewController::playSound(ui::Control* sender)
{
    // The cast gives null for a null sender or another kind of control, and the tap is then
    // ignored.
    if (auto* button = qobject_cast<ui::Button*>(sender))
        voice->playSound(button, QUrl(StringForKey(itemAt(button->tag()), QStringLiteral("content"))));
}

// Registration by name lets other screens open this one without its header, filling it through
// mydoctor::ChatScreen.
UI_REGISTER_CLASS(MyDoctorPatientOnlineConsultationViewController)
