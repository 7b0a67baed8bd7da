/*
 * Loads one question thread and draws it as chat bubbles, with no way to answer. The reply handler
 * puts the head object, if there is one, in front of the messages, has the row heights measured,
 * and only then stores the rows and reloads the table. rowText decides what a row says, and both
 * rowHeight and the cell build on it, so that the space reserved and the text drawn agree. hasHead
 * gives row 0 its special meaning and must change together with list_data_array.
 */
#include "OnlineAskDetail.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "core/Globals.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using chat::measuredText;
using chat::typeOf;

QString OnlineAskDetail::rowText(const QVariantMap& row, bool head)
{
    if (head) {
        const QString question = StringForKey(row, QStringLiteral("question"));
        // Goes down from pic3, and the highest filled slot sets the number of markers: with pic1
        // and pic2 filled the loop stops at n = 2 and the question is followed by 【图片】【图片】.
        for (int n = 3; n >= 1; --n) {
            if (!StringForKey(row, QStringLiteral("pic%1").arg(n)).isEmpty())
                return question + QLatin1Char(' ') + QStringLiteral("【图片】").repeated(n);
        }
        return question;
    }
    const QString type = typeOf(row);
    if (type == QLatin1String("00"))
        return StringForKey(row, QStringLiteral("content"));
    if (type == QLatin1String("02"))
        return QStringLiteral("【化验单】");
    if (type == QLatin1String("03"))
        return QStringLiteral("【检查单】");
    if (type == QLatin1String("05"))
        return QStringLiteral("【语音】");
    // Pictures (01) end up here too; the cell puts in its own marker for them.
    return QString();
}

void OnlineAskDetail::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("咨询历史"));
    TableList = lists::table(this, visibleBounds());
    TableList->setHidden(true);  // shown once the thread is in

    // The handlers hold this shared pointer, so the screen stays alive until the reply has been
    // dealt with.
    auto self = sharedAs<OnlineAskDetail>();
    OKVNetRequest::request()->setOKVPostDict(
        chat::threadRequest(Id_, 1, 100),
        okv::Screen, [self](const QVariantMap& reply) {
            // The question counts as present only if data is a map. It then becomes row 0, and
            // each message moves down by one row.
            const bool head = reply.value(QStringLiteral("data")).typeId() == QMetaType::QVariantMap;
            QVariantList rows;
            if (head)
                rows << reply.value(QStringLiteral("data"));
            rows += ListForKey(reply, QStringLiteral("consult"));
            // Captures just a copied bool and gets the rows as an argument, so measuring never
            // touches members that the main thread may be changing.
            const auto height = [head](const QVariantList& all, int i) { return rowHeight(all, i, head); };
            self->heights.measure(self.get(), rows, height, [reply, head, rows](OnlineAskDetail& s) {
                // The rows and the head flag are replaced together, before reloadData makes the
                // table ask for counts and heights.
                s.dic = reply;
                s.hasHead = head;
                s.list_data_array = rows;
                if (s.TableList) {
                    s.TableList->reloadData();
                    s.TableList->setHidden(false);
                }
            });
        });
}

void OnlineAskDetail::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false);
}

double OnlineAskDetail::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    // Rows the stored heights do not cover are measured on the spot by the same function, so the
    // result is the same, only slower.
    if (indexPath.row < heights.count())
        return heights.at(indexPath.row);
    return rowHeight(list_data_array, indexPath.row, hasHead);
}

std::vector<double> OnlineAskDetail::heightsForRowsInSection(ui::TableView*, int)
{
    // If the counts differ, the heights belong to another set of rows; an empty vector is returned
    // rather than wrong ones.
    return heights.count() == list_data_array.size() ? heights.all() : std::vector<double>();
}

double OnlineAskDetail::rowHeight(const QVariantList& rows, int index, bool hasHead)
{
    const QVariantMap row = ObjectAtIndex(rows, index).toMap();
    const bool head = hasHead && index == 0;
    // A picture bubble ends at 60, its time label runs from 64 to 84, and the rest of the 110 is
    // the gap to the next row.
    if (!head && typeOf(row) == QLatin1String("01"))
        return 110;
    // The voice marker is a single short line, so the time label sits at its minimum top of 60 and
    // ends at 80, exactly the row height.
    if (!head && typeOf(row) == QLatin1String("05"))
        return 80;
    // The 70 covers the bubble's offset and padding and the time label. A text 60 high has its
    // bubble from 10 to 85 and its time from 89 to 109, in a row of 130. Keep this in step with
    // the frames in cellForRowAtIndexPath.
    return measuredText(rowText(row, head)).height() + 70;
}

