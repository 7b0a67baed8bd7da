/*
 * Fills news table cells from an article's map. A row starts with reusedCell, which hands out an
 * emptied cell; one of the two fill functions then adds fresh views at fixed positions in a layout
 * 320 points wide. Neither fill function clears anything, so filling a cell twice without
 * reusedCell in between would stack two sets of views.
 */
#include "NewsRows.h"

#include "Tools/Categories.h"
#include "encyclopedia/EncyclopediaKit.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

namespace news {

ui::TableViewCell* reusedCell(ui::TableView* table, const QString& identifier, bool withBackground)
{
    // The backgrounds are set only when a cell is made, so an identifier has to go with one value
    // of withBackground; otherwise a pooled cell keeps the look of its first use.
    auto* cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        if (withBackground) {
            auto* back = new ui::ImageView(ui::Rect(0, 0, 320, kRowHeight));
            back->setImage(ui::Image::named(QStringLiteral("list_cell_back1.png")));
            cell->setBackgroundView(back);
            auto* touched = new ui::ImageView(ui::Rect(0, 0, 320, kRowHeight));
            touched->setImage(ui::Image::named(QStringLiteral("list_cell_back_touch1.png")));
            cell->setSelectedBackgroundView(touched);
        }
    }
    // The row's content is built anew each time the cell is given out.
    for (QWidget* w : cell->contentView()->subviews())
        delete w;
    return cell;
}

void fillHeadline(ui::TableViewCell* cell, const QVariantMap& row)
{
    auto* picture = cell->contentView()->add<ui::ImageView>(ui::Rect(0, 0, 320, kHeadlineHeight));
    picture->setImageWithURL(QUrl(ObjectForKey(row, QStringLiteral("big_photo")).toString()),
                             ui::Image::named(QStringLiteral("default_image_huge.png")));
    // With a height of 213 the strip covers y 183 to 213. The title is a separate view added after
    // it over the same band, not a child of the strip.
    auto* strip = cell->contentView()->add<ui::View>(ui::Rect(0, kHeadlineHeight - 30, 320, 30));
    strip->setBackgroundColor(Qt::white);
    strip->setAlpha(0.6);
    auto* title = cell->contentView()->add<ui::Label>(ui::Rect(8, kHeadlineHeight - 30, 320 - 16, 30));
    title->setText(ObjectForKey(row, QStringLiteral("title")).toString());
    title->setFont(ui::boldSystemFont(18));
    title->setTextColor(QColor(71, 92, 110));
    title->setNumberOfLines(1);
}

void fillArticleRow(ui::TableViewCell* cell, const QVariantMap& row, double textX, double textWidth)
{
    // The picture ends at x 98 and the arrow begins at 299.5, so textX and textWidth have to keep
    // the text between the two.
    auto* picture = cell->contentView()->add<ui::ImageView>(ui::Rect(8, 5, 90, 60));
    picture->setImageWithURL(QUrl(ObjectForKey(row, QStringLiteral("small_photo")).toString()),
                             ui::Image::named(QStringLiteral("default_image_small.png")));
    auto* title = cell->contentView()->add<ui::Label>(ui::Rect(textX, 5, textWidth, 20));
    title->setText(ObjectForKey(row, QStringLiteral("title")).toString());
    title->setFont(ui::boldSystemFont(15));
    title->setNumberOfLines(1);
    // A missing or null summary falls back to the content; an empty one counts as present.
    const QString summary = row.contains(QStringLiteral("summary")) && !row.value(QStringLiteral("summary")).isNull()
                                ? ObjectForKey(row, QStringLiteral("summary")).toString()
                                : ObjectForKey(row, QStringLiteral("content")).toString();
    auto* text = cell->contentView()->add<ui::Label>(ui::Rect(textX, 24, textWidth, 35));
    text->setText(encyclopedia::cleanArticleRowText(summary));
    text->setFont(ui::boldSystemFont(13));
    text->setTextColor(QColor(120, 120, 120));
    text->setNumberOfLines(2);
    // Centred in the 70 point row: 28.8 plus half of 12.5 is about 35.
    auto* arrow = cell->contentView()->add<ui::ImageView>(ui::Rect(299.5, 28.8, 12.5, 12.5));
    arrow->setImage(ui::Image::named(QStringLiteral("list_arrow.png")));
}

}  // namespace news
