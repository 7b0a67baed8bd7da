/*
 * Shows a consultation thread loaded page by page and, unless history_ is set, a form below it for
 * a star score and a comment. askPage() fetches a page, joins it to the rows held and has the
 * heights measured off the main thread before the table is reloaded. Pulling the table leads to
 * reloadTableViewDataSource(), which asks for the next older page. Rows run from oldest to newest,
 * with the question as row 0 once the oldest page is in.
 */
#include "ExpertOnlinComment.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "core/Globals.h"

#include "store/UserDefaults.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/Dispatch.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {
constexpr int kThanksTag = 99;
}

ExpertOnlinComment::~ExpertOnlinComment() { chat::releaseAway(std::move(list_data_array), std::move(dic1)); }

double ExpertOnlinComment::tableHeight(bool editing) const
{
    const double h = ui::Window::screenHeight();
    if (history_)
        return look::contentHeight();
    // The editing height is 190 less, the same 190 points by which textViewDidBeginEditing()
    // scrolls the form up, so the table keeps ending 9 points above the stars. On a 568-point
    // screen the table is 274 high at rest and 84 while editing.
    return editing ? h - 484 : h - 294;
}

void ExpertOnlinComment::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    const double H = ui::Window::screenHeight();
    if (!history_) {
        store::UserDefaults::standard().removeObjectForKey(QStringLiteral("target_id"));
        all_scrollView = view()->add<ui::ScrollView>(ui::Rect(0, 0, 320, visibleHeight()));
        for (int i = 0; i < 5; ++i) {
            auto* b = all_scrollView->add<ui::Button>(ui::Rect(70 + 40 * i, H - 285, 30, 30));
            b->setTag(10 + i);
            b->setImage(ui::Image::named(QStringLiteral("star_big_touch.png")));
            b->setImage(ui::Image::named(QStringLiteral("star_big_touch.png")), ui::ControlState::Highlighted);
            b->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ExpertOnlinComment::star));
            stars.push_back(b);
        }
        // Matches the five stars drawn lit above, so a comment sent without touching them scores
        // 5.
        score = 5;
        auto* background = all_scrollView->add<ui::ImageView>(ui::Rect(10, H - 245, 300, 110));
        background->setImage(ui::Image::named(QStringLiteral("send_message_text_background.png")));
        label = all_scrollView->add<ui::Label>(ui::Rect(20, H - 252, 280, 80));
        label->setText(QStringLiteral("请写下您对该医生服务态度及其他方面的评价..."));
        label->setNumberOfLines(3);
        label->setFont(ui::systemFont(16));
        label->setTextColor(ui::rgb(109, 109, 109));
        testview = all_scrollView->add<ui::TextView>(ui::Rect(10, H - 240, 300, 100));
        testview->setFont(ui::systemFont(18));
        testview->setBackgroundColor(Qt::transparent);
        testview->setReturnKeyType(ui::ReturnKeyType::Done);
        testview->setDelegate(this);
        commentButton = all_scrollView->add<ui::Button>(ui::Rect(10, H - 120, 300, 45));
        commentButton->setTitle(QStringLiteral("评  论"));
        commentButton->setTitleFont(ui::boldSystemFont(20));
        commentButton->setBackgroundImage(ui::Image::withColor(chat::themeBlue()));
        commentButton->setBackgroundImage(ui::Image::withColor(chat::themeBlue()), ui::ControlState::Highlighted);
        commentButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ExpertOnlinComment::Press));
    }
    // For another type there is no thread: TableList stays null, which is why later code checks
    // it.
    if (ReadInteger(type_) == 1) {
        TableList = lists::table(this, ui::Rect(0, 0, 320, tableHeight()));
        TableList->setHidden(true);  // shown once the thread is in
        pageCount = 1;
        list_data_array.clear();
        askPage(1);
    }
}

void ExpertOnlinComment::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false);
}

void ExpertOnlinComment::viewWillDisappear(bool animated)
{
    TalvoViewStyle::viewWillDisappear(animated);
    // Also voids a voice message still being fetched, so that it does not start after the screen
    // has gone.
    voice->stop();
}

bool ExpertOnlinComment::headIsIn() const { return headInserted_; }

