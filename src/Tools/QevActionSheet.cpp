/*
 * Slides a list of choices up over a dimmed window and reports the one tapped. The constructor
 * only places the title and parks the sheet below the screen; show() then builds the dimming view,
 * the rows and the cancel button, and animates them in. Button taps arrive in selectIndex(), which
 * reports a choice and then calls SingleTap(), the same way out that a tap on the dimming view
 * takes. The shown_ and dismissing_ flags let each half run once per sheet. Handlers may destroy
 * the sheet, so a QPointer is checked after they have run.
 */
#include "QevActionSheet.h"

#include "GeneralClass.h"

#include "ui/Animation.h"
#include "ui/Window.h"

#include <QPointer>

namespace {

constexpr double kRow = 45;
constexpr int kMaxRows = 7;

// Without a key window the sheet is still laid out, on a screen 320 wide.
ui::Size screenSize()
{
    if (ui::Window* w = ui::Window::key())
        return ui::Size(w->width(), w->height());
    return ui::Size(320, ui::Window::screenHeight());
}

QColor separatorColor() { return ui::rgb(190, 198, 202); }

}  // namespace

// The 90 is the title (45) plus the cancel button (45). Three choices give 3 * 45 + 90 = 225; from
// seven on the height stays at 7 * 45 + 90 = 405.
double QevActionSheet::sheetHeight(int choices) { return choices <= kMaxRows ? kRow * choices + 90 : 405; }

// Stops at 7 * 45 = 315, the same limit as in sheetHeight(); change the two together with kRow and
// kMaxRows, or the list and the cancel button no longer meet.
double QevActionSheet::listHeight(int choices) { return choices <= kMaxRows ? kRow * choices : 315; }

QevActionSheet::QevActionSheet(const QString& title, const QString& cancelButtonTitle,
                               const QStringList& otherButtonTitles)
    : ui::View(), TitleArray(otherButtonTitles), TitleName(cancelButtonTitle)
{
    const ui::Size screen = screenSize();
    const double W = screen.width(), H = screen.height();
    setBackgroundColor(Qt::white);
    // The top edge lies at the screen's bottom edge, so the sheet is out of sight until show()
    // moves it up.
    setFrame(ui::Rect(10, H, W - 20, sheetHeight(int(TitleArray.size()))));
    title_ = new ui::Label(ui::Rect(0, 0, W - 20, 45), this);
    // Trailing blanks show nothing but would take the room the title needs and end it in "…"
    // (the hospital's map name carries twelve).
    QString shown = title;
    while (!shown.isEmpty() && shown.back().isSpace())
        shown.chop(1);
    title_->setText(shown);
    title_->setTextColor(ui::rgb(140, 140, 140));
    title_->setFont(ui::boldSystemFont(25));
    title_->setTextAlignment(Qt::AlignHCenter);
}

QevActionSheet::~QevActionSheet()
{
    // The dimming view is not created as a child of the sheet, so a sheet destroyed before it was
    // dismissed has to take it along. The QPointer is null if the view has already gone.
    if (View)
        View->deleteLater();
}

void QevActionSheet::show(std::function<void(qint64)> choice, std::function<void()> cancel)
{
    // On a sheet already shown this only swaps the handlers, because show() then returns at once.
    SheetBlock = std::move(choice);
    SheetCancel = std::move(cancel);
    show();
}

