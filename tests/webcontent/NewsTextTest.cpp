// The clean-up of news texts: the two article chains and the tag stripper.
#include "encyclopedia/EncyclopediaKit.h"

#include "support/Screens.h"

#include <gtest/gtest.h>

TEST(NewsText, ChainsAndTagStripper)
{
    struct Case {
        const char16_t* in;
        const char16_t* row;
        const char16_t* page;
    };
    const std::vector<Case> cases = {
        // Paragraph tags go; the non-breaking space and the curly quotes become text.
        {u"<p>&nbsp;&ldquo;早睡&rdquo;</p>", u"\u201C早睡\u201D", u"\u201C早睡\u201D"},
        {u"a&nbps;b&middot;c", u"abc", u"abc"},
        {u"&mdash;单&mdash;&mdash;双", u"&mdash;单\u2014\u2014双", u"&mdash;单\u2014\u2014双"},
        {u"等等&hellip;&quot;", u"等等\u22EF\u201D", u"等等\u22EF\u201D"},
        {u"<b>粗</b>体<br/>换<br>行<o:p></o:p>", u"粗体换行", u"粗体换行"},
        // Other entities stay.
        {u"&amp;&lt;&gt;", u"&amp;&lt;&gt;", u"&amp;&lt;&gt;"},
        // Tags with attributes go whole; the same tag text goes everywhere at once.
        {u"<span style=\"x\">甲</span><span style=\"x\">乙</span>", u"甲乙", u"甲乙"},
        // A "<" before a ">" is taken for a tag; an unfinished tag at the end stays.
        {u"3<5 且 6>4", u"34", u"34"},
        {u"血压 <140", u"血压 <140", u"血压 <140"},
        {u"  \n<p>两端</p>\n  ", u"两端", u"两端"},
        // The page takes "</p>" before the quotes: "&</p>ldquo;" only joins up there.
        {u"a&</p>ldquo;b", u"a&ldquo;b", u"a\u201Cb"},
    };
    for (const auto& c : cases) {
        const QString in = QString::fromUtf16(c.in);
        EXPECT_EQ(encyclopedia::cleanArticleRowText(in), QString::fromUtf16(c.row)) << in.toStdString();
        EXPECT_EQ(encyclopedia::cleanArticlePageText(in), QString::fromUtf16(c.page)) << in.toStdString();
    }
}
