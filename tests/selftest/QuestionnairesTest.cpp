// The four questionnaire self-tests: their bands as tables, and the screens answered as a
// person would, including what happens after the last question.
#include "SelfTestSupport.h"

#include "selftest/FattyLiverController.h"
#include "selftest/HealthDetailViewController.h"
#include "selftest/HepatitisBController.h"
#include "selftest/HypertensionController.h"
#include "selftest/IpassController.h"
#include "selftest/SelfTestRules.h"

#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace selftesttest;

namespace {

// The fatty liver and hypertension texts are matched with startsWith(), so a verdict may go on
// after them, but the beginning must agree to the character, punctuation included.
const QString kFattyDanger = QStringLiteral("危险！测试后表明您的肝脏中脂肪浸润、发展正呈循序渐进，无自觉症状。");
const QString kFattyLipids = QStringLiteral("测试表明您现阶段脂肪肝的影响不明显，但不能大意，尤其是需定期检查血脂指标。");
const QString kFattyHabits = QStringLiteral("测试表明您现阶段脂肪肝的影响不明显，但不能大意，特别要注意包括高脂血症、肥胖、糖尿病、高血压、高尿酸血症等生活习惯病。");
const QString kFattyFine = QStringLiteral("不错！测试表明您现在可能没有脂质和肝功能的化验异常，但是不饮酒的女性、外界刺激也都可促进脂肪肝的发生，平时应注意保持健康的饮食习惯，平和心态，减少精神刺激，适时锻炼。");
const QString kHyperLow = QStringLiteral("恭喜！测试表明您患高血压的危险性很小，请继续保持良好健康的生活习惯。");
const QString kHyperFair = QStringLiteral("还行！测试表明您患高血压的危险性较小，");
const QString kHyperHigh = QStringLiteral("要注意哦！测试表明您患高血压的危险性较高。");
const QString kHyperVeryHigh = QStringLiteral("要注意哦！测试表明您患高血压的危险性很高。");
// The prostate texts and the fallback below are compared whole, so nothing may follow them in a
// verdict.
const QString kProNone = QStringLiteral("根据本测试，您目前无前列腺增生症状。");
const QString kProMild = QStringLiteral("根据本测试，您目前的前列腺增生症状为轻度，控制良好，但仍需坚持定期随访，以了解病情有无进展。");
const QString kProModerate = QStringLiteral("根据本测试，您目前的前列腺增生症状为中度，建议及时就医，以药物、外科手术或其他合适方案治疗。");
const QString kProSevere = QStringLiteral("根据本测试，您目前的前列腺增生症状为重度，建议及时就医，以药物、外科手术或其他合适方案治疗。");
const QString kHepFallback = QStringLiteral("根据医学资料，尚未出现此种结果，建议复查。");

}  // namespace

