/*
 * Builds and reuses the cells of the triage lists, switches a row's picture while it is pressed,
 * and finds the way back to the triage screen. Views inside a cell are reached through their tags,
 * so the tags given when a cell is created must match those used for later lookups. Creation sets
 * what stays the same; each call of itemCell then sets what a reused cell may hold from an earlier
 * row.
 */
#include "TriageRows.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

namespace triage {
namespace {
constexpr int kPictureTag = 1;
constexpr int kTextTag = 2;
constexpr int kArrowTag = 3;
}  // namespace

ui::TableViewCell* spacerCell(ui::TableView* table)
{
    static const QString identifier = QStringLiteral("TriageSpacer");
    auto* cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(ui::SelectionStyle::None);
    }
    return cell;
}

ui::TableViewCell* itemCell(ui::TableView* table, const QString& identifier, const QString& text,
                            double height, bool arrow)
{
    // The height counts only when a cell is created: a dequeued cell is not given a new frame
    // here, so rows sharing an identifier should share a height.
    auto* cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setFrame(ui::Rect(0, 0, 320, height));
        cell->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(ui::SelectionStyle::None);
        cell->contentView()->add<ui::ImageView>(ui::Rect(9, 0, 302, 47))->setTag(kPictureTag);
        auto* label = cell->contentView()->add<ui::Label>(ui::Rect(25, 0, 240, 47));
        label->setTag(kTextTag);
        label->setFont(ui::systemFont(15));
        label->setTextColor(QColor::fromRgbF(0.4f, 0.4f, 0.4f));
        auto* jump = cell->contentView()->add<ui::ImageView>(ui::Rect(283, 15.5, 16, 16));
        jump->setTag(kArrowTag);
        jump->setImage(ui::Image::named(QStringLiteral("jump_arrow.png")));
    }
    // Set for reused cells too, since setItemPressed may have left "cell_clicked.png" on this one.
    if (auto* picture = qobject_cast<ui::ImageView*>(cell->contentView()->viewWithTag(kPictureTag)))
        picture->setImage(ui::Image::named(QStringLiteral("cell_normal.png")));
    if (auto* label = qobject_cast<ui::Label*>(cell->contentView()->viewWithTag(kTextTag)))
        label->setText(text);
    if (auto* jump = cell->contentView()->viewWithTag(kArrowTag))
        jump->setHidden(!arrow);
    return cell;
}

// The row is the table's row, spacers included: item 2 sits at row 5, as itemOf(5) is (5 - 1) / 2
// = 2. Without a table or a cell for that row nothing happens.
void setItemPressed(ui::TableView* table, int row, bool pressed)
{
    auto* cell = table ? table->cellForRowAtIndexPath({0, row}) : nullptr;
    if (!cell)
        return;
    if (auto* picture = qobject_cast<ui::ImageView*>(cell->contentView()->viewWithTag(kPictureTag)))
        picture->setImage(ui::Image::named(pressed ? QStringLiteral("cell_clicked.png") : QStringLiteral("cell_normal.png")));
}

bool popToTriageScreen(ui::NavigationController* nav)
{
    if (!nav)
        return false;
    for (const auto& screen : nav->viewControllers()) {
        // Screens are matched by class name, so renaming that class must be followed here. The
        // loop ends with the pop, as the stack has then changed.
        if (screen->className() == QStringLiteral("IntelligenceViewController")) {
            nav->popToViewController(screen.get(), true);
            return true;
        }
    }
    return false;
}

}  // namespace triage
