/*
 * Wraps a text field in a coloured bar and turns its events into search bar callbacks. Edits
 * arrive through the line edit's textChanged signal and go to the delegate unless setText() made
 * them; the return key arrives as a newline through shouldChangeCharactersInRange(). The bar is
 * the field's delegate, so it has to detach itself before it goes away.
 */
#include "SearchBar.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace ui {

namespace {
constexpr double kFieldInsetX = 8;
constexpr double kFieldHeight = 28;
constexpr double kMagnifierWidth = 26;

// The field inside the bar: white, rounded, with room for the magnifier on the left.
class SearchField : public TextField {
public:
    explicit SearchField(QWidget* parent) : TextField(Rect(), parent)
    {
        setBackgroundColor(Qt::white);
        setCornerRadius(5);
        setMasksToBounds(true);
        setFont(systemFont(14));
    }
    Rect textRectForBounds(const Rect& b) const override
    {
        // In a field 304 points wide the text starts at 26 and gets 304 - 26 - 4 = 274 points; a
        // very narrow field gets 0, not a negative width.
        return Rect(kMagnifierWidth, 0, std::max(0.0, b.width() - kMagnifierWidth - 4), b.height());
    }

protected:
    void draw(QPainter& p) override
    {
        TextField::draw(p);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(142, 142, 147), 1.5));
        p.setBrush(Qt::NoBrush);
        const double cy = height() / 2;
        // The circle and its handle span about 7.5 to 19 points, inside the 26 that the text
        // leaves free.
        p.drawEllipse(QPointF(12, cy - 1.5), 4.5, 4.5);
        p.drawLine(QPointF(15.3, cy + 1.8), QPointF(19, cy + 5.5));
    }
};
}  // namespace

SearchBar::SearchBar(const Rect& frame, QWidget* parent) : View(frame, parent), field_(new SearchField(this))
{
    field_->setDelegate(this);
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setClearButtonMode(true);
    QObject::connect(field_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& t) { textChanged(t); });
    setBackgroundColor(barTint_);
    setTintColor(tint_);
    // Places the field for the initial frame; the null event means there is nothing to pass on to
    // View.
    resizeEvent(nullptr);
}

// The field is a child widget, so Qt deletes it in the base destructor, when the SearchBar part is
// already gone. Without this it would still point to a destroyed delegate.
SearchBar::~SearchBar() { field_->setDelegate(nullptr); }

QString SearchBar::text() const { return field_->text(); }

void SearchBar::setText(const QString& t)
{
    // The line edit emits its signal while setText() is still running, so the flag needs to be set
    // only around the call.
    programmatic_ = true;
    field_->setText(t);
    programmatic_ = false;
}

QString SearchBar::placeholder() const { return field_->placeholder(); }
void SearchBar::setPlaceholder(const QString& p) { field_->setPlaceholder(p); }

void SearchBar::setBarTintColor(const QColor& c)
{
    barTint_ = c;
    setBackgroundColor(c);
}

void SearchBar::setTintColor(const QColor& c)
{
    tint_ = c;
    // The tint colours the caret and the selection, as on the phone.
    QPalette pal = field_->lineEdit()->palette();
    pal.setColor(QPalette::Highlight, c);
    field_->lineEdit()->setPalette(pal);
}

void SearchBar::deleteBackward(int count)
{
    // Takes the focus first, as typing would, even when count is 0.
    if (!field_->isFirstResponder())
        field_->becomeFirstResponder();
    QLineEdit* edit = field_->lineEdit();
    // Counts key presses, not characters: a selection goes with a single press. On "abc" a count
    // of 10 sends three presses from the end of the text and then stops.
    for (int i = 0; i < count && !edit->text().isEmpty(); ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &press);
    }
}

void SearchBar::clear()
{
    if (!field_->text().isEmpty())
        field_->lineEdit()->clear();  // what the clear button does; the delegate hears the change
}

bool SearchBar::shouldChangeCharactersInRange(TextField*, TextRange, const QString& string)
{
    if (string == QLatin1String("\n")) {
        if (delegate_)
            delegate_->searchBarSearchButtonClicked(this);
        // Refusing the change keeps the newline out of the text, whether or not there is a
        // delegate.
        return false;
    }
    return true;
}

void SearchBar::textFieldDidBeginEditing(TextField*)
{
    if (delegate_)
        delegate_->searchBarTextDidBeginEditing(this);
}

void SearchBar::textChanged(const QString& t)
{
    // Typing, backspace and clear() leave the flag unset, so the delegate hears of them.
    if (!programmatic_ && delegate_)
        delegate_->textDidChange(this, t);
}

void SearchBar::hideEvent(QHideEvent* e)
{
    // Off screen the field gives up the keyboard, as on the phone; otherwise the desktop would
    // hand the focus on to some field of the next screen.
    if (field_->lineEdit()->hasFocus())
        field_->lineEdit()->clearFocus();
    field_->resignFirstResponder();
    View::hideEvent(e);
}

void SearchBar::resizeEvent(QResizeEvent* e)
{
    if (e)
        View::resizeEvent(e);
    // A bar of 320 by 44 gives a field at (8, 8) of 304 by 28. The height is fixed, so a taller
    // bar only adds space above and below.
    field_->setFrame(Rect(kFieldInsetX, (height() - kFieldHeight) / 2, std::max(0.0, width() - 2 * kFieldInsetX), kFieldHeight));
}

}  // namespace ui