// Each band is probed at its first and last total, so a limit moved by one point fails here. Fatty
// liver changes at 10, 25 and 40, hypertension at 3, 5 and 8.
TEST(SelfTestBands, FattyLiverHypertensionAndProstateEdges)
{
    const std::pair<int, QString> fatty[] = {{0, kFattyFine}, {9, kFattyFine}, {10, kFattyHabits}, {24, kFattyHabits},
                                             {25, kFattyLipids}, {39, kFattyLipids}, {40, kFattyDanger}, {60, kFattyDanger}};
    for (const auto& [total, opening] : fatty) {
        SCOPED_TRACE(total);
        EXPECT_TRUE(selftest::fattyLiverVerdict(total).startsWith(opening));
    }
    // startsWith() would let extra text through; this comparison pins that nothing follows the
    // opening at total 0.
    EXPECT_EQ(selftest::fattyLiverVerdict(0), kFattyFine);

    const std::pair<int, QString> hyper[] = {{0, kHyperLow}, {2, kHyperLow}, {3, kHyperFair}, {4, kHyperFair},
                                             {5, kHyperHigh}, {7, kHyperHigh}, {8, kHyperVeryHigh}, {13, kHyperVeryHigh}};
    for (const auto& [total, opening] : hyper) {
        SCOPED_TRACE(total);
        const QString v = selftest::hypertensionVerdict(total);
        EXPECT_TRUE(v.startsWith(opening));
        // The two upper openings do not contain this advice themselves, so from 5 points on it has
        // to come from the text after the opening.
        if (total >= 5) {
            EXPECT_TRUE(v.contains(QStringLiteral("就医")));
        }
    }
    EXPECT_EQ(selftest::hypertensionVerdict(0), kHyperLow);

    // The prostate rule also looks at the single answers: a 4 or a 5 makes a low total severe.
    struct P {
        int total, every;
        QString verdict;
    };
    // The second number matters at low totals: 7 with 0 is mild, 7 with 6 is severe. From 8 on the
    // total decides in these rows, since 19 with 6 stays moderate and 20 with 0 is severe.
    const P prostate[] = {{0, 0, kProNone},  {1, 0, kProMild},     {7, 0, kProMild},      {4, 5, kProSevere},
                          {7, 6, kProSevere}, {8, 0, kProModerate}, {19, 6, kProModerate}, {20, 0, kProSevere},
                          {35, 6, kProSevere}};
    for (const P& p : prostate) {
        SCOPED_TRACE(p.total);
        EXPECT_EQ(selftest::prostateVerdict(p.total, p.every), p.verdict);
    }
}

TEST(SelfTestBands, HepatitisBCodeTableAndItsFallback)
{
    // Every code the five choices can form: 25 have a reading, 7 fall back.
    int known = 0;
    // Five choices with two states each give 2^5 = 32 codes, and each number from 0 to 31 stands
    // for one of them.
    for (int bits = 0; bits < 32; ++bits) {
        QString code;
        // The highest bit comes first, a set bit becoming '2' and a clear one '1'. For example 21
        // is 10101 in binary and gives "21212", while 0 gives "11111".
        for (int i = 4; i >= 0; --i)
            code += (bits >> i & 1) ? QLatin1Char('2') : QLatin1Char('1');
        const QString v = selftest::hepatitisBVerdict(code);
        EXPECT_FALSE(v.isEmpty());
        // The fallback text serves as the marker for a code without a reading, so a reading must
        // never use the same words.
        if (v != kHepFallback)
            ++known;
    }
    EXPECT_EQ(known, 25);
    const std::pair<const char*, const char*> rows[] = {
        {"11111", "过去和现在未感染过HBV。"},
        {"11112", "1.既往感染未能测出抗-HBs；2.恢复期HBsAg已消， 抗-HBs尚未出现；3.无症状HBsAg携带着。"},
        {"21212", "急性或慢性乙肝感染。提示HBV复制，传染强。俗称“大三阳”。"},
        {"21122", "1.急性HBV感染趋向恢复； 2.慢性HBsAg携带者； 3.传染性相对较弱。即俗称的“小三阳”。"},
        {"22212", "亚临床型或非典型性感染早期。HBsAg免疫复合物，新的不同亚型感染。"},
        {"22222", "根据医学资料，尚未出现此种结果，建议复查。"},
        {"11221", "根据医学资料，尚未出现此种结果，建议复查。"},
        {"", "根据医学资料，尚未出现此种结果，建议复查。"},
    };
    // The codes are plain digits, but the verdicts hold Chinese text and have to be decoded as
    // UTF-8.
    for (const auto& [code, verdict] : rows)
        EXPECT_EQ(selftest::hepatitisBVerdict(QString::fromLatin1(code)), QString::fromUtf8(verdict)) << code;
}

namespace {

// Holds the navigation stack of the screen under test. A test calls open() first, then taps
// answers, and reads the verdict from the result pages that the screen pushes on that stack.
class Questionnaires : public ::testing::Test {
protected:
    // Set by open(); results(), lastResult() and back() dereference it, so they cannot be used
    // before.
    std::shared_ptr<ui::NavigationController> nav;
    void SetUp() override { themeBars(); }

