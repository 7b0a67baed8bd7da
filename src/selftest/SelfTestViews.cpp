/*
 * Builds the widgets the self-test screens have in common, shows their alerts and results, and
 * scrolls input forms while a field is edited. The factory functions add a new widget to the given
 * parent, style it and return it, leaving the caller to set targets or further properties.
 * FormScreen keeps the scroll view made by makeScrollView and moves it from its text field
 * callbacks, so makeScrollView has to run before a field can be edited.
 */
#include "SelfTestViews.h"

#include "HealthDetailViewController.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/AlertView.h"
#include "ui/NavigationController.h"

namespace selftest {

ui::Button* blueButton(ui::View* parent, const ui::Rect& frame, const QString& title, ui::ControlState alsoState)
{
    auto* b = parent->add<ui::Button>(frame);
    b->setTitle(title);
    b->setTitleColor(Qt::white);
    b->setTitleFont(ui::boldSystemFont(20));
    const ui::Image fill = TalvoViewStyle::CreateImageWithColor(themeBlue());
    b->setBackgroundImage(fill, ui::ControlState::Normal);
    // Gives a second state the same fill as the normal one. Callers that need no second state pass
    // Normal, which merely sets the same image again.
    b->setBackgroundImage(fill, alsoState);
    return b;
}

ui::Label* heading(ui::View* parent, const ui::Rect& frame, const QString& text, bool centred)
{
    auto* l = parent->add<ui::Label>(frame);
    l->setText(text);
    l->setFont(ui::boldSystemFont(18));
    l->setTextColor(themeBlue());
    l->setBackgroundColor(Qt::transparent);
    if (centred)
        l->setTextAlignment(Qt::AlignHCenter);
    return l;
}

QevTextField* numberField(ui::View* parent, const ui::Rect& frame, const QString& placeholder, int tag,
                          ui::TextFieldDelegate* delegate)
{
    auto* f = parent->add<QevTextField>(frame);
    f->setPlaceholder(placeholder);
    f->setFont(ui::systemFont(16));
    f->setBackgroundColor(Qt::white);
    f->setDelegate(delegate);
    f->setTag(tag);
    // This keyboard offers punctuation as well as digits, so the text may be more than a plain
    // number; readFloat and the range checks in the calculators handle that.
    f->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    f->setReturnKeyType(ui::ReturnKeyType::Done);
    return f;
}

// Shows its choice through the selected state alone, so the caller has to call setSelected and, in
// a group, deselect the others.
ui::Button* choiceButton(ui::View* parent, const ui::Rect& frame)
{
    auto* b = parent->add<ui::Button>(frame);
    b->setBackgroundImage(ui::Image::named(QStringLiteral("everyday_button1.png")), ui::ControlState::Normal);
    b->setBackgroundImage(ui::Image::named(QStringLiteral("everyday_button2.png")), ui::ControlState::Selected);
    return b;
}

ui::Label* plainLabel(ui::View* parent, const ui::Rect& frame, const QString& text, const QFont& font)
{
    auto* l = parent->add<ui::Label>(frame);
    l->setText(text);
    l->setFont(font);
    l->setBackgroundColor(Qt::transparent);
    return l;
}

void inputAlert(const QString& message)
{
    ui::AlertView::showSimple(QStringLiteral("提示"), message, QStringLiteral("确定"));
}

// Opens a result page on the navigation stack of the calling screen. Without a navigation
// controller nothing is pushed, and this function's hold on the page ends on return.
void showResult(ui::ViewController* from, const QString& title, const QString& text)
{
    auto page = std::make_shared<HealthDetailViewController>();
    // Text and title are set before the push so that the page has its content by the time it
    // appears.
    page->setDetailString(text);
    page->setTitle(title);
    if (auto* nav = from->navigationController())
        nav->pushViewController(page, true);
}

ui::ScrollView* FormScreen::makeScrollView(double contentHeight)
{
    ScrollView = view()->add<ui::ScrollView>(visibleBounds());
    ScrollView->setContentSize(ui::Size(320, contentHeight));
    return ScrollView;
}

void FormScreen::textFieldDidBeginEditing(ui::TextField* textField)
{
    // offsetForField decides how far to scroll for the field being edited; the end of editing
    // scrolls back to the top.
    ScrollView->setContentOffset(offsetForField(textField), true);
}

void FormScreen::textFieldDidEndEditing(ui::TextField*) { ScrollView->setContentOffset(ui::Point(0, 0), true); }

// Provides an emptied white row with a thin border for the caller to fill. It first asks the table
// for a reusable cell with this id and creates one only when there is none.
ui::TableViewCell* whiteRowCell(ui::TableView* table, const QString& id)
{
    auto* cell = table->dequeueReusableCellWithIdentifier(id);
    if (!cell)
        cell = new ui::TableViewCell(ui::CellStyle::Default, id);
    // A reused cell still carries the subviews of the row it showed before, which would otherwise
    // appear together with the new ones.
    cell->contentView()->removeSubviewsLater();
    cell->setBackgroundColor(Qt::white);
    cell->setBorder(0.5, ui::rgb(235, 239, 240));
    return cell;
}

}  // namespace selftest
