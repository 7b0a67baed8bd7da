/*
 * Shows a question thread the user can add text and pictures to, and can close in order to rate
 * it. loadThread fetches the thread, has the row heights measured and fills the table; the first
 * load also builds the input bar unless the thread is closed. Text goes from expert_online_send to
 * postData, while a picture passes through uploadPicture first; after a successful post the thread
 * is loaded again. The sending flag holds back a second send meanwhile. An extra history row may
 * sit on top, so table rows must go through itemIndex before they are used on list_data_array.
 */
#include "QuestionMineInfoUpload.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "core/Globals.h"

#include "store/UserDefaults.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/Dispatch.h"
#include "ui/NavigationController.h"


namespace {
// Longest text accepted, counted in QString's UTF-16 units, so a character outside the basic
// plane, such as many emoji, counts as two.
constexpr int kLimit = 500;
// Lets clickedButtonAtIndex tell the close question from other alerts.
constexpr int kCloseAlertTag = 1000;

void alert(const QString& message) { ui::AlertView::showSimple(QStringLiteral("提示"), message, QStringLiteral("确定")); }

using look::contentHeight;
}  // namespace

// Hands both containers over by move instead of leaving them to member destruction; loadThread
// does the same with the thread it replaces.
QuestionMineInfoUpload::~QuestionMineInfoUpload() { chat::releaseAway(std::move(list_data_array), std::move(dic)); }

void QuestionMineInfoUpload::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    store::UserDefaults::standard().removeObjectForKey(QStringLiteral("target_id"));
    // A title given before the view loads is kept.
    if (title().isEmpty())
        setTitle(QStringLiteral("我的提问"));

    auto* close = new ui::Button(ui::Rect(0, 0, 62, 31));
    close->setTitle(QStringLiteral("关闭问题"));
    close->setTitleFont(ui::systemFont(14));
    close->setTitleColor(Qt::white);
    close->setBackgroundImage(ui::Image::named(QStringLiteral("right_button.png")));
    close->setBackgroundImage(ui::Image::named(QStringLiteral("right_button_touch.png")), ui::ControlState::Highlighted);
    close->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &QuestionMineInfoUpload::close_question_action));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(close));

    // With flag_ 1 the table leaves 50 free at the bottom for the input bar; loadThread gives that
    // space back if the thread turns out to be closed.
    TableList = lists::table(this, ui::Rect(0, 0, 320, contentHeight() - (flag_ == 1 ? 50 : 0)));
    TableList->setHidden(true);  // shown once the thread is in
    loadThread();
}

void QuestionMineInfoUpload::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false);
    // Holds this thread's id while the screen is showing; viewWillDisappear puts "0" back, so the
    // two calls belong together.
    store::UserDefaults::standard().setObject(QString::number(Id_), QStringLiteral("IsThere"));
    // Scrolls to the end a moment later, not in the middle of the appearance call.
    ui::dispatchAfter(0.01, ui::bind(this, &QuestionMineInfoUpload::changePosition));
}

void QuestionMineInfoUpload::viewWillDisappear(bool animated)
{
    TalvoViewStyle::viewWillDisappear(animated);
    auto& defaults = store::UserDefaults::standard();
    defaults.setObject(QStringLiteral("0"), QStringLiteral("IsThere"));
    defaults.removeObjectForKey(QStringLiteral("save_reload_flag"));
    // Otherwise a voice message would play on after the screen has been left.
    voice->stop();
}