    // Creates the screen by its class name through the registry and gives it the menu title before
    // it is shown. The returned pointer does not own the screen, and it is null if the registry
    // made another type, hence the checks in the tests.
    template <typename T>
    T* open(const char* className, const char* menuTitle)
    {
        auto make = ui::classFromString(QString::fromLatin1(className));
        EXPECT_TRUE(make);
        auto screen = make();
        screen->setTitle(QString::fromUtf8(menuTitle));
        nav = showScreen(screen);
        return dynamic_cast<T*>(screen.get());
    }

    // The button is looked up again before each tap instead of being kept, so the lookup reflects
    // the question shown at that moment. With times at 0 nothing is tapped.
    void answer(ui::ViewController* s, const QString& title, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            tap(buttonTitled(s->view(), title));
    }

    // The result pages pushed so far, in order.
    std::vector<HealthDetailViewController*> results() const
    {
        // The question screen is on the same stack, and the cast leaves it out.
        std::vector<HealthDetailViewController*> out;
        for (const auto& vc : nav->viewControllers())
            if (auto* page = dynamic_cast<HealthDetailViewController*>(vc.get()))
                out.push_back(page);
        return out;
    }

    // Waits for the first result page only. If one is already on the stack it returns at once, so
    // a test that expects a further page has to wait for the new count itself. Returns null when
    // no page appears in time.
    HealthDetailViewController* lastResult()
    {
        waitUntil([&] { return !results().empty(); });
        auto pages = results();
        return pages.empty() ? nullptr : pages.back();
    }

    // Pops the result pages above the given screen, so results() starts from none again when the
    // next answer is given.
    void back(ui::ViewController* to)
    {
        nav->popToViewController(to, false);
        waitUntil([&] { return nav->topViewController().get() == to; });
    }
};

}  // namespace

TEST_F(Questionnaires, FattyLiverCountsItsQuestionsAndScores)
{
    struct Run {
        int yes, maybe, no;
        QString opening;
    };
    // The counts of each run add up to 20. Thirteen yes answers have to total 25 to 39 points and
    // ten "不一定" 10 to 24, which ties the points per answer to the bands tested above.
    const Run runs[] = {{0, 0, 20, kFattyFine}, {20, 0, 0, kFattyDanger}, {13, 0, 7, kFattyLipids}, {0, 10, 10, kFattyHabits}};
    for (const Run& r : runs) {
        // Makes one number per run for the failure message: 1300 for thirteen yes answers, 10 for
        // ten undecided ones.
        SCOPED_TRACE(r.yes * 100 + r.maybe);
        auto* s = open<FattyLiverController>("FattyLiverController", "脂肪肝自测");
        ASSERT_NE(s, nullptr);
        // The progress replaces the menu title while questions are open; the menu title has to
        // come back on the result page.
        EXPECT_EQ(s->title(), QStringLiteral("问题 1/20"));
        EXPECT_EQ(s->TitleLabel->text(), QStringLiteral("1、B型超声波检查诊断为脂肪肝。"));
        if (r.yes == 13) {
            settle(nav);
            grab(nav->view(), QStringLiteral("selftest_fattyliver"));
        }
        QStringList answers;
        for (int i = 0; i < r.yes; ++i)
            answers << QStringLiteral("是");
        for (int i = 0; i < r.maybe; ++i)
            answers << QStringLiteral("不一定");
        for (int i = 0; i < r.no; ++i)
            answers << QStringLiteral("否");
        // The last answer is held back to show that 19 answers open no result page and that the
        // 20th does.
        for (int i = 0; i < 19; ++i)
            answer(s, answers[i]);
        EXPECT_EQ(s->title(), QStringLiteral("问题 20/20"));
        EXPECT_TRUE(results().empty());
        answer(s, answers[19]);
        auto* page = lastResult();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->title(), QStringLiteral("脂肪肝自测"));
        EXPECT_TRUE(page->DetailString.startsWith(r.opening)) << page->DetailString.toStdString();
        closeAllScreens();
    }
}