void ExpertOnlinComment::askPage(int page)
{
    // The newest row held tells the server where the older page starts; nothing held: 0.
    QVariant time = 0;
    if (page > 1 && !list_data_array.isEmpty()) {
        const QVariant last = list_data_array.last().toMap().value(QStringLiteral("time"));
        if (last.isValid() && !last.isNull())
            time = last;
    }
    auto self = sharedAs<ExpertOnlinComment>();
    OKVNetRequest::request()->setOKVPostDict(
        chat::threadRequest(Id_, page, 20, time),
        okv::Screen,
        [self, page](const QVariantMap& reply) {
            const QVariantList items = ListForKey(reply, QStringLiteral("consult"));
            const bool hasHead = reply.value(QStringLiteral("data")).typeId() == QMetaType::QVariantMap;
            const qint64 pages = ReadInteger(ObjectForKey(reply, QStringLiteral("page_count")));
            // Page 1 is the newest; an older page's items go on top, and the oldest brings the
            // question above them.
            QVariantList rows = page == 1 ? self->list_data_array : items;
            bool head = self->headInserted_;
            // The question is taken only with the oldest page: page 1 when it is the only one,
            // else the last. With page_count 3, pages 1 and 2 add messages alone, and page 3 puts
            // the question on top as row 0.
            if (hasHead && (page == 1 ? pages <= 1 : pages == page && pages > 1)) {
                rows.prepend(reply.value(QStringLiteral("data")));
                head = true;
            }
            // An older page ends up as the question if it came, its items, then the rows already
            // held, so the newest message stays last.
            rows += page == 1 ? items : self->list_data_array;
            // The rows are measured off the main thread; the thread shows once they are.
            const auto height = [head](const QVariantList& all, int i) {
                return chat::threadRowHeight(ObjectAtIndex(all, i).toMap(), head && i == 0);
            };
            // The screen's own rows and head flag stay as they are until measuring ends, so the
            // table can still be drawn from the old set meanwhile.
            self->heights.measure(self.get(), rows, height, [reply, page, pages, rows, head](ExpertOnlinComment& s) {
                // The old rows and reply are swapped out and freed away from the main thread. The
                // new reply is kept for its page_count, which decides whether another page can be
                // asked for.
                chat::releaseAway(std::exchange(s.list_data_array, rows), std::exchange(s.dic1, reply));
                s.headInserted_ = head;
                if (page == 1) {
                    // The header that fetches older pages is made only when there are some.
                    if (!s._refreshHeaderView && pages > 1) {
                        s._refreshHeaderView = std::make_unique<OruRefreshTableHeadView>();
                        s._refreshHeaderView->setDelegate(&s);
                    }
                    if (s._refreshHeaderView)
                        s._refreshHeaderView->refreshLastUpdatedDate();
                    if (s.TableList) {
                        s.TableList->reloadData();
                        s.TableList->setHidden(false);
                        // Goes to the newest message at the foot, a moment after the reload.
                        ui::dispatchAfter(0.01, ui::bind(&s, &ExpertOnlinComment::changePosition));
                    }
                    return;
                }
                // pageCount moves only once the page is in, and _reloading is lifted only here or
                // on failure, so a further pull cannot ask for a page while one is still being
                // joined.
                s.pageCount = page;
                s._reloading = false;
                if (s._refreshHeaderView && s.TableList)
                    s._refreshHeaderView->oruRefreshScrollViewDataSourceDidFinishedLoading(s.TableList, page >= pages);
                if (s.TableList)
                    s.TableList->reloadData();
            });
        },
        [self, page](int, const std::optional<QVariantMap>&) {
            // The header is made only after page 1 has arrived, so a failed first page has none to
            // reset.
            if (page == 1)
                return;
            // Asked again on the next pull.
            self->_reloading = false;
            if (self->_refreshHeaderView && self->TableList)
                self->_refreshHeaderView->oruRefreshScrollViewDataSourceDidFinishedLoading(self->TableList, false);
        });
}

void ExpertOnlinComment::reloadTableViewDataSource()
{
    if (_reloading)
        return;
    const qint64 pages = ReadInteger(ObjectForKey(dic1, QStringLiteral("page_count")));
    // With page 1 of 3 held, this asks for page 2; with 3 of 3 held, nothing is sent and the
    // header is only told that loading is over.
    if (pageCount < pages) {
        _reloading = true;
        askPage(pageCount + 1);
        return;
    }
    QPointer<ui::TableView> table = TableList;
    // The end of loading is posted to the main thread instead of being reported from inside this
    // call.
    ui::dispatchMain(ui::bind(this, [table](ExpertOnlinComment& s) {
        if (s._refreshHeaderView && table)
            s._refreshHeaderView->oruRefreshScrollViewDataSourceDidFinishedLoading(table, true);
    }));
}

void ExpertOnlinComment::scrollViewDidScroll(ui::ScrollView* s)
{
    // The form has a scroll view of its own, so only movement of the thread table may drive the
    // header.
    if (_refreshHeaderView && s == TableList)
        _refreshHeaderView->oruRefreshScrollViewDidScroll(s);
}

void ExpertOnlinComment::scrollViewDidEndDragging(ui::ScrollView* s, bool)
{
    if (_refreshHeaderView && s == TableList)
        _refreshHeaderView->oruRefreshScrollViewDidEndDragging(s);
}

