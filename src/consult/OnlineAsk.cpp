/*
 * Shows questions in a paged table with an ask button below it, and hands taps to a delegate
 * instead of opening screens itself. viewDidLoad hides the table and asks for page 1; later pages
 * come through pager.ask, which is bound to the same askPage. The reply handler works on rows,
 * which requestPage is given to fill, and tells the pager how many rows and pages there are. The
 * first page also fills dic, whose question_point sets the button's title.
 */
#include "OnlineAsk.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "Tools/Pager.h"

#include "analytics/Analytics.h"
#include "ui/Bind.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/StarRatingView.h"
#include "ui/Window.h"

void OnlineAsk::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    view()->setBackgroundColor(ui::rgb(239, 254, 255));
    TableList = lists::table(this, ui::Rect(0, 0, 320, ui::Window::screenHeight() - 166));
    TableList->setBackgroundColor(ui::rgb(239, 254, 255));
    TableList->setHidden(true);  // shown once the first page is in
    // The same 80 as in heightForRowAtIndexPath and in the cell; change them together.
    pager.rowHeight = 80;
    pager.ask = ui::bind(this, &OnlineAsk::askPage);
    askPage(1);
}

void OnlineAsk::askPage(int page)
{
    const bool first = page == 1;
    lists::requestPage(
        this, pager, page,
        {{QStringLiteral("TX"), QStringLiteral("HT002004")},
         {QStringLiteral("id"), Id_},
         {QStringLiteral("page_no"), page},
         {QStringLiteral("page_size"), 20}},
        &OnlineAsk::rows, &OnlineAsk::TableList,
        [first](OnlineAsk& s, const lists::ListReply& reply) {
            // A reply can come in after the view has gone, since the page drops this view when it
            // rebuilds the tab.
            if (!s.isViewLoaded() || !s.TableList)
                return;
            // Later pages only add to the table; the reply in dic, the empty notice and the button
            // come from page 1.
            if (!first)
                return s.pager.laterPage(s.TableList, int(s.rows.size()), reply.pageCount);
            s.dic = reply.reply;
            // With no questions the table stays hidden, but the code goes on to the button, so the
            // first question can still be asked.
            if (s.rows.isEmpty()) {
                chat::addNoDataView(s.view());
            } else {
                s.pager.firstPage(s.TableList, int(s.rows.size()), reply.pageCount);
                s.TableList->setHidden(false);
            }
            // The button is created once; if page 1 is answered again, only its title is renewed.
            if (!s.askButton) {
                s.askButton = s.view()->add<ui::Button>(ui::Rect(10, ui::Window::screenHeight() - 162, 300, 45));
                s.askButton->setTitleFont(ui::boldSystemFont(20));
                s.askButton->setBackgroundImage(ui::Image::withColor(chat::themeBlue()));
                s.askButton->setBackgroundImage(ui::Image::withColor(chat::themeBlue()), ui::ControlState::Highlighted);
                s.askButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(&s, &OnlineAsk::AskOline));
            }
            const QVariant point = ObjectForKey(s.dic, QStringLiteral("question_point"));
            // A question_point of 5 gives "我要提问（5 禾豆）"; with 0 the amount is left out.
            s.askButton->setTitle(ReadInteger(point) != 0
                                      ? QStringLiteral("我要提问（%1 禾豆）").arg(point.toString())
                                      : QStringLiteral("我要提问"));
        },
        okv::Screen,
        [](OnlineAsk& s, int) { s.pager.pageFailed(s.TableList); });
}

void OnlineAsk::AskOline()
{
    analytics::event(QStringLiteral("132"));
    // If the page behind the weak pointer is gone, the tap does nothing. Flag 1 asks the page for
    // the ask screen.
    if (auto d = delegate.lock())
        d->changeView(ObjectForKey(dic, QStringLiteral("question_point")), 1);
}

ui::TableViewCell* OnlineAsk::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    const QVariantMap q = ObjectAtIndex(rows, indexPath.row).toMap();
    auto* cell = chat::rowCell(tableView, QStringLiteral("questionCell"), 80, QStringLiteral("exp_ques_background.png"),
                                  QStringLiteral("exp_ques_background_touch.png"));
    ui::View* row = chat::canvas(cell);
    auto* icon = row->add<ui::ImageView>(ui::Rect(10, 17, 40, 45));
    icon->setImage(ui::Image::named(QStringLiteral("exp_ques_ask.png")));
    auto* name = row->add<ui::Label>(ui::Rect(60, 6, 160, 22));
    name->setText(StringForKey(q, QStringLiteral("patient_name")));
    name->setFont(ui::systemFont(16));
    name->setNumberOfLines(2);
    name->setTextColor(ui::rgb(49, 176, 183));
    auto* question = row->add<ui::Label>(ui::Rect(60, 30, 245, 44));
    question->setText(StringForKey(q, QStringLiteral("question")));
    question->setFont(ui::systemFont(16));
    question->setNumberOfLines(2);
    auto* score = row->add<ui::StarRatingView>(ui::Rect(228, 8, 80, 16));
    score->setScore(chat::stars(ObjectForKey(q, QStringLiteral("score"))));
    return cell;
}

void OnlineAsk::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Flag 2 asks the page to open the thread whose id is passed along.
    if (auto d = delegate.lock())
        d->changeView(ObjectForKey(ObjectAtIndex(rows, indexPath.row).toMap(), QStringLiteral("id")), 2);
}