void QuestionMineInfoUpload::loadThread()
{
    // Each load takes the next number. If load 2 is sent before load 1 is answered, the reply to
    // load 1 finds loadTicket_ at 2 and is dropped, so it can't put older messages back.
    const quint64 ticket = ++loadTicket_;
    auto self = sharedAs<QuestionMineInfoUpload>();
    OKVNetRequest::request()->setOKVPostDict(
        chat::threadRequest(Id_, 1, 100),
        okv::Screen, [self, ticket](const QVariantMap& reply) {
            if (ticket != self->loadTicket_)
                return;  // a newer load was sent since
            // If data is a map it is the question and becomes item 0, ahead of the messages;
            // otherwise item 0 is the first message.
            const bool head = reply.value(QStringLiteral("data")).typeId() == QMetaType::QVariantMap;
            QVariantList rows;
            if (head)
                rows << reply.value(QStringLiteral("data"));
            rows += ListForKey(reply, QStringLiteral("consult"));
            // Works from the rows passed in and a copied flag, not from members, which still hold
            // the previous thread while this one is being measured.
            const auto height = [head](const QVariantList& all, int i) {
                return chat::threadRowHeight(ObjectAtIndex(all, i).toMap(), head && i == 0);
            };
            self->heights.measure(self.get(), rows, height, [reply, head, rows](QuestionMineInfoUpload& s) {
                // Has to be read before the next line fills dic. The test on subview keeps a later
                // load from building a second input bar.
                const bool first = s.dic.isEmpty() && !s.subview;
                // std::exchange stores the new thread and returns the old one in a single step, so
                // the old data can be passed on without a copy.
                chat::releaseAway(std::exchange(s.list_data_array, rows), std::exchange(s.dic, reply));
                s.hasHead = head;
                // The data is stored even when there is no view left; only the work on the table
                // is skipped.
                if (!s.isViewLoaded() || !s.TableList)
                    return;
                s.TableList->reloadData();
                s.TableList->setHidden(false);
                // Deferred so that the scroll does not run inside the reload itself.
                ui::dispatchAfter(0.01, ui::bind(&s, &QuestionMineInfoUpload::changePosition));
                if (!first)
                    return;
                const QVariant postFlag = store::UserDefaults::standard().objectForKey(QStringLiteral("post_flag"));
                // The comparison is on the text, so exactly "037" means closed; "37" or a missing
                // flag leads on to the input bar.
                if (postFlag.isValid() && ReadInteger(postFlag) != 0 && postFlag.toString() == QLatin1String("037")) {
                    s.TableList->setFrame(ui::Rect(0, 0, 320, contentHeight()));  // closed: no input bar
                    return;
                }
                s.buildInputBar();
            });
        });
}

void QuestionMineInfoUpload::buildInputBar()
{
    // Makes both picture names from one stem: "photo" becomes expert_online_tail_add_photo.png and
    // expert_online_tail_add_photo_touch.png. The titles are plain char strings and are therefore
    // decoded as UTF-8.
    const auto choice = [this](const char* title, const char* picture, void (QuestionMineInfoUpload::*action)()) {
        const QString name = QStringLiteral("expert_online_tail_add_%1").arg(QLatin1String(picture));
        return chat::InputBar::Choice{QString::fromUtf8(title), name + QStringLiteral(".png"),
                                         name + QStringLiteral("_touch.png"), ui::bind(this, action)};
    };
    // As the text view's delegate, this object receives the editing calls handled further down.
    input.build(view(), contentHeight(), static_cast<ui::TextViewDelegate*>(this),
                {choice("照片", "photo", &QuestionMineInfoUpload::expert_online_tail_add_photo),
                 choice("检查单", "examination", &QuestionMineInfoUpload::expert_online_tail_add_examination),
                 choice("检验单", "assay", &QuestionMineInfoUpload::expert_online_tail_add_assay)});
    input.add->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &QuestionMineInfoUpload::expert_online_add));
    input.send->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &QuestionMineInfoUpload::expert_online_send));
    // Shortcuts to the bar's parts. Until this has run they are unset, which is why other methods
    // test content first, and loadThread takes a set subview as the sign that the bar exists.
    subview = input.bar;
    content = input.textView;
    sendButton = input.send;
    expert_online_tail_add_tail = input.panel;
}

void QuestionMineInfoUpload::restPanel()
{
    slideInputBar(0);
}

void QuestionMineInfoUpload::slideInputBar(double panel)
{
    // The last argument tells the choice panel from a keyboard: here it is true for a height above
    // 0, while keyboardWillShow passes false. A height of 0 brings the bar back to the bottom.
    input.place(TableList, contentHeight(), panel, panel > 0);
}

