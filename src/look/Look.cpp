/*
 * Builds the shared views and measures of the app's look. The text measure and the read-only text
 * view belong together: both lay text out without a document margin, so a height from textHeight
 * fits the view.
 */
#include "Look.h"

#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace look {

double contentHeight()
{
    return ui::Window::screenHeight() - ui::NavigationBar::kStatusHeight - ui::NavigationBar::kBarHeight;
}

ui::Button* backHomeButton(double size, std::function<void()> action)
{
    auto* button = new ui::Button(ui::Rect(0, 0, size, size));
    button->setImage(ui::Image::named(QStringLiteral("back_home.png")), ui::ControlState::Normal);
    button->setImage(ui::Image::named(QStringLiteral("back_home_touch.png")), ui::ControlState::Highlighted);
    button->addTarget(ui::ControlEvent::TouchUpInside, [action = std::move(action)](ui::Control*) {
        // An empty action is allowed; the button then does nothing.
        if (action)
            action();
    });
    return button;
}

double textHeight(const QString& text, const QFont& font, double width, double limit)
{
    // Laid out the way the text views lay it out, so a measured view never clips its text.
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setTextWidth(width);
    doc.setPlainText(text);
    // Rounded up, so a fraction never cuts the last line: 40.2 becomes 41, and with a limit of 30
    // the result is 30. A limit of 0 or less means none.
    const double h = std::ceil(doc.size().height());
    return limit > 0 ? std::min(h, limit) : h;
}

ui::TextView* readOnlyTextView(const ui::Rect& frame, const QString& text, const QFont& font)
{
    auto* view = new ui::TextView(frame);
    view->setBackgroundColor(Qt::transparent);
    view->setFont(font);
    view->setEditable(false);
    QPlainTextEdit* edit = view->editor();
    edit->document()->setDocumentMargin(0);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse events pass through the editor to what lies beneath, which lets a drag scroll the
    // page.
    edit->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setText(text);
    return view;
}

void styleListCell(ui::TableViewCell* cell, double height)
{
    cell->setFrame(ui::Rect(0, 0, 320, height));
    cell->setBackgroundColor(Qt::white);
    auto* selected = new ui::View(ui::Rect(0, 0, 320, height));
    selected->setBackgroundColor(grey(239));
    cell->setSelectedBackgroundView(selected);
    cell->contentView()->setBorder(0.25, grey(204));
    // Centred vertically: a row of 50 puts the arrow at y = 17.5. Each call adds another arrow, so
    // a reused cell must not be styled again.
    auto* arrow = new ui::ImageView(ui::Rect(296, (height - 15) / 2, 9, 15));
    arrow->setImage(ui::Image::named(QStringLiteral("list_arrow.png")));
    arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
    cell->addSubview(arrow);
}

void setWhiteRow(ui::TableViewCell* cell, double rowHeight, const QColor& touched)
{
    cell->setFrame(ui::Rect(0, 0, 320, rowHeight));
    cell->setBackgroundColor(Qt::white);
    // Unlike styleListCell, this adds no arrow and no border.
    auto* picture = new ui::View(ui::Rect(0, 0, 320, rowHeight));
    picture->setBackgroundColor(touched);
    cell->setSelectedBackgroundView(picture);
}

}  // namespace look
