#include "TextView.h"

#include "InputHooks.h"
#include "Window.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

namespace ui {

class PlainEdit : public InputHooks<QPlainTextEdit, TextView> {
public:
    explicit PlainEdit(TextView* owner) : InputHooks(owner)
    {
        setFrameShape(QFrame::NoFrame);
        setStyleSheet(QStringLiteral("background: transparent;"));
        // A phone's text view scrolls without a bar of arrows at its side.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    TextRange selectionRange() const override
    {
        const QTextCursor c = textCursor();
        return TextRange{c.selectionStart(), c.selectionEnd() - c.selectionStart()};
    }

protected:
    int textLength() const override { return document()->characterCount() - 1; }
    QString pastedText() const override { return QGuiApplication::clipboard()->text(); }
};

TextView::TextView(const Rect& frame, QWidget* parent) : View(frame, parent), edit_(new PlainEdit(this))
{
    setBackgroundColor(Qt::white);
    edit_->setFont(systemFont(12));
    edit_->setGeometry(rect());
    QObject::connect(edit_, &QPlainTextEdit::textChanged, this, [this] { changed(); });
}

QString TextView::text() const { return edit_->toPlainText(); }

void TextView::setText(const QString& t)
{
    programmatic_ = true;
    edit_->setPlainText(t);
    // The caret goes after the text, as on the phone, not back to its start.
    edit_->moveCursor(QTextCursor::End);
    programmatic_ = false;
}

void TextView::setFont(const QFont& f) { edit_->setFont(f); }
QFont TextView::font() const { return edit_->font(); }

void TextView::setTextColor(const QColor& c)
{
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Text, c);
    edit_->setPalette(pal);
}

void TextView::setEditable(bool on) { edit_->setReadOnly(!on); }
bool TextView::isEditable() const { return !edit_->isReadOnly(); }

bool TextView::becomeFirstResponder()
{
    if (delegate_ && !delegate_->textViewShouldBeginEditing(this))
        return false;
    edit_->setFocus(Qt::OtherFocusReason);
    if (!edit_->hasFocus())
        editingBegan();
    return true;
}

bool TextView::resignFirstResponder()
{
    if (edit_->hasFocus())
        edit_->clearFocus();
    editingEnded();
    return true;
}

bool TextView::offerChange(TextRange r, const QString& s)
{
    return !delegate_ || delegate_->shouldChangeTextInRange(this, r, s);
}

void TextView::changed()
{
    if (!programmatic_ && delegate_)
        delegate_->textViewDidChange(this);
}

void TextView::editingBegan()
{
    if (editing_)
        return;
    editing_ = true;
    if (auto* w = Window::key(); w && accessory_)
        w->showInputAccessory(accessory_, this);
    if (delegate_)
        delegate_->textViewDidBeginEditing(this);
}

void TextView::editingEnded()
{
    if (!editing_)
        return;
    editing_ = false;
    if (auto* w = Window::key(); w && accessory_)
        w->hideInputAccessory(accessory_);
    if (delegate_)
        delegate_->textViewDidEndEditing(this);
}

void TextView::typeText(const QString& s)
{
    if (!isEditable())
        return;
    if (!editing_)
        becomeFirstResponder();
    QPointer<TextView> self(this);
    for (const QChar c : s) {
        if (!self)
            return;
        auto* pe = static_cast<PlainEdit*>(edit_);
        if (offerChange(pe->selectionRange(), QString(c)))
            edit_->insertPlainText(QString(c));
    }
}

void TextView::resizeEvent(QResizeEvent* e)
{
    View::resizeEvent(e);
    edit_->setGeometry(rect());
}

}  // namespace ui
