/*
 * Lays out and draws the rows of a question's thread, and runs the input bar and the large picture
 * view beside it. Row height and drawing both start from measuredText, so the two have to be
 * changed together. The tags drawThreadRow puts on picture buttons are what pictureAddress turns
 * back into addresses. For the input bar a build() comes first; place() then moves bar, panel and
 * table in one animation, and a scroll asked for meanwhile waits until the last move has ended.
 */
#include "ThreadKit.h"

#include "ChatKit.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Dispatch.h"
#include "ui/Label.h"
#include "look/Look.h"

#include <QCoreApplication>


namespace chat {

QSizeF measuredText(const QString& text)
{
    // Measured as the label breaks its lines: a measure that breaks anywhere can come out a line
    // short of the drawn text, which then spills out of its bubble.
    const ui::Size s = ui::Label::measure(lists::shownText(text), ui::systemFont(16), 220);
    // The cap holds a text bubble to 220 + 15 = 235 points: from 45 to 280 on the left side, from
    // 40 to 275 on the right, clear of the speaker's icon.
    return QSizeF(std::min(220.0, s.width()), s.height());
}

QString typeOf(const QVariantMap& item) { return StringForKey(item, QStringLiteral("type")); }

// Only the value 1 puts a row on the right; any other number leaves it on the left.
bool isRightSide(const QVariantMap& item) { return ReadInteger(ObjectForKey(item, QStringLiteral("is_ask"))) == 1; }

void addSpeakerIcon(ui::View* row, bool right)
{
    auto* icon = row->add<ui::ImageView>(ui::Rect(right ? 320 - 40 : 5, 10, 35, 28));
    icon->setImage(ui::Image::named(right ? QStringLiteral("expert_online_answer_right.png")
                                          : QStringLiteral("expert_online_ask.png")));
}

ui::ImageView* addBubble(ui::View* row, const ui::Rect& frame, bool right)
{
    auto* bubble = row->add<ui::ImageView>(frame);
    bubble->setImage(ui::Image::named(right ? QStringLiteral("expert_online_talk_background.png")
                                            : QStringLiteral("expert_online_talk_background_first.png"))
                         .stretchable(15, 20, 15, 20));
    return bubble;
}

double threadRowHeight(const QVariantMap& row, bool head)
{
    if (head) {
        const double h = measuredText(StringForKey(row, QStringLiteral("question"))).height();
        // The 60 points more are for the row of picture buttons, which are 52 high. A question 20
        // high takes 70 without pictures and 130 with them.
        return h + (StringForKey(row, QStringLiteral("pic1")).isEmpty() ? 50 : 110);
    }
    const QString type = typeOf(row);
    // The heights of these types end where drawThreadRow's time label ends: 80 + 30 = 110 here, 50
    // + 30 = 80 for "05", and h + 25 + 30 for text.
    if (type == QLatin1String("01") || type == QLatin1String("02") || type == QLatin1String("03"))
        return 110;
    if (type == QLatin1String("05"))
        return 80;
    return measuredText(StringForKey(row, QStringLiteral("content"))).height() + 55;
}

void drawThreadRow(ui::View* canvas, const QVariantMap& row, bool head, int index, VoiceRoad& voice,
                   const ui::Control::Action& onPicture, const ui::Control::Action& onVoice)
{
    // The head is drawn as text on the left, whatever its is_ask and type say. The empty type
    // keeps it out of the branches for the single types below.
    const bool right = !head && chat::isRightSide(row);
    const QString type = head ? QString() : typeOf(row);
    chat::addSpeakerIcon(canvas, right);

    // Only "00" shows its content as text. For "05" the content goes to the voice button instead,
    // and a type not known here gets no text.
    const QString text = head ? StringForKey(row, QStringLiteral("question"))
                              : (type == QLatin1String("00") ? StringForKey(row, QStringLiteral("content")) : QString());
    const QSizeF size = measuredText(text);
    const double w = size.width(), h = size.height();
    const bool textual = head || type == QLatin1String("00") || !QStringList{"01", "02", "03", "05"}.contains(type);
    if (right) {
        if (type == QLatin1String("05"))
            chat::addBubble(canvas, ui::Rect(320 - 60 - 60, 10, 60, 40), true);
        else if (textual && !text.isEmpty())
            chat::addBubble(canvas, ui::Rect(320 - 45 - (w + 15), 10, w + 15, h + 15), true);
    } else if (head || type == QLatin1String("00")) {
        // A text 100 wide and 20 high gets a bubble of 115 by 35.
        chat::addBubble(canvas, ui::Rect(45, 10, w + 15, h + 15), false);
    } else if (type == QLatin1String("01")) {
        // Leaves a rim around the 50 by 52 thumbnail placed at (50, 15): 5 points at the top and
        // sides, 7 at the foot.
        chat::addBubble(canvas, ui::Rect(45, 10, 60, 64), false);
    } else if (type == QLatin1String("02") || type == QLatin1String("03")) {
        chat::addBubble(canvas, ui::Rect(45, 10, 60, 72), false);
    }
    if (!text.isEmpty()) {
        // Centred in the bubble's body: the tail takes 7 points of its side.
        const double left = right ? 320 - 45 - (w + 15) + 5 : 45 + 10;
        // The 2 points added to the measured size give the label some slack, so that a rounding
        // difference does not break the text anew. On the right a text 100 wide starts at 165, in
        // a bubble that starts at 160.
        auto* label = canvas->add<ui::Label>(ui::Rect(left, 8 + 10, w + 2, h + 2));
        label->setText(lists::shownText(text));
        label->setFont(ui::systemFont(16));
        label->setNumberOfLines(0);
    }
    if (head) {
        int pictures = 0;
        // Finds the last filled picture and not the number of filled ones. With pic1 and pic3
        // filled and pic2 empty there are three buttons, so that tag 5000 + i keeps standing for
        // the field pic(i + 1).
        for (int n = 3; n >= 1 && !pictures; --n)
            if (!StringForKey(row, QStringLiteral("pic%1").arg(n)).isEmpty())
                pictures = n;
        for (int i = 0; i < pictures; ++i) {
            auto* b = canvas->add<ui::Button>(ui::Rect(45 + 60 * i, 30 + h + 10, 50, 52));
            b->setBackgroundImage(ui::Image::named(QStringLiteral("expert_online_default_pic.png")));
            b->setTag(5000 + i);
            b->addTarget(ui::ControlEvent::TouchUpInside, onPicture);
        }
    } else if (type == QLatin1String("01")) {
        auto* b = canvas->add<ui::Button>(ui::Rect(50, 15, 50, 52));
        // pictureAddress subtracts the 1000 again, so index must be the row's position in the very
        // list that is handed to it. Its split at 4001 leaves room for indexes up to 3000.
        b->setTag(1000 + index);
        auto* thumb = b->add<ui::ImageView>(ui::Rect(0, 0, 50, 52));
        thumb->setContentMode(ui::ContentMode::ScaleAspectFill);
        thumb->setMasksToBounds(true);
        thumb->setImageWithURL(QUrl(StringForKey(row, QStringLiteral("file_address"))),
                               ui::Image::named(QStringLiteral("expert_online_default_pic.png")));
        b->addTarget(ui::ControlEvent::TouchUpInside, onPicture);
    } else if (type == QLatin1String("05")) {
        // The same frame as the "05" bubble of the right side, x 200 and 60 by 40, so the button
        // covers it exactly.
        auto* b = canvas->add<ui::Button>(ui::Rect(320 - 120, 10, 60, 40));
        voice.drawButton(b, index, StringForKey(row, QStringLiteral("content")));
        b->addTarget(ui::ControlEvent::TouchUpInside, onVoice);
    }
    // Under a text the label starts where the bubble ends, 10 + h + 15 = h + 25; pictures push it
    // down by another 60.
    double timeTop = 0;
    if (type == QLatin1String("01") || type == QLatin1String("02") || type == QLatin1String("03"))
        timeTop = 80;
    else if (type == QLatin1String("05"))
        timeTop = 50;
    else
        timeTop = h + (StringForKey(row, QStringLiteral("pic1")).isEmpty() ? 25 : 85);
    auto* time = canvas->add<ui::Label>(ui::Rect(170, timeTop, 140, 30));
    time->setText(StringForKey(row, QStringLiteral("create_time")));
    time->setFont(ui::systemFont(14));
    time->setTextColor(ui::rgb(175, 175, 175));
    time->setTextAlignment(Qt::AlignCenter);
}

QString pictureAddress(const QVariantList& rows, bool hasHead, int tag)
{
    if (tag < 4001)
        return StringForKey(ObjectAtIndex(rows, tag - 1000).toMap(), QStringLiteral("file_address"));
    // Without a head the first row is an ordinary one, and the pic fields are read from the head
    // alone.
    if (!hasHead)
        return QString();
    // Tag 5001 gives 2 and so pic2; the clamp keeps any other tag within the three fields that are
    // read.
    const int n = std::clamp(tag - 5000 + 1, 1, 3);
    return StringForKey(rows.value(0).toMap(), QStringLiteral("pic%1").arg(n));
}

// Lets go of large lists on a background queue, so that freeing them does not hold up the caller's
// thread. Qt's containers share their data: the caller has to move its own copies in, or the data
// lives on with them.
void releaseAway(QVariantList rows, QVariantMap reply)
{
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        return;  // no pool left to hand them to
    // The containers are emptied inside the task, which needs mutable, so the release does not
    // depend on where the closure itself is destroyed.
    ui::dispatchBackground([rows = std::move(rows), reply = std::move(reply)]() mutable {
        rows = QVariantList();
        reply = QVariantMap();
    });
}

ui::Button* imageButton(ui::View* into, const ui::Rect& frame, const QString& normal, const QString& touch)
{
    auto* b = into->add<ui::Button>(frame);
    b->setBackgroundImage(ui::Image::named(normal));
    if (!touch.isEmpty())
        b->setBackgroundImage(ui::Image::named(touch), ui::ControlState::Highlighted);
    return b;
}

namespace {
ui::ImageView* filler(ui::View* into, const QString& picture)
{
    // Takes the size that into has at this moment, so its frame must be set before.
    auto* v = into->add<ui::ImageView>(ui::Rect(0, 0, into->frame().width(), into->frame().height()));
    v->setImage(ui::Image::named(picture));
    v->setContentMode(ui::ContentMode::ScaleToFill);
    return v;
}
}  // namespace

void InputBar::buildBar(ui::View* into, double bottom, const QList<Choice>& choices)
{
    bar = into->add<ui::View>(ui::Rect(0, bottom - 50, 320, 50));
    filler(bar, QStringLiteral("my_question.png"));
    add = imageButton(bar, ui::Rect(8, 7, 36, 36), QStringLiteral("expert_online_tail_add.png"),
                      QStringLiteral("expert_online_tail_add_touch.png"));
    // Added before the text input, which the build() functions then lay over it: 52 + 5 = 57 and
    // 180 - 10 = 170 leave 5 points free on either side.
    field = bar->add<ui::ImageView>(ui::Rect(52, 5, 180, 40));
    field->setImage(ui::Image::named(QStringLiteral("my_question_background.png")));
    field->setContentMode(ui::ContentMode::ScaleToFill);
    send = imageButton(bar, ui::Rect(240, 7, 72, 36), QStringLiteral("expert_online_send.png"),
                       QStringLiteral("expert_online_send_touch.png"));
    send->setTitle(QStringLiteral("发送"));
    send->setTitleFont(ui::boldSystemFont(16));
    send->setTitleColor(Qt::white);

    // Starts right below the bar's foot; place() brings it up by its 90 points when it is wanted.
    panel = into->add<ui::View>(ui::Rect(0, bottom, 320, 90));
    filler(panel, QStringLiteral("expert_online_tail_add_tail.png"));
    for (int i = 0; i < choices.size(); ++i) {
        // Button and caption share a centre: 25 + 25 and 10 + 40 both give 50, and each further
        // choice lies 100 to the right.
        auto* b = imageButton(panel, ui::Rect(25 + 100 * i, 8, 50, 50), choices[i].picture, choices[i].touch);
        b->addTarget(ui::ControlEvent::TouchUpInside, choices[i].action);
        auto* caption = panel->add<ui::Label>(ui::Rect(10 + 100 * i, 60, 80, 22));
        caption->setText(choices[i].title);
        caption->setFont(ui::systemFont(16));
        caption->setTextColor(ui::rgb(139, 139, 139));
        caption->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
}

void InputBar::build(ui::View* into, double bottom, ui::TextFieldDelegate* delegate, const QList<Choice>& choices)
{
    // Has to come first, since it makes the bar that the input is added to.
    buildBar(into, bottom, choices);
    content = bar->add<ui::TextField>(ui::Rect(57, 5, 170, 40));
    content->setFont(ui::systemFont(16));
    content->setReturnKeyType(ui::ReturnKeyType::Done);
    content->setDelegate(delegate);
}

void InputBar::build(ui::View* into, double bottom, ui::TextViewDelegate* delegate, const QList<Choice>& choices)
{
    buildBar(into, bottom, choices);
    textView = bar->add<ui::TextView>(ui::Rect(57, 5, 170, 40));
    textView->setBackgroundColor(Qt::transparent);
    textView->setFont(ui::systemFont(16));
    textView->setReturnKeyType(ui::ReturnKeyType::Done);
    textView->setDelegate(delegate);
}

void InputBar::place(ui::TableView* table, double bottom, double lift, bool panelInSight)
{
    // Kept so that fitText() can repeat the last placing with nothing but the height changed.
    lift_ = lift;
    panelInSight_ = panelInSight;
    QPointer<ui::View> tail = panel, foot = bar, back = field.data(), input = textView.data();
    QPointer<ui::View> buttons[] = {add.data(), send.data()};
    QPointer<ui::TableView> list = table;
    const double height = barHeight_;
    // Counts the moves under way, as a new one can start before the last has ended. The end
    // callback counts down again.
    ++motion_->moving;
    ui::animate(
        0.3,
        [tail, foot, back, input, buttons, list, bottom, lift, height, panelInSight] {
            // The lift is not worked out from the panel, so the caller passes both. With bottom
            // 460, lift 90 and a bar of 50, the panel takes 370 to 460, the bar 320 to 370, and
            // the table ends at 320.
            if (tail)
                tail->setFrame(ui::Rect(0, panelInSight ? bottom - 90 : bottom, 320, 90));
            if (foot)
                foot->setFrame(ui::Rect(0, bottom - lift - height, 320, height));
            if (list)
                list->setFrame(ui::Rect(0, 0, 320, bottom - lift - height));
            if (back)
                back->setFrame(ui::Rect(52, 5, 180, height - 10));
            if (input)
                input->setFrame(ui::Rect(57, 5, 170, height - 10));
            // The buttons keep their place at the foot of the bar.
            for (const auto& b : buttons)
                if (b)
                    b->setFrame(ui::Rect(b->frame().x(), height - 43, b->frame().width(), 36));
        },
        [motion = motion_](bool) {
            // A move that ends while another is running leaves the count above 0 and so leaves the
            // waiting scroll to the last one.
            if (--motion->moving > 0 || !motion->scrollAfter)
                return;
            motion->scrollAfter = false;
            chat::scrollToEnd(motion->table);
        },
        ui::AnimationCurve::EaseOut);
}

bool InputBar::measureText()
{
    // A bar built with the single-line field has no textView, so its text counts as empty and
    // gives the height 50.
    const QString text = textView ? textView->text() : QString();
    const double h = text.isEmpty() ? 0 : std::min(40.0, ui::Label::textSize(text, ui::systemFont(16), 165).height());
    // Text 20 high gives 50, the same as an empty bar. From 40 on the cap holds, and the bar grows
    // no further than 70.
    const double height = h > 0 ? h + 30 : 50;
    if (height == barHeight_)
        return false;
    barHeight_ = height;
    return true;
}

bool InputBar::fitText(ui::TableView* table, double bottom)
{
    if (!measureText())
        return false;
    place(table, bottom, lift_, panelInSight_);
    return true;
}

void InputBar::scrollToEnd(ui::TableView* table)
{
    // During a move the table's height is still changing, so an end worked out now could be wrong.
    // Only the wish is noted; several wishes make one scroll, of the table named last.
    if (motion_->moving > 0) {
        motion_->table = table;
        motion_->scrollAfter = true;
        return;
    }
    chat::scrollToEnd(table);
}

void PictureViewer::show(ui::ViewController* screen, const QUrl& address)
{
    // A second call while a picture is open changes nothing: the first picture stays until it is
    // closed.
    if (isOpen() || !screen || !screen->isViewLoaded())
        return;
    const double height = look::contentHeight();
    background = screen->view()->add<ui::View>(ui::Rect(0, 0, 320, height));
    background->setBackgroundColor(ui::rgb(220, 220, 220));
    scrollView = background->add<ui::ZoomScrollView>(ui::Rect(0, 20, 320, height - 20));
    scrollView->setMinimumZoomScale(1);
    scrollView->setMaximumZoomScale(3);
    scrollView->setScrollDelegate(this);
    image = scrollView->add<ui::ImageView>(ui::Rect(0, 0, 320, height - 20));
    image->setContentMode(ui::ContentMode::ScaleAspectFit);
    image->setImageWithURL(address, ui::Image::named(QStringLiteral("expert_online_default_pic.png")));
    // The same download as the picture's (the cache makes one of them): the notice goes with it.
    if (ui::ImageCache::cached(address).isNull() && address.isValid() && !address.isEmpty()) {
        showLoading();
        // The callback captures nothing of the viewer, so it can still run after the picture has
        // been closed.
        ui::ImageCache::load(address, [](const ui::Image&) { hideLoading(); });
    }
    // The handler looks at the view before it touches this, in case the view is already gone.
    QPointer<ui::View> owner = background;
    scrollView->addTapHandler([this, owner] {
        if (owner)
            close();
    });
}

void PictureViewer::close()
{
    if (background)
        background->deleteLater();  // possibly from inside its own tap
    // Cleared at once, although the view itself goes only when the event loop runs; another
    // close() then finds nothing to delete.
    background = nullptr;
}

}  // namespace chat
