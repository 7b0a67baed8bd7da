// The clean-up of server HTML text: the three chains with the tag stripper, and the triage's
// own chain.
#include "encyclopedia/EncyclopediaKit.h"

#include "support/Screens.h"

#include <gtest/gtest.h>

using namespace encyclopedia;

namespace {

// Feeds fixed strings to the text clean-up functions and compares the exact results, without a
// screen or a server. Each row of the first table goes through three functions, so it shows where
// they agree and where one of them differs. The tag stripper is then tested alone, and the triage
// function has a table of its own because it keeps some tags that the others remove. The Chinese
// text is held as UTF-8 bytes, so the tables are read with fromUtf8.
struct Case {
    // Takes no part in the comparison; it names the row when a check fails.
    const char* what;
    const char* in;
    const char* disease;
    const char* articleRow;
    const char* articlePage;
};

TEST(TextCleanup, ChainsAndTagStripperTable)
{
    const Case cases[] = {
        {"paragraph with entities", "<p>&ldquo;多喝水&rdquo;&nbsp;多休息</p>", "“多喝水” 多休息", "“多喝水” 多休息",
         "“多喝水” 多休息"},
        {"no tag keeps greater-than signs", "血压 > 140 时 >> 就医", "血压 > 140 时 >> 就医", "血压 > 140 时 >> 就医",
         "血压 > 140 时 >> 就医"},
        {"&nbps; and &middot; stay only in disease text", "甲&nbps;乙&middot;丙", "甲&nbps;乙&middot;丙", "甲乙丙", "甲乙丙"},
        {"a single dash stays", "一&mdash;二&mdash;&mdash;三", "一&mdash;二——三", "一&mdash;二——三", "一&mdash;二——三"},
        {"ellipsis and quot", "等等&hellip;&quot;", "等等⋯”", "等等⋯”", "等等⋯”"},
        {"line breaks and bold", "<b>注意</b><br/>休息<br>饮水", "注意休息饮水", "注意休息饮水", "注意休息饮水"},
        {"office tags", "<p>甲<o:p></o:p></p>", "甲", "甲", "甲"},
        {"two spans in a row", "<span>甲</span><span>乙</span>", "甲乙", "甲乙", "甲乙"},
        {"attributes go with the tag", "<span style=\"color:red\">红</span>字", "红字", "红字", "红字"},
        {"a comparison is taken for a tag", "若 a < b 且 c > d 则", "若 a  d 则", "若 a  d 则", "若 a  d 则"},
        {"an unfinished tag stays", "结尾 <未完", "结尾 <未完", "结尾 <未完", "结尾 <未完"},
        {"trimmed ends, inner breaks stay", "  \n甲\n乙  \n", "甲\n乙", "甲\n乙", "甲\n乙"},
        {"other entities untouched", "&amp;&lt;&gt;&copy;", "&amp;&lt;&gt;&copy;", "&amp;&lt;&gt;&copy;",
         "&amp;&lt;&gt;&copy;"},
        // The page variant drops "</p>" before the quotes, so a quote split by it joins up.
        {"</p> taken early in the page text", "&ld</p>quo;甲", "&ldquo;甲", "&ldquo;甲", "“甲"},
    };
    for (const Case& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        // EXPECT lets the loop go on, so one run reports each row and function that differs.
        EXPECT_EQ(cleanDiseaseText(in), QString::fromUtf8(c.disease)) << c.what;
        EXPECT_EQ(cleanArticleRowText(in), QString::fromUtf8(c.articleRow)) << c.what;
        EXPECT_EQ(cleanArticlePageText(in), QString::fromUtf8(c.articlePage)) << c.what;
    }
}

TEST(TextCleanup, FlattenHTMLRemovesEachDistinctTagWherever)
{
    EXPECT_EQ(flattenHTML(QStringLiteral("<i>a</i> <i>b</i>")), QStringLiteral("a b"));
    // A null string must come back empty. Qt treats null and empty strings as equal here, so
    // either result passes.
    EXPECT_EQ(flattenHTML(QString()), QString());
    // A tag runs from the first "<" to the next ">". That takes "<<b>" as one tag and leaves the
    // second ">".
    EXPECT_EQ(flattenHTML(QStringLiteral("<<b>>")), QStringLiteral(">"));
}

TEST(TextCleanup, TriageChainRemovesLinksAndNbspButKeepsOtherTags)
{
    // "&nbsp;" disappears here, while the disease text turns it into a space. A link goes only
    // together with its target and font parts: the plain link to "/x" stays whole, and so does an
    // i tag, though p, b and br are removed.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"<p>甲&nbsp;&nbsp;乙</p>", "甲乙"},
        {"<i>斜体</i>", "<i>斜体</i>"},
        {"&nbps;&ldquo;引&rdquo;", "“引”"},
        {"点<span style=\"font-family: Calibri; font-size: 10.5pt;\">&middot;</span>号", "点号"},
        {"用<a href=\"http://baike.example.cn/view/4521.htm\" target=\"_blank\"><font color=\"#136ec2\">药物</font></a>治疗",
         "用药物治疗"},
        {"用<a target=\"_blank\" href=\"https://other.example.org/x\"><font color=\"#136ec2\">药</font></a>",
         "用药"},
        {"<a href=\"/x\">站内</a>", "<a href=\"/x\">站内</a>"},
        {"<b>粗</b><br/>行<br>尾", "粗行尾"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanSymptomDiseaseText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

}  // namespace
