#pragma once

// The pieces the thread screens draw alike: the measured text of a bubble, the speaker's icon,
// the stretched bubble and the full-screen picture viewer.

#include "VoiceRoad.h"

#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/ZoomScrollView.h"

#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QVariantMap>
#include <memory>

namespace chat {

// A text in 16-point type wrapped at 220 points as a label wraps it; the width at most 220.
// What is measured (and what a bubble shows) is the text's shown part, lists::shownText(): a
// megabyte from the server is never laid out whole, while its row keeps all of it.
QSizeF measuredText(const QString& text);
QString typeOf(const QVariantMap& item);  // "type" of a message item
bool isRightSide(const QVariantMap& item);  // "is_ask" 1: drawn on the right

// The icon of the row's side: the answer icon 40 from the right edge, else the ask icon 5 from
// the left.
void addSpeakerIcon(ui::View* row, bool right);
ui::ImageView* addBubble(ui::View* row, const ui::Rect& frame, bool right);

// The rows of the thread screens: the question (head) or a message item, with its icon, bubble,
// text, picture buttons (5000 + i for the question's, 1000 + index for an item's), voice button
// and time.
double threadRowHeight(const QVariantMap& row, bool head);
void drawThreadRow(ui::View* canvas, const QVariantMap& row, bool head, int index, VoiceRoad& voice,
                   const ui::Control::Action& onPicture, const ui::Control::Action& onVoice);
// The address a picture button of a thread row shows.
QString pictureAddress(const QVariantList& rows, bool hasHead, int tag);

// Drops a screen's hold on its rows and reply on a pool thread: freeing a thread of 100,000
// messages takes over 100 ms, which the main thread would spend frozen as the screen closes or
// takes a newer reply.
void releaseAway(QVariantList rows, QVariantMap reply = {});

// A button drawn by its background pictures, normal and pressed ("" for none).
ui::Button* imageButton(ui::View* into, const ui::Rect& frame, const QString& normal, const QString& touch = QString());

// The input bar of a live conversation at the foot of the view (the add button, the text input
// and "发送"), and under the foot, out of sight, the add panel with its choices. The input is a
// one-line field, or a text view whose bar grows with its text.
struct InputBar {
    struct Choice {
        QString title;
        QString picture, touch;  // the button's pictures, normal and pressed ("" for none)
        ui::Control::Action action;
    };
    QPointer<ui::View> bar;
    QPointer<ui::Button> add;
    QPointer<ui::TextField> content;   // the one-line input
    QPointer<ui::TextView> textView;   // the growing input
    QPointer<ui::ImageView> field;     // the input's background
    QPointer<ui::Button> send;
    QPointer<ui::View> panel;

    void build(ui::View* into, double bottom, ui::TextFieldDelegate* delegate, const QList<Choice>& choices);
    void build(ui::View* into, double bottom, ui::TextViewDelegate* delegate, const QList<Choice>& choices);
    // The table and the bar lifted by `lift` points above their rest (the add panel's height or
    // the keyboard's), the panel in sight or under the foot; 0.3 s, easing out.
    void place(ui::TableView* table, double bottom, double lift, bool panelInSight);
    // The bar's height from the text view's text: measured within 165 points and at most 40 high,
    // the bar that height + 30 and the input + 20; 50 and 40 for no text. Moves as place() does,
    // where the bar last went; whether the height changed.
    bool fitText(ui::TableView* table, double bottom);
    bool measureText();  // the bar's height from the text, not yet placed; whether it changed
    void resetHeight() { barHeight_ = 50; }  // the bar back to 50 points, whatever the text
    double barHeight() const { return barHeight_; }
    // Scrolls the table to its end; while the bar is moving, once it has arrived, so that the
    // table's final height counts.
    void scrollToEnd(ui::TableView* table);

private:
    void buildBar(ui::View* into, double bottom, const QList<Choice>& choices);
    struct Motion {
        int moving = 0;        // moves under way
        bool scrollAfter = false;
        QPointer<ui::TableView> table;
    };
    std::shared_ptr<Motion> motion_ = std::make_shared<Motion>();
    double barHeight_ = 50;
    double lift_ = 0;
    bool panelInSight_ = false;
};

// A picture over the area under the navigation bar, zoomable 1–3×, fetched without holding up
// the screen (the placeholder stays when nothing comes); one tap closes it.
class PictureViewer : public ui::ZoomScrollViewDelegate {
public:
    void show(ui::ViewController* screen, const QUrl& address);
    void close();
    bool isOpen() const { return !background.isNull(); }
    ui::View* viewForZoomingInScrollView(ui::ScrollView*) override { return image; }

    QPointer<ui::View> background;
    QPointer<ui::ZoomScrollView> scrollView;
    QPointer<ui::ImageView> image;
};

}  // namespace chat
