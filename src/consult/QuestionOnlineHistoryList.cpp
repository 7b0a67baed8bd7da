/*
 * Loads one type of question page by page and draws each as a fixed-height row. viewDidLoad asks
 * for page 1, and the pager asks for later ones through the same askPage. The first page also
 * carries the reply flags, which are stored in the user defaults before the delegate is told to
 * repaint its dots. A row's status string then decides both what its right column shows and where
 * a tap leads. The owner must set type, state and delegate before the view loads.
 */
#include "QuestionOnlineHistoryList.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "Tools/Pager.h"

#include "analytics/Analytics.h"
#include "store/UserDefaults.h"
#include "ui/Bind.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {
// Which reply flag feeds which tab's red dot, by the list's type.
QList<QPair<QString, QString>> flagKeys(const QString& type)
{
    // The meaning of "all_read" shifts with the type: it belongs to the requested tab itself. For
    // type "2" it feeds question_isshow2, and all_read3 feeds question_isshow3. Keys left out of
    // the result keep their stored value.
    if (type == QLatin1String("-1"))
        return {{QStringLiteral("all_read"), QStringLiteral("question_isshow1")},
                {QStringLiteral("all_read2"), QStringLiteral("question_isshow2")},
                {QStringLiteral("all_read3"), QStringLiteral("question_isshow3")}};
    if (type == QLatin1String("2"))
        return {{QStringLiteral("all_read"), QStringLiteral("question_isshow2")},
                {QStringLiteral("all_read3"), QStringLiteral("question_isshow3")}};
    if (type == QLatin1String("3"))
        return {{QStringLiteral("all_read"), QStringLiteral("question_isshow3")}};
    // An unknown type maps to no keys, so storeFlags changes nothing.
    return {};
}

QString statusOf(const QVariantMap& row) { return StringForKey(row, QStringLiteral("status")); }
}  // namespace

QString QuestionOnlineHistoryList::statusText(const QString& status)
{
    // The two-character codes are compared as strings first, because as a number "01" could not be
    // told from "1", which has another meaning.
    if (status == QLatin1String("00"))
        return QStringLiteral("已回复");
    if (status == QLatin1String("01"))
        return QStringLiteral("待回复");
    if (status == QLatin1String("1"))
        return QString();
    switch (ReadInteger(status)) {
    case 2: return QStringLiteral("已评论");
    case 3: return QStringLiteral("提问关闭");
    case 4: return QStringLiteral("禾豆退还");
    default: return QStringLiteral("无状态");
    }
}

void QuestionOnlineHistoryList::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    view()->setBackgroundColor(Qt::transparent);
    height = 50;
    TableList = lists::table(this, ui::Rect(0, 0, 320, ui::Window::screenHeight() - 104));
    // It stays hidden when the first page is empty, leaving the no-data view in sight.
    TableList->setHidden(true);  // shown once the first page is in
    pager.rowHeight = double(height);
    // Later pages come through here; the first is requested directly below.
    pager.ask = ui::bind(this, &QuestionOnlineHistoryList::askPage);
    askPage(1);
}

void QuestionOnlineHistoryList::storeFlags(const QVariantMap& reply)
{
    auto& defaults = store::UserDefaults::standard();
    // A reply for type "3" can change question_isshow3 alone; the dots of the other tabs stay as
    // they were.
    for (const auto& [replyKey, defaultsKey] : flagKeys(type)) {
        const QVariant value = reply.value(replyKey);
        // A null flag is no flag: the defaults cannot hold a null.
        if (!value.isValid() || value.isNull())
            defaults.removeObjectForKey(defaultsKey);
        else
            defaults.setObject(value, defaultsKey);
    }
}

void QuestionOnlineHistoryList::askPage(int page)
{
    // Captured by the reply handler, which serves both the first page and the later ones.
    const bool first = page == 1;
    lists::requestPage(
        this, pager, page,
        {{QStringLiteral("TX"), QStringLiteral("HT002007")},
         {QStringLiteral("type"), type},
         {QStringLiteral("page_no"), page},
         {QStringLiteral("page_size"), 20}},
        &QuestionOnlineHistoryList::detailArray, &QuestionOnlineHistoryList::TableList,
        [first](QuestionOnlineHistoryList& s, const lists::ListReply& reply) {
            analytics::event(QStringLiteral("133"));
            // Later pages extend the table and leave dic, the flags and the dots as the first page
            // set them.
            if (!first) {
                if (s.TableList)
                    s.pager.laterPage(s.TableList, int(s.detailArray.size()), reply.pageCount);
                return;
            }
            s.dic = reply.reply;
            // The flags must be stored before question_isshow runs, since it reads them back from
            // the defaults.
            s.storeFlags(reply.reply);
            if (auto d = s.delegate.lock())
                d->question_isshow();
            // Checked after the flags are handled, so the dots are updated even when there is no
            // table left to fill.
            if (!s.isViewLoaded() || !s.TableList)
                return;
            if (s.detailArray.isEmpty()) {
                chat::addNoDataView(s.view());
                return;
            }
            s.pager.firstPage(s.TableList, int(s.detailArray.size()), reply.pageCount);
            s.TableList->setHidden(false);
        },
        okv::Screen,
        [](QuestionOnlineHistoryList& s, int) { s.pager.pageFailed(s.TableList); });
}

