#include "ReportHelpers.h"

#include "Tools/Categories.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace reports {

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
    edit->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setText(text);
    return view;
}

ui::View* line(const ui::Rect& frame, const QColor& color, ui::View* parent)
{
    auto* v = new ui::View(frame);
    v->setBackgroundColor(color);
    if (parent)
        parent->addSubview(v);
    return v;
}

void styleListCell(ui::TableViewCell* cell, double height)
{
    cell->setFrame(ui::Rect(0, 0, 320, height));
    cell->setBackgroundColor(Qt::white);
    auto* selected = new ui::View(ui::Rect(0, 0, 320, height));
    selected->setBackgroundColor(grey(239));
    cell->setSelectedBackgroundView(selected);
    cell->contentView()->setBorder(0.25, grey(204));
    auto* arrow = new ui::ImageView(ui::Rect(296, (height - 15) / 2, 9, 15));
    arrow->setImage(ui::Image::named(QStringLiteral("list_arrow.png")));
    arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
    cell->addSubview(arrow);
}

bool isPresent(const QVariantMap& dict, const QString& key)
{
    const auto it = dict.constFind(key);
    return it != dict.constEnd() && it->isValid() && !it->isNull();
}

ui::TableViewCell* doctorCell(ui::TableView* table, const QVariantMap& doctor, bool defaultWithoutPhoto,
                              const QColor& positionColor)
{
    enum : int { kPhoto = 1, kName, kPosition, kSkill };
    const QString identifier = QStringLiteral("DoctorCell");
    auto* cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        styleListCell(cell, 80);
        auto* photo = new ui::ImageView(ui::Rect(10, 5, 49, 70));
        photo->setCornerRadius(2);
        photo->setMasksToBounds(true);
        photo->setContentMode(ui::ContentMode::ScaleAspectFill);
        photo->setTag(kPhoto);
        cell->addSubview(photo);

        auto* name = new ui::Label(ui::Rect(70, 8, 110, 28));
        name->setFont(ui::systemFont(17));
        name->setTextColor(QColor(34, 131, 198));
        name->setTag(kName);
        cell->addSubview(name);
        auto* position = new ui::Label(ui::Rect(180, 8, 108, 28));
        position->setFont(ui::boldSystemFont(15));
        position->setTag(kPosition);
        cell->addSubview(position);
        auto* skill = new ui::Label(ui::Rect(70, 38, 218, 36));
        skill->setFont(ui::systemFont(13));
        skill->setTextColor(grey(120));
        skill->setNumberOfLines(2);
        skill->setTag(kSkill);
        cell->addSubview(skill);
    }
    auto* photo = cell->viewWithTag<ui::ImageView>(kPhoto);
    const ui::Image fallback = ui::Image::named(QStringLiteral("doctor_default.png"));
    if (isPresent(doctor, QStringLiteral("photo")))
        photo->setImageWithURL(QUrl(StringForKey(doctor, QStringLiteral("photo"))), fallback);
    else
        photo->setImage(defaultWithoutPhoto ? fallback : ui::Image());
    cell->viewWithTag<ui::Label>(kName)->setText(StringForKey(doctor, QStringLiteral("name")));
    auto* position = cell->viewWithTag<ui::Label>(kPosition);
    position->setText(StringForKey(doctor, QStringLiteral("position")));
    position->setTextColor(positionColor);
    cell->viewWithTag<ui::Label>(kSkill)->setText(StringForKey(doctor, QStringLiteral("especial_skill")));
    return cell;
}


double fieldBox(ui::View* parent, double x, double y, const FieldList& fields)
{
    auto* box = new ui::View(ui::Rect(x, y, 300, 0));
    box->setBackgroundColor(Qt::white);
    box->setCornerRadius(2);
    box->setBorder(1, grey(204));
    double top = 0;
    for (const auto& [title, value] : fields) {
        if (value.isEmpty())
            continue;
        auto* label = new ui::Label(ui::Rect(10, top, 90, 50));
        label->setText(QStringLiteral("%1:").arg(title));
        label->setTextColor(grey(136));
        label->setFont(ui::systemFont(16));
        box->addSubview(label);
        auto* shown = new ui::Label(ui::Rect(100, top, 190, 50));
        shown->setText(value);
        shown->setFont(ui::systemFont(16));
        shown->setTextAlignment(Qt::AlignRight);
        shown->setNumberOfLines(0);
        box->addSubview(shown);
        line(ui::Rect(0, top + 49.5, 300, 0.5), grey(238), box);
        top += 50;
    }
    box->setFrame(ui::Rect(x, y, 300, top));
    parent->addSubview(box);
    box->setHidden(top <= 0);
    return top;
}

ui::Label* label(ui::View* parent, const ui::Rect& frame, const QString& text, const QFont& font, const QColor& color)
{
    auto* l = parent->add<ui::Label>(frame);
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    return l;
}

}  // namespace reports
