/*
 * Builds a notice panel, shows it over the key window and later removes it. show() records the
 * notice, creates the overlay and fades it in; hide() waits if asked, fades out, then hides and
 * deletes the object, so a caller must not keep the pointer after that. The panel's height follows
 * from which of icon, title and details are present.
 */
#include "ProgressOverlay.h"

#include "Animation.h"
#include "ImageView.h"
#include "Label.h"
#include "Recorder.h"
#include "Window.h"

#include <QPointer>
#include <QTimer>

namespace ui {

ProgressOverlay::ProgressOverlay(const QString& title, const QString& details, const Image& icon, int style)
    : View(Rect(0, 0, 320, Window::screenHeight())), icon_(icon), style_(style)
{
    setUserInteractionEnabled(false);
    panel_ = new View(Rect(), this);
    panel_->setBackgroundColor(QColor(0, 0, 0, 204));
    panel_->setCornerRadius(10);
    iconView_ = new ImageView(Rect(), panel_);
    iconView_->setImage(icon);
    iconView_->setContentMode(ContentMode::ScaleAspectFit);
    title_ = new Label(Rect(), panel_);
    title_->setText(title);
    title_->setFont(boldSystemFont(16));
    title_->setTextColor(Qt::white);
    title_->setTextAlignment(Qt::AlignHCenter);
    details_ = new Label(Rect(), panel_);
    details_->setText(details);
    details_->setFont(boldSystemFont(12));
    details_->setTextColor(Qt::white);
    details_->setTextAlignment(Qt::AlignHCenter);
    details_->setNumberOfLines(0);
    // Has to run before the icon view is hidden below, or it would show an empty icon again.
    for (QWidget* w : panel_->findChildren<QWidget*>())
        w->show();
    iconView_->setHidden(icon.isNull());
    layoutSubviews();
}

ProgressOverlay* ProgressOverlay::show(const QString& title, const QString& details, const Image& icon, int iconStyle,
                                       bool animated)
{
    // A null icon is recorded as style -1, whatever style the caller passed, and the overlay
    // stores the same value.
    if (auto* r = Recorder::active())
        r->notices.push_back(ShownNotice{title, details, icon.isNull() ? -1 : iconStyle});
    auto* o = new ProgressOverlay(title, details, icon, icon.isNull() ? -1 : iconStyle);
    if (Window* w = Window::key()) {
        o->setFrame(w->bounds());
        w->addOverlay(o);
    }
    if (animated) {
        // Starts from transparent so that the block has a change from 0 to 1 to animate.
        o->setAlpha(0);
        animate(0.3, [o] { o->setAlpha(1); });
    }
    return o;
}

void ProgressOverlay::hide(bool animated, double afterDelay)
{
    // The overlay may be deleted during the delay or the fade; the pointer then turns null and the
    // callbacks do nothing.
    QPointer<ProgressOverlay> self(this);
    auto go = [self, animated] {
        if (!self)
            return;
        if (!animated) {
            self->View::setHidden(true);
            self->deleteLater();
            return;
        }
        animate(0.3, [self] { self->setAlpha(0); }, [self](bool) {
            if (self) {
                self->View::setHidden(true);
                self->deleteLater();
            }
        });
    };
    if (afterDelay <= 0) {
        go();
        return;
    }
    // The delay is the time the notice is seen, so it starts once the window shows.
    auto start = [self, afterDelay, go] {
        // A delay of 1.5 becomes 1500 ms. With the overlay as context object, Qt drops the call if
        // the overlay is destroyed first.
        if (self)
            QTimer::singleShot(static_cast<int>(afterDelay * 1000), Qt::PreciseTimer, self, go);
    };
    if (auto* w = qobject_cast<Window*>(parentWidget()))
        w->whenVisible(this, start);
    else
        start();
}

QString ProgressOverlay::title() const { return title_->text(); }
QString ProgressOverlay::details() const { return details_->text(); }

std::vector<ProgressOverlay*> ProgressOverlay::onScreen()
{
    std::vector<ProgressOverlay*> out;
    if (Window* w = Window::key())
        for (auto* o : w->findChildren<ProgressOverlay*>(QString(), Qt::FindDirectChildrenOnly))
            if (!o->isHidden())
                out.push_back(o);
    return out;
}

void ProgressOverlay::layoutSubviews()
{
    const double pw = 180;
    double y = 16;
    if (!icon_.isNull()) {
        iconView_->setFrame(Rect((pw - 37) / 2, y, 37, 37));
        y += 45;
    }
    if (!title_->text().isEmpty()) {
        title_->setFrame(Rect(10, y, pw - 20, 22));
        y += 24;
    }
    if (!details_->text().isEmpty()) {
        // A server's long text is cut at the window's edge rather than pushing the panel past it.
        const double room = std::max(20.0, height() - 40 - y - 12);
        // In a 480-point overlay with icon and title, y is 85 and room is 343. Text that fills it
        // gives a panel of 442, which leaves 19 points above and below.
        const double h = std::min(Label::textSize(details_->text(), details_->font(), pw - 20).height() + 2, room);
        details_->setFrame(Rect(10, y, pw - 20, h));
        y += h + 2;
    }
    // A title alone would need 16 + 24 + 12 = 52 points, so the minimum of 60 applies.
    const double ph = std::max(y + 12, 60.0);
    panel_->setFrame(Rect((width() - pw) / 2, (height() - ph) / 2, pw, ph));
}

}  // namespace ui