ui::TableViewCell* OnlineAskDetail::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    const int r = indexPath.row;
    const QVariantMap row = ObjectAtIndex(list_data_array, r).toMap();
    const bool head = hasHead && r == 0;
    // The head is the question itself, not a message: its type and side are not looked at, and it
    // is drawn on the left.
    const bool right = !head && chat::isRightSide(row);
    const bool picture = !head && typeOf(row) == QLatin1String("01");
    const double height = heightForRowAtIndexPath(tableView, indexPath);

    auto* cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("threadRow"));
    if (!cell)
        cell = new ui::TableViewCell(ui::CellStyle::Default, QStringLiteral("threadRow"));
    cell->setFrame(ui::Rect(0, 0, 320, height));
    cell->setSelectionStyle(ui::SelectionStyle::None);
    ui::View* canvas = chat::canvas(cell);

    chat::addSpeakerIcon(canvas, right);

    // For a picture this marker is not drawn; its measured width only helps to place a bubble on
    // the right side.
    const QString text = picture ? QStringLiteral("【图片】") : rowText(row, head);
    const QSizeF size = measuredText(text);
    const double w = size.width(), h = size.height();
    // Both sides leave 45 free at their own edge. A text 100 wide on the right starts at 320 - 160
    // = 160 and is 115 wide, so it ends at 275; on the left it starts at 45.
    const ui::Rect bubbleFrame = picture ? ui::Rect(right ? 320 - (w + 60) : 45, 0, 60, 60)
                                         : ui::Rect(right ? 320 - (w + 60) : 45, 10, w + 15, h + 15);
    chat::addBubble(canvas, bubbleFrame, right);
    if (picture) {
        auto* button = canvas->add<ui::Button>(right ? ui::Rect(320 - 128, 5, 50, 52) : ui::Rect(50, 3, 50, 50));
        button->setTitleColor(Qt::white);
        // Carries the row to pic, which takes the 1000 off again; the two must use the same
        // offset.
        button->setTag(1000 + r);
        auto* thumb = button->add<ui::ImageView>(ui::Rect(0, 0, button->frame().width(), button->frame().height()));
        thumb->setContentMode(ui::ContentMode::ScaleAspectFill);
        thumb->setMasksToBounds(true);
        thumb->setImageWithURL(QUrl(StringForKey(row, QStringLiteral("file_address"))),
                               ui::Image::named(QStringLiteral("expert_online_default_pic.png")));
        button->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &OnlineAskDetail::pic));
    } else {
        auto* label = canvas->add<ui::Label>(ui::Rect(bubbleFrame.left() + 7, 8 + 10, w + 2, h + 2));
        label->setText(lists::shownText(text));
        label->setFont(ui::systemFont(16));
        label->setNumberOfLines(0);
    }
    // The time below its bubble, on the bubble's side.
    const double timeTop = std::max(60.0, bubbleFrame.bottom() + 4);
    // A right-side time ends at the right edge, wide enough for a whole date and time.
    auto* time = canvas->add<ui::Label>(right ? ui::Rect(320 - 142, timeTop, 140, 20) : ui::Rect(5, timeTop, 140, 20));
    if (right)
        time->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    time->setText(StringForKey(row, QStringLiteral("create_time")));
    time->setFont(ui::systemFont(14));
    time->setTextColor(ui::rgb(175, 175, 175));
    return cell;
}

void OnlineAskDetail::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void OnlineAskDetail::pic(ui::Control* sender)
{
    // A tag of 1003 means row 3 of the list. The address is looked up at the time of the tap, not
    // stored in the button.
    if (sender)
        viewer.show(this, QUrl(StringForKey(ObjectAtIndex(list_data_array, sender->tag() - 1000).toMap(),
                                            QStringLiteral("file_address"))));
}

// Makes the class known by its name; ExpertsOnlineViewController opens it with the string
// "OnlineAskDetail".
UI_REGISTER_CLASS(OnlineAskDetail)
