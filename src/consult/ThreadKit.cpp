/*
 * Draws the question and message rows of a thread, and shows a picture full screen.
 * threadRowHeight and drawThreadRow both measure text with measuredText and use matching offsets,
 * so a change to one layout has to be made in the other. Button tags carry a picture's identity
 * from drawThreadRow to pictureAddress, whose result can be given to PictureViewer. The viewer
 * treats its background view as the sign that it is open.
 */
#include "ThreadKit.h"

#include "Tools/Categories.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"

#include <QFontMetricsF>

namespace consult {

QSizeF measuredText(const QString& text)
{
    // The rectangle is given far more height than a message needs, so the wrap width alone shapes
    // the result. The width is capped because the measured box may come out wider than 220.
    const QRectF r =
        QFontMetricsF(ui::systemFont(16)).boundingRect(QRectF(0, 0, 220, 100000), Qt::TextWrapAnywhere, text);
    return QSizeF(std::min(220.0, r.width()), r.height());
}

QString typeOf(const QVariantMap& item) { return StringForKey(item, QStringLiteral("type")); }

bool isRightSide(const QVariantMap& item) { return ReadInteger(ObjectForKey(item, QStringLiteral("is_ask"))) == 1; }

void addSpeakerIcon(ui::View* row, bool right)
{
    // On the right the 35-wide icon spans 280 to 315, leaving the same 5-point margin as on the
    // left.
    auto* icon = row->add<ui::ImageView>(ui::Rect(right ? 320 - 40 : 5, 10, 35, 28));
    icon->setImage(ui::Image::named(right ? QStringLiteral("expert_online_answer_right.png")
                                          : QStringLiteral("expert_online_ask.png")));
}

ui::ImageView* addBubble(ui::View* row, const ui::Rect& frame, bool right)
{
    auto* bubble = row->add<ui::ImageView>(frame);
    // The cap insets keep the border of the picture at its own size and stretch the middle, so
    // that one image fits bubbles of any text size.
    bubble->setImage(ui::Image::named(right ? QStringLiteral("expert_online_talk_background.png")
                                            : QStringLiteral("expert_online_talk_background_first.png"))
                         .stretchable(15, 20, 15, 20));
    return bubble;
}

double threadRowHeight(const QVariantMap& row, bool head)
{
    // The question has no message type; its height depends on its text and on whether pic1 is
    // filled, which makes room for the picture line.
    if (head) {
        const double h = measuredText(StringForKey(row, QStringLiteral("question"))).height();
        return h + (StringForKey(row, QStringLiteral("pic1")).isEmpty() ? 50 : 110);
    }
    const QString type = typeOf(row);
    // These fixed heights end where the time label ends: its top at 80 plus 30 gives 110, and for
    // voice below, 50 plus 30 gives 80.
    if (type == QLatin1String("01") || type == QLatin1String("02") || type == QLatin1String("03"))
        return 110;
    if (type == QLatin1String("05"))
        return 80;
    // The 55 is the 25 points between the text height and the time label plus the label's 30. A
    // text 40 high gives a row of 95.
    return measuredText(StringForKey(row, QStringLiteral("content"))).height() + 55;
}

void drawThreadRow(ui::View* canvas, const QVariantMap& row, bool head, int index, VoiceRoad& voice,
                   const ui::Control::Action& onPicture, const ui::Control::Action& onVoice)
{
    // The question is drawn on the left, whatever its is_ask says.
    const bool right = !head && consult::isRightSide(row);
    const QString type = head ? QString() : typeOf(row);
    consult::addSpeakerIcon(canvas, right);

    // For a message, text is taken from content for type "00" alone; a voice item's content goes
    // to the voice button instead.
    const QString text = head ? StringForKey(row, QStringLiteral("question"))
                              : (type == QLatin1String("00") ? StringForKey(row, QStringLiteral("content")) : QString());
    const QSizeF size = measuredText(text);
    const double w = size.width(), h = size.height();
    const bool textual = head || type == QLatin1String("00") || !QStringList{"01", "02", "03", "05"}.contains(type);
    if (right) {
        // The bubble has the same frame as the voice button added later, x = 200 and 60 by 40, so
        // the button lies exactly on it.
        if (type == QLatin1String("05"))
            consult::addBubble(canvas, ui::Rect(320 - 60 - 60, 10, 60, 40), true);
        else if (textual && !text.isEmpty())
            consult::addBubble(canvas, ui::Rect(320 - 45 - (w + 15), 10, w + 15, h + 15), true);
    } else if (head || type == QLatin1String("00")) {
        consult::addBubble(canvas, ui::Rect(45, 10, w + 15, h + 15), false);
    } else if (type == QLatin1String("01")) {
        consult::addBubble(canvas, ui::Rect(45, 10, 60, 64), false);
    } else if (type == QLatin1String("02") || type == QLatin1String("03")) {
        consult::addBubble(canvas, ui::Rect(45, 10, 60, 72), false);
    }
    if (!text.isEmpty()) {
        // The text starts 7 points inside its bubble. With w = 100 on the right, the bubble runs
        // from 160 to 275, 5 short of the icon, and the text starts at 167.
        const double left = right ? 320 - 45 - (w + 15) + 7 : 45 + 7;
        auto* label = canvas->add<ui::Label>(ui::Rect(left, 8 + 10, w + 2, h + 2));
        label->setText(text);
        label->setFont(ui::systemFont(16));
        label->setNumberOfLines(0);
    }
    if (head) {
        int pictures = 0;
        // The highest filled slot sets the number of buttons, so pic1 and pic3 without pic2 still
        // give three. This keeps button i tied to slot i + 1.
        for (int n = 3; n >= 1 && !pictures; --n)
            if (!StringForKey(row, QStringLiteral("pic%1").arg(n)).isEmpty())
                pictures = n;
        for (int i = 0; i < pictures; ++i) {
            auto* b = canvas->add<ui::Button>(ui::Rect(45 + 60 * i, 30 + h + 10, 50, 52));
            b->setBackgroundImage(ui::Image::named(QStringLiteral("expert_online_default_pic.png")));
            // pictureAddress turns this back into a slot: 5001 becomes pic2. The button shows the
            // placeholder; the address is looked up from the tag.
            b->setTag(5000 + i);
            b->addTarget(ui::ControlEvent::TouchUpInside, onPicture);
        }
    } else if (type == QLatin1String("01")) {
        auto* b = canvas->add<ui::Button>(ui::Rect(50, 15, 50, 52));
        // The index must be the item's position in the list later given to pictureAddress, which
        // subtracts the 1000.
        b->setTag(1000 + index);
        auto* thumb = b->add<ui::ImageView>(ui::Rect(0, 0, 50, 52));
        thumb->setContentMode(ui::ContentMode::ScaleAspectFill);
        thumb->setMasksToBounds(true);
        thumb->setImageWithURL(QUrl(StringForKey(row, QStringLiteral("file_address"))),
                               ui::Image::named(QStringLiteral("expert_online_default_pic.png")));
        b->addTarget(ui::ControlEvent::TouchUpInside, onPicture);
    } else if (type == QLatin1String("05")) {
        auto* b = canvas->add<ui::Button>(ui::Rect(320 - 120, 10, 60, 40));
        voice.drawButton(b, index, StringForKey(row, QStringLiteral("content")));
        b->addTarget(ui::ControlEvent::TouchUpInside, onVoice);
    }
    double timeTop = 0;
    // Pictures and voice have a fixed size, so their time stands at a fixed top; for text it
    // follows the measured height, lower when pic1 adds a line of pictures.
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
    // Tags up to 4000 are items and higher ones the question's pictures, so an item's index has to
    // stay at 3000 or below.
    if (tag < 4001)
        return StringForKey(ObjectAtIndex(rows, tag - 1000).toMap(), QStringLiteral("file_address"));
    if (!hasHead)
        return QString();
    // The clamp keeps the slot within pic1 to pic3 whatever the tag; the question itself is the
    // first entry of rows.
    const int n = std::clamp(tag - 5000 + 1, 1, 3);
    return StringForKey(rows.value(0).toMap(), QStringLiteral("pic%1").arg(n));
}

void PictureViewer::show(ui::ViewController* screen, const QUrl& address)
{
    // While one picture is open, a further request is ignored and does not replace it.
    if (isOpen() || !screen || !screen->isViewLoaded())
        return;
    const double height = ui::Window::screenHeight() - 64;
    background = screen->view()->add<ui::View>(ui::Rect(0, 0, 320, height));
    background->setBackgroundColor(ui::rgb(220, 220, 220));
    scrollView = background->add<ui::ZoomScrollView>(ui::Rect(0, 20, 320, height - 20));
    scrollView->setMinimumZoomScale(1);
    scrollView->setMaximumZoomScale(3);
    // Zooming asks this object for the view to scale, and viewForZoomingInScrollView answers with
    // image.
    scrollView->setScrollDelegate(this);
    image = scrollView->add<ui::ImageView>(ui::Rect(0, 0, 320, height - 20));
    image->setContentMode(ui::ContentMode::ScaleAspectFit);
    image->setImageWithURL(address, ui::Image::named(QStringLiteral("expert_online_default_pic.png")));
    // The tap handler holds the background weakly and calls close only while that view still
    // exists.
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
    // Cleared at once although the view is deleted later, so isOpen is false straight away and a
    // second close does nothing.
    background = nullptr;
}

}  // namespace consult
