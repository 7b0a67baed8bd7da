/*
 * Lays out a modal box with a title, an optional scrolling message and a set of buttons, and
 * reports which button was tapped. show() sizes the view to the key window, builds the box, adds
 * the alert to a shared list and puts it over the window. A tap goes through clickButtonAtIndex,
 * which dismisses the alert first and then calls the delegate. The shared list is in order of
 * showing, so its last visible entry is the top alert.
 */
#include "AlertView.h"

#include "Button.h"
#include "Label.h"
#include "Recorder.h"
#include "ScrollView.h"
#include "Window.h"

#include <QPointer>

namespace ui {

namespace {
constexpr double kMargin = 20;  // the least room between the box and the window's edges

// Guarded pointers turn null if an alert is destroyed without being dismissed, so the list never
// holds a dangling address.
std::vector<QPointer<AlertView>>& shownAlerts()
{
    static std::vector<QPointer<AlertView>> v;
    return v;
}
}  // namespace

AlertView::AlertView(const QString& title, const QString& message, std::shared_ptr<AlertViewDelegate> delegate,
                     const QString& cancelButtonTitle, const QStringList& otherButtonTitles)
    : View(Rect(0, 0, 320, Window::screenHeight())), title_(title), message_(message), delegate_(std::move(delegate))
{
    // An empty cancel title adds no button, and the other buttons then start at index 0.
    if (!cancelButtonTitle.isEmpty()) {
        buttons_ << cancelButtonTitle;
        hasCancel_ = true;
    }
    buttons_ << otherButtonTitles;
    setBackgroundColor(QColor(0, 0, 0, 100));
}

AlertView::~AlertView() = default;

AlertView* AlertView::showSimple(const QString& title, const QString& message, const QString& button)
{
    auto* a = new AlertView(title, message, nullptr, button);
    a->show();
    return a;
}

// Places the parts from top to bottom, with y as the next free position, and sizes the box at the
// end when its height is known. It reads the alert's own width and height, so the frame must be
// set beforehand.
void AlertView::build()
{
    box_ = new View(Rect(), this);
    box_->setBackgroundColor(QColor(248, 248, 248));
    box_->setCornerRadius(7);
    const double w = 270;
    double y = 18;
    auto* t = new Label(Rect(16, y, w - 32, 22), box_);
    t->setText(title_);
    t->setFont(boldSystemFont(17));
    t->setTextAlignment(Qt::AlignHCenter);
    y += 24;
    // Counting at least one keeps a button row's height in the box even with no buttons. Two
    // buttons share one row of 44; three are stacked and take 132.
    const int n = std::max<int>(1, int(buttons_.size()));
    const bool sideBySide = n == 2;
    const double buttonsHeight = sideBySide ? 44 : 44 * n;
    if (!message_.isEmpty()) {
        const Size s = Label::textSize(message_, systemFont(14), w - 32);
        // However long the text, the box stays inside the window with its buttons on show; the
        // text scrolls instead.
        const double room = std::max(44.0, height() - 2 * kMargin - y - 6 - 12 - buttonsHeight);
        // With a height of 480 and one button, y is 42 and the room is 480 - 40 - 42 - 6 - 12 - 44
        // = 336. A longer message is cut to that height and scrolls; a shorter one gets its own
        // height and does not.
        const double shown = std::min(s.height() + 2, room);
        auto* scroll = new ScrollView(Rect(16, y, w - 32, shown), box_);
        scroll->setContentSize(Size(w - 32, s.height() + 2));
        scroll->setScrollEnabled(s.height() + 2 > shown);
        scroll->setBounces(false);
        messageScroll_ = scroll;
        auto* m = new Label(Rect(0, 0, w - 32, s.height() + 2));
        m->setText(message_);
        m->setFont(systemFont(14));
        m->setNumberOfLines(0);
        m->setTextAlignment(Qt::AlignHCenter);
        scroll->addSubview(m);
        y += shown + 4;
    }
    y += 12;
    auto* line = new View(Rect(0, y, w, 0.5), box_);
    line->setBackgroundColor(QColor(200, 200, 200));
    QPointer<AlertView> self(this);
    for (int i = 0; i < int(buttons_.size()); ++i) {
        Rect f = sideBySide ? Rect(i * w / 2, y, w / 2, 44) : Rect(0, y + 44 * i, w, 44);
        auto* b = new Button(f, box_);
        b->setTitle(buttons_[i]);
        b->setTitleColor(QColor(0, 122, 255));
        // Bold is used only for a lone button.
        b->setTitleFont(i == 0 && hasCancel_ && n > 1 ? systemFont(17) : (n == 1 ? boldSystemFont(17) : systemFont(17)));
        b->addTarget(ControlEvent::TouchUpInside, [self, i](Control*) {
            if (self)
                self->clickButtonAtIndex(i);
        });
        if (sideBySide && i == 1) {
            auto* sep = new View(Rect(w / 2, y, 0.5, 44), box_);
            sep->setBackgroundColor(QColor(200, 200, 200));
        }
    }
    const double h = y + buttonsHeight;
    box_->setFrame(Rect((width() - w) / 2, (height() - h) / 2, w, h));
    // Qt leaves children hidden when they are added to a parent that is already visible, so each
    // is shown explicitly.
    for (QWidget* c : box_->findChildren<QWidget*>())
        c->show();
    box_->show();
}

void AlertView::layoutSubviews()
{
    // Layout can run before build() has made the box.
    if (box_)
        box_->setFrame(Rect((width() - box_->width()) / 2, (height() - box_->height()) / 2, box_->width(), box_->height()));
}

void AlertView::show()
{
    if (shown_)
        return;
    shown_ = true;
    if (auto* r = Recorder::active())
        r->alerts.push_back(ShownAlert{title_, message_, buttons_, tag()});
    Window* w = Window::key();
    if (w)
        setFrame(w->bounds());
    build();
    shownAlerts().emplace_back(this);
    if (w)
        w->addOverlay(this);
}

void AlertView::dismissWithClickedButtonIndex(int, bool)
{
    shown_ = false;
    auto& v = shownAlerts();
    // Entries whose alert has already been destroyed are cleared out along with this one.
    v.erase(std::remove_if(v.begin(), v.end(), [this](const auto& p) { return !p || p == this; }), v.end());
    hide();
    // Deletion waits for the event loop because this call can come from a button inside the alert,
    // whose handler is still running. It also keeps the pointer passed to the delegate valid
    // during the call.
    deleteLater();
}

void AlertView::clickButtonAtIndex(int index)
{
    // An alert that is already dismissed ignores further taps, so the delegate hears at most one
    // answer for each showing.
    if (!shown_ || index < 0 || index >= int(buttons_.size()))
        return;
    // Dismissing first means the delegate no longer finds this alert among the visible ones and
    // can show another from its callback.
    dismissWithClickedButtonIndex(index, true);
    // The delegate may be the last owner of a closed screen; keep it for the call.
    auto delegate = delegate_;
    if (delegate)
        delegate->clickedButtonAtIndex(this, index);
    delegate_.reset();
}

std::vector<AlertView*> AlertView::visibleAlerts()
{
    std::vector<AlertView*> out;
    for (auto& p : shownAlerts())
        if (p && p->shown_)
            out.push_back(p);
    return out;
}

AlertView* AlertView::topAlert()
{
    auto v = visibleAlerts();
    return v.empty() ? nullptr : v.back();
}

}  // namespace ui
