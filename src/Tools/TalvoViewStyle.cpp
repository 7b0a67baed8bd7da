/*
 * Gives screens their common look, back button and page analytics, plus small factories for labels
 * and pictures. The view callbacks call the base class first, so an override in a screen should
 * call these in turn to keep the shared behaviour.
 */
#include "TalvoViewStyle.h"

#include "GeneralClass.h"

#include "analytics/Analytics.h"
#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

void TalvoViewStyle::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    auto* back = new ui::Button(ui::Rect(0, 0, 25, 25));
    const ui::Image arrow = ui::Image::named(QStringLiteral("root_back.png"));
    back->setImage(arrow, ui::ControlState::Normal);
    back->setImage(arrow, ui::ControlState::Highlighted);
    back->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &TalvoViewStyle::backAction));
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
    view()->setBackgroundColor(ui::rgb(239, 239, 239));
    // A screen shown outside a navigation controller has no bar to style.
    if (auto* nav = navigationController())
        nav->navigationBar()->setTitleTextAttributes(Qt::white, ui::systemFont(20));
}

void TalvoViewStyle::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Opens the page record that viewWillDisappear() closes under the same className().
    analytics::beginLogPageView(className());
    analytics::event(className());
}

void TalvoViewStyle::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    analytics::endLogPageView(className());
}

void TalvoViewStyle::backAction()
{
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

bool TalvoViewStyle::shouldChangeCharactersInRange(ui::TextField* textField, ui::TextRange, const QString& string)
{
    // Return arrives as a newline: it ends editing, and false keeps the character out of the text.
    if (string == QLatin1String("\n")) {
        textField->resignFirstResponder();
        return false;
    }
    return true;
}

ui::Image TalvoViewStyle::scaleImage()
{
    return ui::Image::named(QStringLiteral("center_login_button.png")).stretchable(30, 50, 35, 50);
}

ui::Image TalvoViewStyle::CreateImageWithColor(const QColor& color) { return GeneralClass::CreateImageWithColor(color); }

ui::Label* TalvoViewStyle::CreateLabelWithFrame(const ui::Rect& frame, const QString& text, const QColor& textColor,
                                                const std::optional<QFont>& textFont, const QColor& backgroundColor)
{
    auto* label = new ui::Label(frame);
    label->setText(text);
    // An invalid QColor, the default argument, means "not given" and leaves the label's own
    // colour.
    if (textColor.isValid())
        label->setTextColor(textColor);
    if (textFont)
        label->setFont(*textFont);
    label->setBackgroundColor(backgroundColor.isValid() ? backgroundColor : QColor(Qt::transparent));
    // Zero lifts the line limit, so long text wraps; callers wanting one line set it afterwards.
    label->setNumberOfLines(0);
    return label;
}

ui::ImageView* TalvoViewStyle::CreateImageViewWithImage(const ui::Image& image, double beginXpoint, double beginYpoint)
{
    // Shown at half the image's size: a 100 x 60 image gets a 50 x 30 view.
    auto* view = new ui::ImageView(ui::Rect(beginXpoint, beginYpoint, image.size().width() / 2, image.size().height() / 2));
    view->setImage(image);
    return view;
}

QString TalvoViewStyle::Returnstring(const QVariant& value)
{
    // Missing values and the literal text "(null)" both come back as a null string, so callers
    // need only test for empty.
    if (!value.isValid() || value.isNull())
        return QString();
    const QString s = value.toString();
    if (s.isEmpty() || s == QLatin1String("(null)"))
        return QString();
    return s;
}
