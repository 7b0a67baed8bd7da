/*
 * Turns news HTML into plain text in two passes: apply runs a table of literal replacements, then
 * flattenHTML removes the tags that are left and trims the ends. Rows and pages share one table
 * and differ only in where "</p>" comes. Entities outside the table stay as they are.
 */
#include "NewsText.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace news {
namespace {

using Step = std::pair<const char16_t*, const char16_t*>;

QString apply(QString text, const std::vector<Step>& steps)
{
    // Each step works on the result of the one before, so the order of the table counts. Matching
    // is case-sensitive: "<BR>" passes through here and is left to flattenHTML.
    for (const auto& [find, with] : steps)
        text.replace(QString::fromUtf16(find), QString::fromUtf16(with));
    return text;
}

// The full chain, in order; the page variant takes "</p>" straight after "<p>".
const std::vector<Step>& rowSteps()
{
    static const std::vector<Step> steps = {
        {u"<p>", u""},          {u"&ldquo;", u"\u201C"}, {u"&rdquo;", u"\u201D"}, {u"</p>", u""},
        {u"<o:p></o:p>", u""},  {u"&mdash;&mdash;", u"\u2014\u2014"}, {u"&hellip;", u"\u22EF"},
        {u"&quot;", u"\u201D"}, {u"&nbps;", u""},        {u"&nbsp;", u" "},       {u"&middot;", u""},
        {u"<br/>", u""},        {u"<br>", u""},          {u"<b>", u""},           {u"</b>", u""},
    };
    return steps;
}

const std::vector<Step>& pageSteps()
{
    static const std::vector<Step> steps = [] {
        std::vector<Step> s = rowSteps();
        // Index 3 is "</p>" in rowSteps, so a step added before it there would make this move the
        // wrong one. It is copied first because erase shifts the list.
        const Step closing = s[3];
        s.erase(s.begin() + 3);
        s.insert(s.begin() + 1, closing);
        return s;
    }();
    return steps;
}

}  // namespace

QString cleanArticleRow(const QString& text) { return flattenHTML(apply(text, rowSteps())); }

QString cleanArticlePage(const QString& text) { return flattenHTML(apply(text, pageSteps())); }

QString flattenHTML(const QString& html)
{
    QString out = html;
    qsizetype at = 0;
    while (at < html.size()) {
        const qsizetype open = html.indexOf(QLatin1Char('<'), at);
        if (open < 0)
            break;
        const qsizetype close = html.indexOf(QLatin1Char('>'), open);
        // Without a closing ">" the tag text runs to the end, and "tag>" is nowhere to remove.
        const QString tag = html.mid(open, close < 0 ? -1 : close - open);
        // Removes every copy of this exact tag at once: for "<i>a</i><i>b</i>" the first pass
        // drops both "<i>", and the later pass for the second finds nothing. The search runs over
        // the untouched html, so its positions stay valid while out shrinks.
        out.remove(tag + QLatin1Char('>'));
        if (close < 0)
            break;
        at = close;
    }
    return out.trimmed();
}

}  // namespace news