void QevActionSheet::show()
{
    // A second run would build another dimming view and another set of buttons over the first.
    if (shown_)
        return;
    shown_ = true;
    const ui::Size screen = screenSize();
    const double W = screen.width(), H = screen.height();
    const int n = int(TitleArray.size());
    const double S = sheetHeight(n);
    QPointer<QevActionSheet> self(this);

    View = new ui::View(ui::Rect(0, 0, W, H));
    View->setBackgroundColor(QColor(0, 0, 0, 51));
    View->setAlpha(0);
    View->addTapHandler([self] {
        if (self)
            self->SingleTap();
    });
    // The dimming view is added before the sheet, which belongs on top of it.
    if (ui::Window* w = ui::Window::key()) {
        w->addOverlay(View);
        w->addOverlay(this);
    }

    setCornerRadius(10);
    setMasksToBounds(true);
    setBorder(1, Qt::white);

    list_ = new ui::ScrollView(ui::Rect(0, 45, W - 10, listHeight(n)), this);
    // Counts 45 a row although the rows step by 44: eight choices give 360 of content, while the
    // last row ends at 7 * 44 + 45 = 353.
    list_->setContentSize(ui::Size(W - 10, kRow * n));
    list_->setShowsHorizontalScrollIndicator(false);
    auto* top = new ui::View(ui::Rect(0, 45, W - 10, 1), this);
    top->setBackgroundColor(separatorColor());

    const ui::Image white = GeneralClass::CreateImageWithColor(Qt::white);
    auto makeButton = [&](const ui::Rect& frame, int tag, const QString& text, const QColor& color, QWidget* parent) {
        auto* b = new ui::Button(frame, parent);
        // The tag is what selectIndex() goes by: a choice carries its index in TitleArray.
        b->setTag(tag);
        b->setTitleFont(ui::boldSystemFont(20));
        b->setTitle(text);
        b->setTitleColor(color);
        b->setTitleColor(color, ui::ControlState::Highlighted);
        b->setBackgroundImage(white);
        b->setBackgroundImage(white, ui::ControlState::Highlighted);
        b->addTarget(ui::ControlEvent::TouchUpInside, [self](ui::Control* sender) {
            if (self)
                self->selectIndex(sender);
        });
        return b;
    };
    for (int i = 0; i < n; ++i) {
        // Rows are 44 apart and 45 high: each overlaps the one above by a point.
        list_->addSubview(makeButton(ui::Rect(0, 44.0 * i, W - 10, kRow), i, TitleArray.at(i), ui::rgb(0, 122, 255), nullptr));
        auto* line = list_->add<ui::View>(ui::Rect(0, 44.0 * i, W - 10, 1));
        // The first line is white because the grey line under the title already lies at that
        // height.
        line->setBackgroundColor(i == 0 ? QColor(Qt::white) : separatorColor());
    }
    // One point above the cancel button: with three choices the sheet is 225 high, the line lies
    // at 179 and the button fills 180 to 225.
    auto* foot = new ui::View(ui::Rect(0, S - 46, W - 10, 1), this);
    foot->setBackgroundColor(separatorColor());
    // Tagged n, one past the last choice, which is how selectIndex() tells it from a choice.
    cancel_ = makeButton(ui::Rect(0, S - 45, W - 10, kRow), n, TitleName, Qt::red, this);
    // Qt leaves children hidden when they are added to a widget that is already visible, so they
    // are shown explicitly.
    for (QWidget* c : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        c->show();

    ui::animate(
        0.5,
        [&] {
            View->setAlpha(1);
            setFrame(ui::Rect(10, H - S, W - 20, S));
        },
        nullptr, ui::AnimationCurve::EaseOut);
}

void QevActionSheet::selectIndex(ui::Control* sender)
{
    if (!sender || dismissing_)
        return;
    const qint64 tag = sender->tag();
    // The cancel button skips the report and goes straight to the dismissal.
    if (tag != TitleArray.size()) {
        QPointer<QevActionSheet> self(this);
        // The delegate goes first, and SheetBlock is heard only without one. The local copy keeps
        // the delegate alive during the call, even if it is replaced meanwhile.
        if (auto d = delegate_)
            d->clickedButtonAtIndex(this, tag);
        else if (SheetBlock)
            SheetBlock(tag);
        if (!self)
            return;
    }
    SingleTap();
}

void QevActionSheet::SingleTap()
{
    // Taps during the slide-out end here, so the cancel handler runs once.
    if (dismissing_)
        return;
    dismissing_ = true;
    QPointer<QevActionSheet> self(this);
    if (!delegate_ && SheetCancel) {
        // A copy, because the handler may destroy the sheet and SheetCancel with it.
        auto cancel = SheetCancel;
        cancel();
        if (!self)
            return;
    }
    const ui::Size screen = screenSize();
    const double S = height();
    QPointer<ui::View> dim(View);
    ui::animate(
        0.4,
        [&] {
            setFrame(ui::Rect(0, screen.height(), screen.width(), S));
            if (dim)
                dim->setAlpha(0);
        },
        [self, dim](bool) {
            // The dimming view goes too: left on the window it would catch every later tap.
            if (dim)
                dim->deleteLater();
            // The delegate is let go only after the slide-out, and deleteLater() puts the deletion
            // off until control is back in the event loop.
            if (self) {
                self->delegate_.reset();
                self->removeFromSuperview();
                self->deleteLater();
            }
        },
        ui::AnimationCurve::EaseIn);
}
