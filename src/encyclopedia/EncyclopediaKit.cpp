/*
 * Turns server HTML into plain text and builds the rows, tables, cards and empty-result notices
 * that screens put on their views. The cleaning functions run fixed replacements through
 * replaceAll(); three of them hand the result to flattenHTML(), while cleanSymptomDiseaseText()
 * goes on with a pattern of its own. The replacements match literally, so a tag with attributes
 * passes them and is left to the later step. The view builders keep no state between calls.
 */
#include "EncyclopediaKit.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

#include <QRegularExpression>

#include <initializer_list>

namespace encyclopedia {
namespace {

using Step = QPair<const char*, const char*>;

// Each step works on the result of the one before, so the order of a chain counts. The text is
// taken by value and the caller's string stays as it was.
QString replaceAll(QString text, std::initializer_list<Step> steps)
{
    for (const Step& s : steps)
        text.replace(QString::fromUtf8(s.first), QString::fromUtf8(s.second));
    return text;
}

// The fifteen replacements of the text chains, by number.
const Step kP{"<p>", ""}, kLdquo{"&ldquo;", "\u201C"}, kRdquo{"&rdquo;", "\u201D"}, kEndP{"</p>", ""},
    kOfficeP{"<o:p></o:p>", ""}, kDashes{"&mdash;&mdash;", "\u2014\u2014"}, kHellip{"&hellip;", "\u22EF"},
    kQuot{"&quot;", "\u201D"}, kNbps{"&nbps;", ""}, kNbspSpace{"&nbsp;", " "}, kMiddot{"&middot;", ""},
    kBrSlash{"<br/>", ""}, kBr{"<br>", ""}, kB{"<b>", ""}, kEndB{"</b>", ""};

}  // namespace

// The picture layout in addNoDataView() uses literal positions for this same width, so a change
// here has to be carried over there.
double screenWidth() { return 320; }

// Searches the untouched html while removing from out, so the positions stay valid as out shrinks.
// With "a<b>x</b>" it finds "<b>" at 1 to 3, then "</b>" at 5 to 8, and answers "ax".
QString flattenHTML(const QString& html)
{
    QString out = html;
    qsizetype pos = 0;
    while (pos < html.size()) {
        const qsizetype open = html.indexOf(QLatin1Char('<'), pos);
        if (open < 0)
            break;
        const qsizetype close = html.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            break;  // an unfinished tag stays
        // Removes the tag wherever it occurs in out; when the scan meets the same tag again, there
        // is nothing left to remove.
        out.remove(html.mid(open, close - open + 1));
        // close is the index of the ">" itself, which cannot match the next search for "<".
        pos = close;
    }
    return out.trimmed();
}

// Unlike the two article chains, this one leaves "&middot;" in the text.
QString cleanDiseaseText(const QString& text)
{
    return flattenHTML(replaceAll(text, {kP, kLdquo, kRdquo, kEndP, kOfficeP, kDashes, kHellip, kQuot, kNbspSpace,
                                         kBrSlash, kBr, kB, kEndB}));
}

QString cleanArticleRowText(const QString& text)
{
    return flattenHTML(replaceAll(text, {kP, kLdquo, kRdquo, kEndP, kOfficeP, kDashes, kHellip, kQuot, kNbps,
                                         kNbspSpace, kMiddot, kBrSlash, kBr, kB, kEndB}));
}

// Takes the same steps as cleanArticleRowText(), with "</p>" removed ahead of the quotes.
QString cleanArticlePageText(const QString& text)
{
    return flattenHTML(replaceAll(text, {kP, kEndP, kLdquo, kRdquo, kOfficeP, kDashes, kHellip, kQuot, kNbps,
                                         kNbspSpace, kMiddot, kBrSlash, kBr, kB, kEndB}));
}

// Without flattenHTML() the result is not trimmed either, and "&nbsp;" is dropped instead of
// becoming a space.
QString cleanSymptomDiseaseText(const QString& text)
{
    // The long span has to match as a whole, "&middot;" included. A step that removed "&middot;"
    // before it would keep the span from matching and leave its tags in the text.
    QString out = replaceAll(text, {kP, kLdquo, kRdquo, kEndP, kOfficeP, kDashes, kHellip, kQuot, kNbps, kBrSlash, kBr,
                                    kB, kEndB,
                                    {"<span style=\"font-family: Calibri; font-size: 10.5pt;\">&middot;</span>", ""}});
    // The wrapper of links to an outside encyclopedia page, whatever page it points at.
    static const QRegularExpression outsideLink(
        QStringLiteral(R"(<a (?=[^>]*target="_blank")[^>]*href="[^"]*"[^>]*><font color="#136ec2">)"));
    // The lookahead accepts target anywhere in the tag, before or after href. Only the opening
    // part goes here and the closing tags go below, so the linked words stay in the text.
    out.remove(outsideLink);
    return replaceAll(out, {{"</font></a>", ""}, {"&nbsp;", ""}});
}

const QList<QPair<QString, QString>>& diseaseFields()
{
    static const QList<QPair<QString, QString>> fields{
        {QStringLiteral("疾病名称"), QStringLiteral("name")},
        {QStringLiteral("概述"), QStringLiteral("introduction")},
        {QStringLiteral("所属科室"), QStringLiteral("class_name")},
        {QStringLiteral("病因描述"), QStringLiteral("reason_description")},
        {QStringLiteral("症状描述"), QStringLiteral("symptom_description")},
        {QStringLiteral("检查"), QStringLiteral("checking")},
        {QStringLiteral("诊断与鉴别"), QStringLiteral("diagnosis")},
        {QStringLiteral("并发症"), QStringLiteral("concurrent")},
        {QStringLiteral("预防"), QStringLiteral("prevention")},
        {QStringLiteral("治疗"), QStringLiteral("treatment")},
    };
    return fields;
}

// Builds the cell's views once per cell, from the height given at that time; a reused cell keeps
// its old layout, so one identifier should go with one height. At height 46 the label starts at y
// 8 and the arrow at 16.75; at 50 they start at 10 and 18.75.
ui::TableViewCell* encyclopediaCell(ui::TableView* table, const QString& identifier, const QString& text, double height)
{
    auto* cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setFrame(ui::Rect(0, 0, screenWidth(), height));
        cell->setBackgroundColor(Qt::white);
        auto* selected = new ui::View(ui::Rect(0, 0, screenWidth(), height));
        selected->setBackgroundColor(grey(239));
        cell->setSelectedBackgroundView(selected);
        cell->contentView()->setBorder(0.25, grey(204));
        auto* label = cell->contentView()->add<ui::Label>(ui::Rect(10, (height - 30) / 2, 270, 30));
        label->setTag(11);
        label->setFont(ui::boldSystemFont(20));
        auto* arrow =
            cell->contentView()->add<ui::ImageView>(ui::Rect(screenWidth() - 20 - 12.5, (height - 12.5) / 2, 12.5, 12.5));
        arrow->setTag(99);
        arrow->setImage(ui::Image::named(QStringLiteral("list_arrow.png")));
        arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
    }
    // Runs for new and reused cells alike; otherwise a reused cell would show the text of its
    // former row.
    if (auto* label = qobject_cast<ui::Label*>(cell->contentView()->viewWithTag(11)))
        label->setText(text);
    return cell;
}

// The table is returned without being added to a view; the caller does that.
ui::TableView* plainTable(const ui::Rect& frame)
{
    auto* table = new ui::TableView(frame, ui::TableStyle::Plain);
    table->setSeparatorStyle(ui::SeparatorStyle::None);
    table->setBackgroundColor(Qt::transparent);
    return table;
}

// Each call adds new views and returns none of them, so a second call on the same parent stacks
// another notice. The picture spans x 130 to 190, the middle of a 320 width, and ends at y 174,
// three points above its label.
void addNoDataView(ui::View* parent, bool withPicture)
{
    if (!withPicture) {
        auto* label = parent->add<ui::Label>(ui::Rect(screenWidth() / 2 - 50, ui::Window::screenHeight() / 2 - 50, 100, 50));
        label->setText(QStringLiteral("暂无数据"));
        label->setTextAlignment(Qt::AlignHCenter);
        label->setFont(ui::systemFont(17));
        return;
    }
    auto* picture = parent->add<ui::ImageView>(ui::Rect(130, 114, 60, 60));
    picture->setImage(ui::Image::named(QStringLiteral("qmtt_al.png")));
    auto* label = parent->add<ui::Label>(ui::Rect(0, 177, 320, 35));
    label->setText(QStringLiteral("暂无数据"));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setTextColor(QColor(165, 205, 208));
}

// The measured height is taken as given and not checked against the text. With 100 and the default
// extras the card is 165 high and its text view runs from 45 to 155, leaving 10 below. The answer
// leaves y out, so a caller stacking cards adds it to y.
double addTextCard(ui::ScrollView* scroll, double y, const QString& title, const QString& text, double measured,
                   const QColor& border, double cardExtra, double textExtra, double labelWidth)
{
    const double width = screenWidth();
    auto* card = scroll->add<ui::View>(ui::Rect(8, y, width - 16, measured + cardExtra));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(2);
    card->setMasksToBounds(true);
    card->setBorder(1, border);
    card->add<ui::View>(ui::Rect(0, 40, width - 16, 1))->setBackgroundColor(border);
    auto* label = card->add<ui::Label>(ui::Rect(10, 5, labelWidth, 30));
    label->setText(title);
    label->setFont(ui::boldSystemFont(18));
    card->addSubview(look::readOnlyTextView(ui::Rect(8, 45, width - 32, measured + textExtra), text, ui::systemFont(15)));
    return measured + cardExtra;
}

}  // namespace encyclopedia