TEST_F(Questionnaires, HypertensionBandsAndAnswersAfterTheLastQuestion)
{
    // A yes counts one point and a no none, so the number of yes answers is also the total looked
    // up in the bands.
    const std::pair<int, QString> runs[] = {{2, kHyperLow}, {3, kHyperFair}, {7, kHyperHigh}, {8, kHyperVeryHigh}, {13, kHyperVeryHigh}};
    for (const auto& [yes, opening] : runs) {
        SCOPED_TRACE(yes);
        auto* s = open<HypertensionController>("HypertensionController", "高血压自测");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->title(), QStringLiteral("问题 1/13"));
        answer(s, QStringLiteral("是"), yes);
        // Fills the run up to 13 questions; for 13 yes answers the loop in answer() does not run.
        answer(s, QStringLiteral("否"), 13 - yes);
        auto* page = lastResult();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->title(), QStringLiteral("高血压自测"));
        EXPECT_TRUE(page->DetailString.startsWith(opening));
        // The all-yes run already has the highest total. A point added later would not leave the
        // top band, so the score is checked as well as the text.
        if (yes == 13) {
            settle(nav);
            grab(nav->view(), QStringLiteral("selftest_hypertension_result"));
            // Back on the last question, further answers add nothing and open the same verdict.
            const QString first = page->DetailString;
            // This removes the first result page, so the two taps that follow must leave two
            // pages, not three.
            back(s);
            answer(s, QStringLiteral("是"), 2);
            // lastResult() would be content with the first page, so the count is awaited here.
            ASSERT_TRUE(waitUntil([&] { return results().size() == 2; }));
            EXPECT_EQ(s->TotaleScore, 13);
            EXPECT_EQ(results().back()->DetailString, first);
        }
        closeAllScreens();
    }
}

TEST_F(Questionnaires, ProstateNeedsAChoiceAndSwitchesOptionsForTheNightQuestion)
{
    auto* s = open<IpassController>("IpassController", "前列腺自测");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title(), QStringLiteral("问题 1/7"));
    auto press = [&] { tap(buttonTitled(s->view(), QStringLiteral("选  择"))); };
    // Rows 0 to 5 are the options A to F. The width picks out the option buttons, because a tag
    // alone could also match another button.
    auto option = [&](int row) {
        for (auto* b : findAll<ui::Button>(s->view()))
            if (b->tag() == row && b->frame().width() == 245)
                tap(b);
    };
    // Pressing without a choice has to leave the screen on question 1.
    press();
    expectCheckAlert(QStringLiteral("请选择选项"));  // the only alert of the run
    EXPECT_EQ(s->count, 0);

    option(1);  // B, then D: the last choice counts
    option(3);
    // This picture shows whether row 3 is chosen; the same pointer is used again after the press
    // to see the mark cleared.
    auto* chosen = qobject_cast<ui::ImageView*>(s->view()->viewWithTag(13));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->image().qimage(), ui::Image::named(QStringLiteral("everyday_button2.png")).qimage());
    settle(nav);
    grab(nav->view(), QStringLiteral("selftest_prostate"));
    press();
    // 3 and not 4: choosing D replaced B instead of adding to it.
    EXPECT_EQ(s->totale_score, 3);
    EXPECT_EQ(s->title(), QStringLiteral("问题 2/7"));
    EXPECT_EQ(chosen->image().qimage(), ui::Image::named(QStringLiteral("everyday_button1.png")).qimage());
    // Questions before the seventh use this wording for F; the seventh replaces it with "F.≥5次".
    EXPECT_EQ(labelWithText(s->view(), QStringLiteral("F.几乎每次"))->tag(), 105);

    // Option A adds no points, so the total stays at 3 up to the end.
    for (int q = 2; q <= 6; ++q) {
        option(0);
        press();
    }
    EXPECT_EQ(s->title(), QStringLiteral("问题 7/7"));
    EXPECT_NE(labelWithText(s->view(), QStringLiteral("A.没有")), nullptr);
    EXPECT_NE(labelWithText(s->view(), QStringLiteral("F.≥5次")), nullptr);
    option(0);
    press();
    auto* page = lastResult();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("前列腺自测"));
    // A total of 3 lies in the mild band, and no single answer was a 4 or a 5.
    EXPECT_EQ(page->DetailString, kProMild);

    // A press after the last question repeats the verdict without points.
    back(s);
    // No option is tapped before this press, yet the result page has to open.
    press();
    // back() took the first result page away, so one page here is the new one.
    ASSERT_TRUE(waitUntil([&] { return results().size() == 1; }));
    EXPECT_EQ(s->totale_score, 3);
    EXPECT_EQ(results().back()->DetailString, kProMild);
}