void QuestionMineInfoUpload::clearInput()
{
    // A closed thread has no input bar, so there may be no text view to clear.
    if (!content)
        return;
    content->setText(QString());
    if (input.fitText(TableList, contentHeight()))
        changePosition();
}

void QuestionMineInfoUpload::expert_online_add()
{
    // Must be set before resignFirstResponder at the end: giving up focus leads to
    // textViewDidEndEditing, which would otherwise lower the panel that was just opened. If
    // nothing was being edited, tip stays set until editing starts or a row is tapped.
    tip = true;
    input.resetHeight();
    slideInputBar(90);
    changePosition();
    if (content)
        content->resignFirstResponder();
}

void QuestionMineInfoUpload::keyboardWillShow(double height)
{
    // The keyboard takes the panel's place, so the next end of editing is a normal one and should
    // lower the bar.
    tip = false;
    // expert_online_add may have reset the bar's height while text was still in it, so the text is
    // measured again before the bar is placed.
    input.measureText();
    input.place(TableList, contentHeight(), height, false);
    changePosition();
}

void QuestionMineInfoUpload::textViewDidBeginEditing(ui::TextView*)
{
    // The keyboard here is the machine's own and covers nothing of the window.
    keyboardWillShow(0);
}

void QuestionMineInfoUpload::textViewDidEndEditing(ui::TextView*)
{
    // Editing ended because the panel was opened: leave the bar raised this once and use up the
    // flag.
    if (tip) {
        tip = false;
        return;
    }
    restPanel();
}

void QuestionMineInfoUpload::textViewDidChange(ui::TextView*)
{
    // A taller bar would cover the last message.
    if (input.fitText(TableList, contentHeight()))
        changePosition();
}

bool QuestionMineInfoUpload::shouldChangeTextInRange(ui::TextView* textView, ui::TextRange, const QString& text)
{
    // Return ends editing instead of adding a line. Only a change that is exactly one line break
    // is caught, so pasted text that contains line breaks still goes in.
    if (text == QLatin1String("\n")) {
        textView->resignFirstResponder();
        return false;
    }
    return true;
}

void QuestionMineInfoUpload::expert_online_send()
{
    if (!content || sending)
        return;  // a send on its way: later taps wait for it
    const QString text = content->text();
    // Nothing typed is ignored silently, while a text of spaces is cleared and answered with a
    // message.
    if (text.isEmpty())
        return;
    // The spaces are removed from a copy; a text that passes is sent with its spaces as typed.
    if (QString(text).remove(QLatin1Char(' ')).isEmpty()) {
        clearInput();
        return alert(QStringLiteral("不能发送空内容"));
    }
    // 500 units still pass and 501 are refused; the text then stays in the field to be shortened.
    if (text.size() > kLimit)
        return alert(QStringLiteral("发送内容不能超过500字"));
    // With tip unset, the end of editing also lowers the bar through textViewDidEndEditing.
    content->resignFirstResponder();
    dic2.clear();
    postData({{QStringLiteral("TX"), QStringLiteral("HT002008")},
              {QStringLiteral("id"), Id_},
              {QStringLiteral("type"), QStringLiteral("00")},
              {QStringLiteral("content"), text}});
}

void QuestionMineInfoUpload::postData(const QVariantMap& message)
{
    // Stays set for the whole round trip. Both handlers must clear it, or no further text or
    // picture could be sent from this screen.
    sending = true;
    auto self = sharedAs<QuestionMineInfoUpload>();
    const bool picture = message.value(QStringLiteral("type")) == QLatin1String("01");
    OKVNetRequest::request()->setOKVPostDict(
        message, okv::Screen,
        [self, picture](const QVariantMap& reply) {
            self->sending = false;
            self->dic2 = reply;
            // The input is cleared only after success, so after a failure the typed text is still
            // there to be sent again.
            self->clearInput();
            self->loadThread();
            // A picture is chosen from the open panel, and no end of editing follows to lower it,
            // so it is closed here.
            if (picture)
                self->restPanel();
        },
        [self](int, const std::optional<QVariantMap>&) { self->sending = false; });
}

