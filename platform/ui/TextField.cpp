#include "TextField.h"

#include "InputHooks.h"
#include "Window.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

namespace ui {

class LineEdit : public InputHooks<QLineEdit, TextField> {
public:
    LineEdit(TextField* owner) : InputHooks(owner)
    {
        setFrame(false);
        setAttribute(Qt::WA_MacShowFocusRect, false);
        setStyleSheet(QStringLiteral("background: transparent;"));
    }

protected:
    TextRange selectionRange() const override
    {
        if (hasSelectedText())
            return TextRange{selectionStart(), static_cast<int>(selectedText().length())};
        return TextRange{cursorPosition(), 0};
    }
    int textLength() const override { return static_cast<int>(text().length()); }
    QString pastedText() const override
    {
        // As a one-line input takes it in: the clipboard's text without line breaks.
        QLineEdit tmp;
        tmp.paste();
        return tmp.text();
    }
    bool pressReturn() override
    {
        owner_->pressReturn();
        return true;
    }
};

TextField::TextField(const Rect& frame, QWidget* parent) : View(frame, parent), edit_(new LineEdit(this))
{
    edit_->setFont(systemFont(17));
    edit_->setGeometry(textRectForBounds(bounds()).toRect());
}

TextField::~TextField() = default;

QString TextField::text() const { return edit_->text(); }
void TextField::setText(const QString& t)
{
    edit_->setText(t);
    if (!editing_)
        edit_->home(false);  // a field not being edited shows the start of a long text, as on the phone
}
QString TextField::placeholder() const { return edit_->placeholderText(); }
void TextField::setPlaceholder(const QString& p) { edit_->setPlaceholderText(p); }
void TextField::setFont(const QFont& f) { edit_->setFont(f); }
QFont TextField::font() const { return edit_->font(); }

void TextField::setTextColor(const QColor& c)
{
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Text, c);
    edit_->setPalette(pal);
}

void TextField::setTextAlignment(Qt::Alignment a) { edit_->setAlignment(a | Qt::AlignVCenter); }

void TextField::setSecureTextEntry(bool on) { edit_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }
bool TextField::isSecureTextEntry() const { return edit_->echoMode() == QLineEdit::Password; }

void TextField::setBorderStyle(BorderStyle b)
{
    border_ = b;
    update();
}

// A field that can't be typed into still shows its text as text, as on the phone; only its
// placeholder stays grey.
void TextField::setEnabled(bool on)
{
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Disabled, QPalette::Text, pal.color(QPalette::Active, QPalette::Text));
    edit_->setPalette(pal);
    edit_->setEnabled(on);
}
bool TextField::isEnabled() const { return edit_->isEnabled(); }
void TextField::setClearButtonMode(bool whileEditing) { edit_->setClearButtonEnabled(whileEditing); }

void TextField::setInputAccessoryView(View* v) { accessory_ = v; }

bool TextField::becomeFirstResponder()
{
    if (delegate_ && !delegate_->textFieldShouldBeginEditing(this))
        return false;
    edit_->setFocus(Qt::OtherFocusReason);
    if (!edit_->hasFocus())
        editingBegan();  // no active window (offscreen tests): keep the phone's order of events
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!editing_)
        return true;
    if (delegate_ && !delegate_->textFieldShouldEndEditing(this))
        return false;
    if (edit_->hasFocus())
        edit_->clearFocus();
    editingEnded();
    return true;
}

bool TextField::isFirstResponder() const { return editing_; }

bool TextField::offerChange(TextRange range, const QString& replacement)
{
    return !delegate_ || delegate_->shouldChangeCharactersInRange(this, range, replacement);
}

void TextField::editingBegan()
{
    if (editing_)
        return;
    editing_ = true;
    // Typing goes on at the end; a tap that began the editing places the cursor after this.
    edit_->end(false);
    if (auto* w = Window::key(); w && accessory_)
        w->showInputAccessory(accessory_, this);
    if (delegate_)
        delegate_->textFieldDidBeginEditing(this);
}

void TextField::editingEnded()
{
    if (!editing_)
        return;
    editing_ = false;
    edit_->home(false);
    if (auto* w = Window::key(); w && accessory_)
        w->hideInputAccessory(accessory_);
    QPointer<TextField> self(this);
    if (delegate_)
        delegate_->textFieldDidEndEditing(this);
}

void TextField::typeText(const QString& s)
{
    if (!isEnabled())
        return;
    if (!editing_)
        becomeFirstResponder();
    QPointer<TextField> self(this);
    for (const QChar c : s) {
        if (!self)
            return;
        if (c == QLatin1Char('\n')) {
            pressReturn();
            continue;
        }
        const int pos = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
        const int len = edit_->hasSelectedText() ? int(edit_->selectedText().length()) : 0;
        if (offerChange(TextRange{pos, len}, QString(c)))
            edit_->insert(QString(c));
    }
}

void TextField::pressReturn()
{
    QPointer<TextField> self(this);
    const TextRange r{static_cast<int>(edit_->text().length()), 0};
    offerChange(r, QStringLiteral("\n"));  // a one-line field never takes the line break
    if (self && delegate_)
        delegate_->textFieldShouldReturn(this);
}

Rect TextField::textRectForBounds(const Rect& b) const { return b; }

void TextField::resizeEvent(QResizeEvent* e)
{
    View::resizeEvent(e);
    edit_->setGeometry(textRectForBounds(bounds()).toRect());
}

void TextField::draw(QPainter& p)
{
    if (border_ == BorderStyle::RoundedRect || border_ == BorderStyle::Bezel) {
        p.setPen(QColor(200, 200, 200));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    } else if (border_ == BorderStyle::Line) {
        p.setPen(QColor(120, 120, 120));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

}  // namespace ui
