#pragma once

// The pieces the thread screens draw alike: the measured text of a bubble, the speaker's icon,
// the stretched bubble and the full-screen picture viewer.

#include "VoiceRoad.h"

#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/ViewController.h"
#include "ui/ZoomScrollView.h"

#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QVariantMap>

namespace consult {

// A text in 16-point type wrapped at 220 points (at any character); the width at most 220.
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

}  // namespace consult