void QuestionMineInfoUpload::expert_online_tail_add_photo()
{
    chat::askForPicture(ui::bind(this, &QuestionMineInfoUpload::uploadPicture));
}

void QuestionMineInfoUpload::uploadPicture(const ui::Image& picture)
{
    // Tested once the picture has been chosen, because a text may have been sent while the picker
    // was open.
    if (sending)
        return;
    // Covers the upload, which comes before the post; without it a text could be sent in between.
    sending = true;
    auto self = sharedAs<QuestionMineInfoUpload>();
    chat::uploadPicture(picture, [self](const std::optional<QVariantMap>& reply) {
        // Cleared before the checks, so a failed upload does not block later sends. After a good
        // one postData sets it again within this same handler.
        self->sending = false;
        // Without a reply, or with an R other than 200, nothing is posted to the thread.
        if (!reply || ReadInteger(ObjectForKey(*reply, QStringLiteral("R"))) != 200) {
            alert(reply ? StringForKey(*reply, QStringLiteral("I")) : QString());
            return;
        }
        // The second step: the message carries the path returned by the upload, not the picture
        // itself.
        self->dic2.clear();
        self->postData({{QStringLiteral("TX"), QStringLiteral("HT002008")},
                        {QStringLiteral("id"), self->Id_},
                        {QStringLiteral("type"), QStringLiteral("01")},
                        {QStringLiteral("file_count"), QStringLiteral("1")},
                        {QStringLiteral("file_address"), StringForKey(*reply, QStringLiteral("path"))}});
    });
}

void QuestionMineInfoUpload::close_question_action()
{
    // The answer comes back to clickedButtonAtIndex, and nothing is sent to the server before
    // that.
    auto* a = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("结束本次提问，去评价"),
                                sharedAs<QuestionMineInfoUpload>(), QStringLiteral("确定"), {QStringLiteral("取消")});
    a->setTag(kCloseAlertTag);
    a->show();
}

void QuestionMineInfoUpload::clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex)
{
    // Button 0 is 确定; 取消 is the other one, and the question then stays open.
    if (alertView->tag() != kCloseAlertTag || buttonIndex != 0)
        return;
    auto self = sharedAs<QuestionMineInfoUpload>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("HT002009")}, {QStringLiteral("id"), Id_}}, okv::Screen,
        [self](const QVariantMap& reply) {
            // The rating screen opens only after the server has answered the closing request, so a
            // failed request leaves the user in the thread.
            self->dic_close = reply;
            chat::QuestionTarget rating{QStringLiteral("ExpertOnlinComment"), QStringLiteral("评论"), self->Id_, 33,
                                           QStringLiteral("1")};
            rating.isComment = true;
            chat::open(self.get(), rating);
        });
}

void QuestionMineInfoUpload::history_question()
{
    chat::open(this, {QStringLiteral("ExpertOnlinComment"), QStringLiteral("历史提问"), Id_, 0, QStringLiteral("1"), true});
}

// More than one page means there is more than this load shows. Before the first reply dic is empty
// and there is no such row. The answer shifts the table's rows, so dic and list_data_array must be
// replaced together.
bool QuestionMineInfoUpload::hasHistoryRow() const { return ReadInteger(ObjectForKey(dic, QStringLiteral("page_count"))) > 1; }

int QuestionMineInfoUpload::numberOfRowsInSection(ui::TableView*, int)
{
    // 7 items with a page_count of 2 make 8 table rows: the history button at row 0 and the items
    // at rows 1 to 7.
    return int(list_data_array.size()) + (hasHistoryRow() ? 1 : 0);
}

QVariantMap QuestionMineInfoUpload::rowAt(int tableRow) const { return ObjectAtIndex(list_data_array, itemIndex(tableRow)).toMap(); }