TEST_F(Questionnaires, ProstateVerdictsFromWholeRuns)
{
    struct Run {
        std::vector<int> answers;
        QString verdict;
    };
    // An answer's number is also its points. The first two runs both total 4 and differ only in
    // how the points are spread, which separates the single-answer rule from the bands.
    const Run runs[] = {
        {{0, 0, 0, 0, 0, 0, 4}, kProSevere},    // 4 points, one of them an answer of 4
        {{1, 1, 1, 1, 0, 0, 0}, kProMild},      // 4 points without one
        {{0, 0, 0, 0, 0, 0, 0}, kProNone},
        {{5, 5, 5, 5, 5, 5, 5}, kProSevere},    // 35
        {{2, 2, 2, 2, 0, 0, 0}, kProModerate},  // 8
    };
    for (const Run& r : runs) {
        auto* s = open<IpassController>("IpassController", "前列腺自测");
        ASSERT_NE(s, nullptr);
        // Each question needs its option first and then the press that moves on, so a run lists
        // seven answers.
        for (int a : r.answers) {
            for (auto* b : findAll<ui::Button>(s->view()))
                if (b->tag() == a && b->frame().width() == 245)
                    tap(b);
            tap(buttonTitled(s->view(), QStringLiteral("选  择")));
        }
        auto* page = lastResult();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->DetailString, r.verdict);
        closeAllScreens();
    }
}

TEST_F(Questionnaires, HepatitisBReadsTheMarkersAsACode)
{
    auto* s = open<HepatitisBController>("HepatitisBController", "乙肝自测");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title(), QStringLiteral("乙肝自测"));
    // The screen starts with five negative markers; a '1' is negative and a '2' positive.
    EXPECT_EQ(s->code(), QStringLiteral("11111"));
    tap(buttonTitled(s->view(), QStringLiteral("查看结果")));
    auto* page = lastResult();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->DetailString, QStringLiteral("过去和现在未感染过HBV。"));
    back(s);

    // Button i switches digit i of the code, so 0, 2 and 4 turn "11111" into "21212".
    for (int i : {0, 2, 4})
        tap(s->Buttons[i]);
    EXPECT_EQ(s->code(), QStringLiteral("21212"));
    settle(nav);
    grab(nav->view(), QStringLiteral("selftest_hepatitisb"));
    tap(buttonTitled(s->view(), QStringLiteral("查看结果")));
    // The earlier page was popped by back(), so a single page with another screen on top means
    // that the new result has arrived.
    ASSERT_TRUE(waitUntil([&] { return results().size() == 1 && nav->topViewController().get() != s; }));
    EXPECT_TRUE(lastResult()->DetailString.contains(QStringLiteral("大三阳")));
    back(s);

    // Button 2 turns "21212" into "21112", then button 3 makes it "21122".
    tap(s->Buttons[2]);  // twice: back to negative
    tap(s->Buttons[3]);
    EXPECT_EQ(s->code(), QStringLiteral("21122"));
    // Buttons 1 and 2 set the two digits that are still negative, which gives "22222", a code with
    // no reading.
    for (int i : {1, 2})
        tap(s->Buttons[i]);
    EXPECT_EQ(s->code(), QStringLiteral("22222"));
    tap(buttonTitled(s->view(), QStringLiteral("查看结果")));
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController().get() != s; }));
    EXPECT_EQ(lastResult()->DetailString, kHepFallback);
}