double ExpertOnlinComment::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    // Falls back to measuring on the spot for a row with no stored height.
    if (indexPath.row < heights.count())
        return heights.at(indexPath.row);
    return chat::threadRowHeight(ObjectAtIndex(list_data_array, indexPath.row).toMap(), headIsIn() && indexPath.row == 0);
}

std::vector<double> ExpertOnlinComment::heightsForRowsInSection(ui::TableView*, int)
{
    // Stored heights are given out only as a full set; when their count differs from the rows, the
    // list returned is empty.
    return heights.count() == list_data_array.size() ? heights.all() : std::vector<double>();
}

ui::TableViewCell* ExpertOnlinComment::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    auto* cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("threadRow"));
    if (!cell)
        cell = new ui::TableViewCell(ui::CellStyle::Default, QStringLiteral("threadRow"));
    cell->setFrame(ui::Rect(0, 0, 320, heightForRowAtIndexPath(tableView, indexPath)));
    cell->setSelectionStyle(ui::SelectionStyle::None);
    // The row number goes in as the index behind the buttons' tags, which pic() and playSound()
    // use to find the row again.
    chat::drawThreadRow(chat::canvas(cell), ObjectAtIndex(list_data_array, indexPath.row).toMap(),
                           headIsIn() && indexPath.row == 0, indexPath.row, *voice, ui::bind(this, &ExpertOnlinComment::pic),
                           ui::bind(this, &ExpertOnlinComment::playSound));
    return cell;
}

void ExpertOnlinComment::changePosition() { chat::scrollToEnd(TableList); }

void ExpertOnlinComment::star(ui::Control* sender)
{
    if (!sender)
        return;
    // Tags 10 to 14 give scores 1 to 5: a tap on tag 12 scores 3 and lights tags 10, 11 and 12.
    score = sender->tag() - 9;
    for (const auto& b : stars)
        if (b)
            b->setImage(ui::Image::named(b->tag() <= sender->tag() ? QStringLiteral("star_big_touch.png")
                                                                   : QStringLiteral("star_big.png")));
}

void ExpertOnlinComment::textViewDidChange(ui::TextView* textView) { label->setAlpha(textView->text().isEmpty() ? 1 : 0); }

bool ExpertOnlinComment::shouldChangeTextInRange(ui::TextView* textView, ui::TextRange, const QString& text)
{
    // The Done key arrives as a lone line break and ends editing instead of entering the text.
    if (text == QLatin1String("\n")) {
        textView->resignFirstResponder();
        return false;
    }
    return true;
}

void ExpertOnlinComment::textViewDidBeginEditing(ui::TextView*)
{
    all_scrollView->setContentOffset(ui::Point(0, 190), false);
    if (TableList)
        TableList->setFrame(ui::Rect(0, 0, 320, tableHeight(true)));
}

void ExpertOnlinComment::textViewDidEndEditing(ui::TextView*)
{
    all_scrollView->setContentOffset(ui::Point(0, 0), false);
    if (TableList)
        TableList->setFrame(ui::Rect(0, 0, 320, tableHeight()));
}

void ExpertOnlinComment::Press()
{
    const QString text = testview->text();
    if (text.isEmpty()) {
        ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("评论内容不能为空"), QStringLiteral("确定"));
        return;
    }
    commentButton->setEnabled(false);  // one comment at a time
    auto self = sharedAs<ExpertOnlinComment>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("HT002010")},
         {QStringLiteral("target_id"), Id_},
         {QStringLiteral("score"), score},
         {QStringLiteral("content"), text},
         {QStringLiteral("type"), type_}},
        okv::Screen,
        [self](const QVariantMap& reply) {
            if (self->commentButton)
                self->commentButton->setEnabled(true);
            self->dic = reply;
            auto* a = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("谢谢你的评论"), self, QStringLiteral("确定"));
            // The tag lets clickedButtonAtIndex() tell this alert, whose button leaves the screen,
            // from others.
            a->setTag(kThanksTag);
            a->show();
        },
        [self](int, const std::optional<QVariantMap>&) {
            if (self->commentButton)
                self->commentButton->setEnabled(true);
        });
}

void ExpertOnlinComment::clickedButtonAtIndex(ui::AlertView* alertView, int)
{
    if (alertView->tag() != kThanksTag)
        return;
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ExpertOnlinComment::pic(ui::Control* sender)
{
    if (sender)
        viewer.show(this, QUrl(chat::pictureAddress(list_data_array, headIsIn(), sender->tag())));
}

void ExpertOnlinComment::playSound(ui::Control* sender)
{
    // The button's tag is the row number in list_data_array; a null sender or a control that is
    // not a Button is ignored.
    if (auto* button = qobject_cast<ui::Button*>(sender))
        voice->playSound(button, QUrl(StringForKey(ObjectAtIndex(list_data_array, button->tag()).toMap(),
                                                   QStringLiteral("file_address"))));
}

UI_REGISTER_CLASS(ExpertOnlinComment)