double QuestionMineInfoUpload::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    // The same 60 that heightsForRowsInSection puts first; the two must agree.
    if (hasHistoryRow() && indexPath.row == 0)
        return 60;
    const int item = itemIndex(indexPath.row);
    // Stored heights are indexed by list item, not by table row. An item they do not cover is
    // measured now by the function that loadThread uses.
    if (item >= 0 && item < heights.count())
        return heights.at(item);
    return chat::threadRowHeight(rowAt(indexPath.row), hasHead && item == 0);
}

std::vector<double> QuestionMineInfoUpload::heightsForRowsInSection(ui::TableView*, int)
{
    // Heights that do not match the list in number are withheld, and an empty vector is returned.
    if (heights.count() != list_data_array.size())
        return {};
    if (!hasHistoryRow())
        return heights.all();
    std::vector<double> all;
    all.reserve(heights.all().size() + 1);
    // With the history row, stored heights of 90 and 110 become 60, 90, 110, which again gives one
    // entry for each table row.
    all.push_back(60);
    all.insert(all.end(), heights.all().begin(), heights.all().end());
    return all;
}

ui::TableViewCell* QuestionMineInfoUpload::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    auto* cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("threadRow"));
    if (!cell)
        cell = new ui::TableViewCell(ui::CellStyle::Default, QStringLiteral("threadRow"));
    cell->setFrame(ui::Rect(0, 0, 320, heightForRowAtIndexPath(tableView, indexPath)));
    cell->setSelectionStyle(ui::SelectionStyle::None);
    ui::View* canvas = chat::canvas(cell);

    // The history row has no item behind it, so it is finished here before itemIndex is used.
    if (hasHistoryRow() && indexPath.row == 0) {
        auto* b = chat::imageButton(canvas, ui::Rect(10, 10, 300, 45), QStringLiteral("history_button.png"),
                              QStringLiteral("history_button_touch.png"));
        b->setTitle(QStringLiteral("查看聊天历史"));
        b->setTitleFont(ui::systemFont(14));
        b->setTitleColor(ui::rgb(0, 147, 159));
        b->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &QuestionMineInfoUpload::history_question));
        return cell;
    }
    // The list index is passed on instead of the table row, since playSound reads its button's tag
    // as an index into list_data_array. With the history row on top, table row 3 is item 2.
    const int index = itemIndex(indexPath.row);
    chat::drawThreadRow(canvas, rowAt(indexPath.row), hasHead && index == 0, index, *voice,
                           ui::bind(this, &QuestionMineInfoUpload::pic), ui::bind(this, &QuestionMineInfoUpload::playSound));
    return cell;
}

void QuestionMineInfoUpload::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    // Cleared first, so that the end of editing below lowers the bar instead of being taken for
    // the opening of the panel.
    tip = false;
    if (content)
        content->resignFirstResponder();
    // Needed as well when the panel is open without any editing, because no end of editing is
    // reported then.
    restPanel();
}

void QuestionMineInfoUpload::pic(ui::Control* sender)
{
    if (!sender)
        return;
    // The tag is not used as a plain index here: pictureAddress works out the address from it
    // together with the list and hasHead.
    const QString address = chat::pictureAddress(list_data_array, hasHead, sender->tag());
    viewer.show(this, QUrl(address));
}

void QuestionMineInfoUpload::playSound(ui::Control* sender)
{
    // The cast gives null for a null sender as well as for a control that is not a button, so one
    // check covers both.
    auto* button = qobject_cast<ui::Button*>(sender);
    if (!button)
        return;
    voice->playSound(button, QUrl(StringForKey(ObjectAtIndex(list_data_array, button->tag()).toMap(),
                                               QStringLiteral("file_address"))));
}

void QuestionMineInfoUpload::changePosition() { input.scrollToEnd(TableList); }

// Registers the class by name, so it can be opened through a name string, the way
// ExpertOnlinComment is opened above.
UI_REGISTER_CLASS(QuestionMineInfoUpload)
