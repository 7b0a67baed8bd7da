/*
 * Builds the view pieces that several screens share, so that rows, boxes and labels look alike.
 * The functions keep no state: each gets the parent or table to work on and hands back the view,
 * or for fieldBox the height, that the caller needs to go on with its layout. Views are placed in
 * fixed points, and the server's maps are read by key.
 */
#include "ReportHelpers.h"

#include "Tools/Categories.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

namespace reports {

// With a null parent the strip is returned unattached, and the caller has to add it somewhere.
ui::View* line(const ui::Rect& frame, const QColor& color, ui::View* parent)
{
    auto* v = new ui::View(frame);
    v->setBackgroundColor(color);
    if (parent)
        parent->addSubview(v);
    return v;
}

bool isPresent(const QVariantMap& dict, const QString& key)
{
    const auto it = dict.constFind(key);
    // A value that is empty but not null, such as "", counts as present.
    return it != dict.constEnd() && it->isValid() && !it->isNull();
}

ui::TableViewCell* doctorCell(ui::TableView* table, const QVariantMap& doctor, bool defaultWithoutPhoto,
                              const QColor& positionColor)
{
    // The tags are the only way back to the subviews of a reused cell, so the ones set at creation
    // and the ones looked up below have to match.
    enum : int { kPhoto = 1, kName, kPosition, kSkill };
    const QString identifier = QStringLiteral("DoctorCell");
    auto* cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        styleListCell(cell, 80);
        auto* photo = new ui::ImageView(ui::Rect(10, 5, 49, 70));
        photo->setCornerRadius(2);
        // ScaleAspectFill lets a picture of other proportions run over the frame; the mask cuts it
        // to 49 by 70.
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
    // From here on everything is set for new and reused cells alike, because a reused one still
    // carries the previous doctor. That is why a missing photo sets an empty image instead of
    // leaving the view alone, and why the position colour, which depends on the caller, is not set
    // at creation.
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
    // The height is unknown until the empty fields have been skipped, so the box starts at 0 and
    // gets its final frame after the loop. Three fields of which one is empty give two rows and a
    // result of 100.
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
        // The text may wrap freely, but the row stays 50 points high whatever its length.
        shown->setNumberOfLines(0);
        box->addSubview(shown);
        line(ui::Rect(0, top + 49.5, 300, 0.5), grey(238), box);
        top += 50;
    }
    box->setFrame(ui::Rect(x, y, 300, top));
    parent->addSubview(box);
    // With no rows the box is still added but hidden, and the result is 0, so a caller stacking
    // views below it leaves no gap for it.
    box->setHidden(top <= 0);
    return top;
}

ui::Label* label(ui::View* parent, const ui::Rect& frame, const QString& text, const QFont& font, const QColor& color)
{
    // Unlike line, this needs a parent: it is the parent that creates the label.
    auto* l = parent->add<ui::Label>(frame);
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    return l;
}

}  // namespace reports