ui::TableViewCell* QuestionOnlineHistoryList::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    const QVariantMap q = ObjectAtIndex(detailArray, indexPath.row).toMap();
    auto* cell = chat::rowCell(tableView, QStringLiteral("recordCell"), double(height),
                                  QStringLiteral("doctor_cellbackground.png"), QStringLiteral("doctor_cellbackground_touch.png"));
    ui::View* row = chat::canvas(cell);

    auto* dot = row->add<ui::ImageView>(ui::Rect(15, 15, 10, 10));
    dot->setImage(ui::Image::named(QStringLiteral("red_yn.png")));
    // The dot is shown when is_read is 1 and hidden for other values.
    dot->setHidden(ReadInteger(ObjectForKey(q, QStringLiteral("is_read"))) != 1);

    auto* line = row->add<ui::Label>(ui::Rect(30, 0, 210, 30));
    line->setText(QStringLiteral("%1 | %2").arg(StringForKey(q, QStringLiteral("doctor_name")),
                                                StringForKey(q, QStringLiteral("content"))));
    line->setFont(ui::boldSystemFont(16));
    line->setNumberOfLines(1);

    const QVariant point = ObjectForKey(q, QStringLiteral("point"));
    auto* kind = row->add<ui::Label>(ui::Rect(30, 28, 40, 14));
    kind->setFont(ui::boldSystemFont(14));
    kind->setTextColor(Qt::red);
    // A zero point gets the single "义诊" label; otherwise the amount follows its caption, starting
    // at x = 70 where the 40-wide caption ends.
    if (ReadInteger(point) != 0) {
        kind->setText(QStringLiteral("禾豆:"));
        auto* value = row->add<ui::Label>(ui::Rect(70, 28, 45, 14));
        value->setText(point.toString());
        value->setFont(ui::boldSystemFont(14));
        value->setTextColor(ui::rgb(255, 127, 0));
    } else {
        kind->setText(QStringLiteral("义诊"));
    }
    // The time ends at the divider, not under "评论": a longer one is drawn smaller.
    const QString created = StringForKey(q, QStringLiteral("create_time"));
    // The label starts at 120 and the divider stands at 240, so 118 leaves a gap of 2 points.
    constexpr double kTimeWidth = 240 - 120 - 2;
    int size = 14;
    // Measured against a width of 1000 so that the text does not wrap and hide its real length.
    // The size falls by one point at a time and stops at 10, even if the text is still too wide.
    while (size > 10 && ui::Label::textSize(created, ui::boldSystemFont(size), 1000).width() > kTimeWidth)
        size -= 1;
    auto* time = row->add<ui::Label>(ui::Rect(120, 28, kTimeWidth, 14));
    time->setText(created);
    time->setFont(ui::boldSystemFont(size));
    time->setNumberOfLines(1);
    time->setTextColor(ui::rgb(175, 175, 175));

    auto* divider = row->add<ui::ImageView>(ui::Rect(240, 0, 2, 50));
    divider->setImage(ui::Image::named(QStringLiteral("expert_online_line.png")));

    const QString status = statusOf(q);
    // An exact string match: "01" goes to the text branch and shows "待回复".
    if (status == QLatin1String("1")) {
        auto* button = row->add<ui::Button>(ui::Rect(250, 12, 61, 26));
        button->setBackgroundImage(ui::Image::named(QStringLiteral("expert_online_discuss.png")));
        button->setBackgroundImage(ui::Image::named(QStringLiteral("expert_online_discuss_touch.png")),
                                   ui::ControlState::Highlighted);
        button->setTitle(QStringLiteral("评论"));
        button->setTitleColor(Qt::white);
        button->setTitleFont(ui::boldSystemFont(14));
        // Carries the row to comment, which subtracts the 1000 again: row 3 travels as 1003.
        button->setTag(1000 + indexPath.row);
        button->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &QuestionOnlineHistoryList::comment));
    } else {
        auto* text = row->add<ui::Label>(ui::Rect(250, 2, 70, 46));
        text->setText(statusText(status));
        text->setFont(ui::boldSystemFont(14));
        text->setTextColor(ui::rgb(175, 175, 175));
    }
    return cell;
}

void QuestionOnlineHistoryList::comment(ui::Control* sender)
{
    if (!sender)
        return;
    // The tag is an index into detailArray as it stands at the moment of the tap.
    const QVariantMap q = ObjectAtIndex(detailArray, sender->tag() - 1000).toMap();
    // The second argument is the owner's state number as text, not the row's status or the list's
    // type.
    if (auto d = delegate.lock())
        d->comment(ObjectForKey(q, QStringLiteral("id")), QString::number(state));
}

void QuestionOnlineHistoryList::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    // Done before the delegate check, so the highlight fades even when the tap leads nowhere.
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap q = ObjectAtIndex(detailArray, indexPath.row).toMap();
    const QString status = statusOf(q);
    auto d = delegate.lock();
    if (!d)
        return;
    // "00" and "01" open the live thread, 2 and 3 the history screen. "1" is left to its button,
    // and a status such as 4 opens nothing.
    if (status == QLatin1String("00") || status == QLatin1String("01"))
        d->changeView(ObjectForKey(q, QStringLiteral("id")), 1);
    else if (status != QLatin1String("1") && (ReadInteger(status) == 2 || ReadInteger(status) == 3))
        d->changeView(ObjectForKey(q, QStringLiteral("id")), 2);
}
