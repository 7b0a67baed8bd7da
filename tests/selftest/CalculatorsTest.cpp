// The self-test menu, the result page and the four calculators: their arithmetic as tables of
// cases (band edges, bad input), and the screens driven as a person would.
#include "SelfTestSupport.h"

#include "selftest/BMIvaluesController.h"
#include "selftest/ExpectedDateController.h"
#include "selftest/HealthDetailViewController.h"
#include "selftest/HealthGadgetController.h"
#include "selftest/SelfTestRules.h"
#include "selftest/SmokingTestController.h"
#include "selftest/WaistHipRatioController.h"

#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/TextView.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace selftesttest;

namespace {

// Checks the rules in the selftest namespace with tables of typed text, then drives the menu, the
// four calculators and the result page as screens. bmi and waistHip hand back an alert and a text,
// and the tables expect just one of the two to be filled. The screen tests share a fixture that
// opens the menu by class name, taps a picture and reads the outcome from the result page.
// Arithmetic and band edges belong in the tables; the screen tests show that fields, buttons and
// the chosen options reach those rules.
struct Case {
    const char* a;
    const char* b;
    const char* c;
    const char* alert;   // the input alert, or nullptr
    const char* opens;   // the start of the result text
};

// The sentence that follows the BMI figure, up to the point where the verdict's own opening
// starts. The comma after the word is an ASCII one and the last is full-width; the comparison
// depends on both.
QString advice(const char* word) { return QStringLiteral("您的体重状况为：%1,根据本计算，").arg(QString::fromUtf8(word)); }

}  // namespace

TEST(SelfTestNumbers, AreReadAsThePhoneReadsAFloat)
{
    // Leading blanks are skipped, the longest number at the start is taken and the rest is
    // ignored, so "42kg" gives 42. Text without a number gives 0 rather than an error, and the
    // calculators rely on their range checks to refuse it.
    const std::pair<const char*, float> cases[] = {
        {"", 0}, {"abc", 0}, {"  42", 42}, {"42kg", 42}, {"1.75m", 1.75f}, {".5", 0.5f}, {"-3", -3},
        {"1e2", 100}, {"１２", 0} /* full-width digits are no number */, {"+7.", 7},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_FLOAT_EQ(selftest::readFloat(QString::fromUtf8(text)), value);
    }
}

TEST(SelfTestBmi, ChecksTheInputsInOrderAndBandsAdultsAndChildren)
{
    // Age is checked first, then height, then weight, and the first bad one names the alert: with
    // three empty fields it is the age. Heights are in centimetres and chosen for easy sums: 200
    // divides the weight by 4, so 74 gives 18.50, and 100 makes the weight itself the BMI. The
    // same 16.00 is normal at age 11 but underweight at 11.5, which shows that the child bands end
    // at 11 and not just below 12.
    const Case cases[] = {
        // age, height, weight
        {"", "", "", "请正确输入年龄", nullptr},
        {"30", "", "", "请正确输入身高", nullptr},
        {"30", "170", "", "请正确输入体重", nullptr},
        {"0.5", "170", "60", "请正确输入年龄", nullptr},
        {"100.5", "170", "60", "请正确输入年龄", nullptr},
        {"30", "9.9", "60", "请正确输入身高", nullptr},
        {"30", "2500.1", "60", "请正确输入身高", nullptr},
        {"30", "170", "500.5", "请正确输入体重", nullptr},
        {"abc", "170", "60", "请正确输入年龄", nullptr},
        // The limits themselves are accepted (the lenient height limit stays as it is).
        {"100", "2500", "500", nullptr, "您的BMI值是：0.80。"},
        {"1", "10", "1", nullptr, "您的BMI值是：100.00。"},
        // Age 11 takes the child bands, 11.5 and 12 the adult ones.
        {"11", "100", "16", nullptr, "您的BMI值是：16.00。您的体重状况为：正常,"},
        {"11.5", "100", "16", nullptr, "您的BMI值是：16.00。您的体重状况为：偏瘦,"},
        {"12", "100", "16", nullptr, "您的BMI值是：16.00。您的体重状况为：偏瘦,"},
        // Adult edges: a value on a limit belongs to the band above; single precision counts.
        {"30", "200", "74", nullptr, "您的BMI值是：18.50。您的体重状况为：正常,"},
        {"30", "200", "95.6", nullptr, "您的BMI值是：23.90。您的体重状况为：正常,"},
        {"30", "200", "96", nullptr, "您的BMI值是：24.00。您的体重状况为：偏胖,"},
        {"30", "200", "107.6", nullptr, "您的BMI值是：26.90。您的体重状况为：偏胖,"},  // just below in single precision
        {"30", "200", "107.7", nullptr, "您的BMI值是：26.92。您的体重状况为：肥胖,"},
        {"30", "200", "120", nullptr, "您的BMI值是：30.00。您的体重状况为：重度肥胖,"},
        // Child edges.
        {"8", "100", "15", nullptr, "您的BMI值是：15.00。您的体重状况为：正常,"},
        {"8", "100", "14.9", nullptr, "您的BMI值是：14.90。您的体重状况为：偏瘦,"},
        {"8", "100", "18", nullptr, "您的BMI值是：18.00。您的体重状况为：偏胖,"},
        {"8", "100", "20", nullptr, "您的BMI值是：20.00。您的体重状况为：轻度肥胖,"},
        {"8", "100", "22", nullptr, "您的BMI值是：22.00。您的体重状况为：中度肥胖,"},
        {"8", "100", "25", nullptr, "您的BMI值是：25.00。您的体重状况为：重度肥胖,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "/" + c.b + "/" + c.c);
        const auto out = selftest::bmi(QString::fromUtf8(c.a), QString::fromUtf8(c.b), QString::fromUtf8(c.c));
        // An alert must match in full and leave the text empty. A verdict is compared only by its
        // start, because advice follows it; the two rows at the limits stop after the figure and
        // leave the band open.
        if (c.alert) {
            EXPECT_EQ(out.alert, QString::fromUtf8(c.alert));
            EXPECT_TRUE(out.text.isEmpty());
        } else {
            EXPECT_TRUE(out.alert.isEmpty());
            EXPECT_TRUE(out.text.startsWith(QString::fromUtf8(c.opens))) << out.text.toStdString();
        }
    }
}

TEST(SelfTestBmi, EveryVerdictKeepsItsOpeningAndNamesItsWord)
{
    // Words here must also be keys of the inputs map below, since at() throws for a missing one.
    const std::pair<const char*, const char*> openings[] = {
        {"正常", "您目前的体重在健康范围内，患心血管疾病、糖尿病、高血压、高血脂等疾病风险较低，请继续保持。"},
        {"偏瘦", "您目前的体重低于正常范围，"},
        {"偏胖", "您目前的体重稍高于正常范围，"},
        {"轻度肥胖", "您目前的体重属于轻度肥胖，"},
        {"中度肥胖", "您目前属于中度肥胖，"},
        {"肥胖", "您目前属于肥胖，"},
        {"重度肥胖", "您目前属于重度肥胖，"},
    };
    // A weight for each word: adults for the adult words, a child for the two child-only ones.
    const std::map<QString, std::pair<const char*, const char*>> inputs{
        {"正常", {"30", "60"}}, {"偏瘦", {"30", "40"}}, {"偏胖", {"30", "75"}}, {"轻度肥胖", {"8", "62"}},
        {"中度肥胖", {"8", "70"}}, {"肥胖", {"30", "85"}}, {"重度肥胖", {"30", "100"}},
    };
    // With a height of 170 the weight is divided by 2.89. An adult of 75 gets about 25.95, above
    // 24 and below 26.9; a child of 62 gets about 21.45, between 20 and 22, and one of 70 about
    // 24.22, between 22 and 25.
    for (const auto& [word, opening] : openings) {
        SCOPED_TRACE(word);
        const auto& in = inputs.at(QString::fromUtf8(word));
        const QString text = selftest::bmi(in.first, "170", in.second).text;
        // Cuts off the first sentence, the one with the figure. The decimal point is an ASCII dot,
        // so the first full-width stop is the end of that sentence. If there were none, indexOf
        // would give -1, the whole text would remain and the comparison below would fail.
        const QString tail = text.mid(text.indexOf(QStringLiteral("。")) + 1);
        EXPECT_TRUE(tail.startsWith(advice(word) + QString::fromUtf8(opening))) << text.toStdString();
        // Each verdict except the normal one has to send the reader to a doctor or a check-up.
        if (QString::fromUtf8(word) != QStringLiteral("正常")) {
            EXPECT_TRUE(tail.contains(QStringLiteral("医")) || tail.contains(QStringLiteral("体检"))) << text.toStdString();
        }
    }
}

TEST(SelfTestWaistHip, BandsBySexAndRefusesValuesOutOfRange)
{
    const QString thin = QStringLiteral("根据本计算，您目前体型偏瘦，请适当调整饮食结构，增加富含营养的食物摄入（如蔬菜水果、肉制品、鱼类等），同时加强锻炼。");
    const QString normal = QStringLiteral("根据本计算，您目前体型属正常范围，请继续保持。");
    const QString plump = QStringLiteral("根据本计算，您目前体型稍胖，腹部脂肪稍有堆积。请加强锻炼，调整饮食结构。");
    const QString obese = QStringLiteral("根据本计算，您目前体型有肥胖可能，腹部脂肪堆积较多。");
    struct Row {
        const char *waist, *hip;
        bool men;
        QString alert, starts;
    };
    // With a hip of 100 the waist reads as the ratio in hundredths. Men are normal from 85 to 90
    // and obese at 91, with no row for the slightly plump text; women are normal at 67, plump at
    // 81 and obese at 86. Both measures are accepted at 200 and the waist at 1, while 0.5, 0, 201
    // and empty text are refused.
    const Row rows[] = {
        {"84", "100", true, {}, thin},      {"85", "100", true, {}, normal}, {"90", "100", true, {}, normal},
        {"91", "100", true, {}, obese},     {"66", "100", false, {}, thin},  {"67", "100", false, {}, normal},
        {"81", "100", false, {}, plump},    {"86", "100", false, {}, obese}, {"1", "200", true, {}, thin},
        {"200", "200", true, {}, obese},    {"201", "100", true, "请正确输入数值", {}},
        {"80", "0", false, "请正确输入数值", {}}, {"", "", true, "请正确输入数值", {}},
        {"0.5", "100", false, "请正确输入数值", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.waist) + "/" + r.hip + (r.men ? " men" : " women"));
        const auto out = selftest::waistHip(r.waist, r.hip, r.men);
        EXPECT_EQ(out.alert, r.alert);
        // The obese text goes on after the shared opening, so it must start with it and be longer.
        // The others are compared whole, which also makes the text empty in the rows that expect
        // an alert.
        if (r.starts == obese)
            EXPECT_TRUE(out.text.startsWith(obese) && out.text.size() > obese.size()) << out.text.toStdString();
        else
            EXPECT_EQ(out.text, r.starts);
    }
}

TEST(SelfTestSmoking, ComputesDaysByTarLevelAndChecksTheRange)
{
    struct Row {
        const char *years, *perDay;
        int factor;
        QString expect;
    };
    // The figures follow years × 365 × cigarettes a day × factor ÷ 1440, the minutes in a day: 10
    // × 365 × 20 × 11 ÷ 1440 is 557.64. Exactly 100 years and 200 a day still pass; 101 and 201 do
    // not. An empty field reads as 0 and is refused like a typed 0.
    const Row rows[] = {
        {"10", "20", 11, "吸烟对您的危害:减少557.64天寿命。"},
        {"10", "20", 7, "吸烟对您的危害:减少354.86天寿命。"},
        {"10", "20", 5, "吸烟对您的危害:减少253.47天寿命。"},
        {"1", "1", 5, "吸烟对您的危害:减少1.27天寿命。"},
        {"100", "200", 11, "吸烟对您的危害:减少55763.89天寿命。"},
        {"0", "20", 11, "请正确输入数值"},
        {"101", "20", 11, "请正确输入数值"},
        {"10", "201", 11, "请正确输入数值"},
        {"10", "", 11, "请正确输入数值"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.years) + "/" + r.perDay);
        const auto out = selftest::smoking(r.years, r.perDay, r.factor);
        // One column serves for both outcomes: the alert is compared when there is one, the result
        // text otherwise.
        EXPECT_EQ(out.alert.isEmpty() ? out.text : out.alert, r.expect);
    }
}

// Figures that fall exactly on a half in binary: "%.2f" rounds them to even (18.125 gives 18.12),
// not up.
TEST(SelfTestFigures, RoundAnExactHalfAsPrintfDoes)
{
    struct Row {
        const char *a, *b, *c;  // BMI: age, height, weight; smoking: years, a day, tar factor
        const char* expect;
    };
    // Eighths are exact in binary, so these are true ties and not figures that merely look like
    // one: 72.5 ÷ 4 is exactly 18.125. Adding a half and cutting off would give 18.13 and fail
    // here.
    const Row bmi[] = {
        {"30", "200", "72.5", "您的BMI值是：18.12。"},  // 18.125
        {"30", "200", "74.5", "您的BMI值是：18.62。"},  // 18.625
        {"30", "200", "73.5", "您的BMI值是：18.38。"},  // 18.375: to even is up
        {"30", "100", "20.125", "您的BMI值是：20.12。"},
    };
    for (const Row& r : bmi) {
        SCOPED_TRACE(std::string(r.b) + "/" + r.c);
        EXPECT_TRUE(selftest::bmi(r.a, r.b, r.c).text.startsWith(QString::fromUtf8(r.expect)))
            << selftest::bmi(r.a, r.b, r.c).text.toStdString();
    }
    // The weights of the sum are picked to end in eighths as well: 36 × 365 × 5 ÷ 1440 is exactly
    // 45.625. The factor is kept as text to share the Row type and is turned into a number in the
    // loop.
    const Row smoking[] = {
        {"1", "36", "5", "吸烟对您的危害:减少45.62天寿命。"},    // 45.625
        {"1", "108", "11", "吸烟对您的危害:减少301.12天寿命。"}, // 301.125
        {"1", "108", "7", "吸烟对您的危害:减少191.62天寿命。"},  // 191.625
        {"1", "36", "7", "吸烟对您的危害:减少63.88天寿命。"},    // 63.875: to even is up
    };
    for (const Row& r : smoking) {
        SCOPED_TRACE(std::string(r.a) + "/" + r.b + "/" + r.c);
        EXPECT_EQ(selftest::smoking(r.a, r.b, QString::fromLatin1(r.c).toInt()).text, QString::fromUtf8(r.expect));
    }
}

TEST(SelfTestDueDate, CountsCalendarDaysFromTheLocalDay)
{
    struct Row {
        QDateTime picked;
        const char* due;
    };
    // Each due date lies 280 calendar days after the picked day: 1 March 2014 is day 60 of its
    // year, and day 340 is 6 December. The time of day must not matter, so the rows sit close to
    // midnight, where a conversion to UTC or a sum in seconds could slip into a neighbouring day.
    const Row rows[] = {
        {QDateTime(QDate(2014, 3, 1), QTime(0, 0, 30)), "2014-12-06"},  // just after midnight
        {QDateTime(QDate(2014, 3, 1), QTime(12, 0)), "2014-12-06"},
        {QDateTime(QDate(2014, 3, 1), QTime(23, 59, 59)), "2014-12-06"},
        {QDateTime(QDate(2026, 3, 31), QTime(0, 5)), "2027-01-05"},     // month and year end
        {QDateTime(QDate(2026, 12, 31), QTime(23, 30)), "2027-10-07"},
        {QDateTime(QDate(2027, 5, 25), QTime(0, 1)), "2028-02-29"},     // onto a leap day
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.picked.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(selftest::dueDate(r.picked), QStringLiteral("您的预产期为：") + r.due);
    }
}

namespace {

class SelfTestScreens : public ::testing::Test {
protected:
    // Keeps the screens alive: the helpers below return raw pointers that are good only while
    // their screen is on this stack. Opening the menu again replaces the stack.
    std::shared_ptr<ui::NavigationController> nav;
    void SetUp() override { themeBars(); }

    // The menu is made through the class registry, by name, the way it opens its own tests. The
    // result is null if the top screen is of another class.
    HealthGadgetController* openMenu()
    {
        auto make = ui::classFromString(QStringLiteral("HealthGadgetController"));
        EXPECT_TRUE(make);
        nav = showScreen(make());
        return dynamic_cast<HealthGadgetController*>(nav->topViewController().get());
    }

    template <typename T>
    T* openTest(int index)
    {
        // A picture carries its place in the menu as its tag, and the width of 60 tells it from
        // other buttons with the same tag. When the wanted screen does not come up the result is
        // null, so callers check it before use.
        auto* menu = openMenu();
        auto buttons = findAll<ui::Button>(menu->view());
        for (auto* b : buttons)
            if (b->tag() == index && b->frame().width() == 60)
                tap(b);
        EXPECT_TRUE(waitUntil([&] { return dynamic_cast<T*>(nav->topViewController().get()) != nullptr; }));
        settle();  // slid in
        return dynamic_cast<T*>(nav->topViewController().get());
    }

    HealthDetailViewController* resultPage()
    {
        // The outcome of the wait is dropped on purpose of the cast below: after a timeout it
        // yields null, and the callers check for that.
        waitUntil([&] { return dynamic_cast<HealthDetailViewController*>(nav->topViewController().get()) != nullptr; });
        return dynamic_cast<HealthDetailViewController*>(nav->topViewController().get());
    }

    // "查看结果" on the screen opens the result page with this title and text.
    void expectResult(ui::ViewController* s, const QString& title, const QString& text)
    {
        tap(buttonTitled(s->view(), QStringLiteral("查看结果")));
        auto* page = resultPage();
        // This leaves only the helper, not the test that called it, so whatever the test does
        // after it still runs.
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->title(), title);
        EXPECT_EQ(page->DetailString, text);
    }
};

}  // namespace

TEST_F(SelfTestScreens, MenuShowsEightPicturesThatOpenTheirTestsByName)
{
    auto* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("健康小工具"));
    const char* titles[] = {"BMI自测", "吸烟危害自测", "乙肝自测", "预产期自测", "前列腺自测", "高血压自测", "脂肪肝自测", "腰臀比自测"};
    const char* classes[] = {"BMIvaluesController", "SmokingTestController", "HepatitisBController", "ExpectedDateController",
                             "IpassController", "HypertensionController", "FattyLiverController", "WaistHipRatioController"};
    // Here i is the tag, the place in the grid and the index into the tables, so their order must
    // agree with the menu's. Four pictures make a row, 76 apart, with rows 95 apart: entry 5 is in
    // column 1 of row 1, at (92, 106).
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ui::Button* picture = nullptr;
        for (auto* b : findAll<ui::Button>(menu->view()))
            if (b->tag() == i && b->frame().width() == 60)
                picture = b;
        ASSERT_NE(picture, nullptr);
        // The second row starts at the fifth entry.
        EXPECT_EQ(picture->frame(), ui::Rect(16 + 76 * (i % 4), 11 + 95 * (i / 4), 60, 60));
        EXPECT_FALSE(picture->image().isNull());
        auto* caption = labelWithText(menu->view(), QString::fromUtf8(titles[i]));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->frame(), ui::Rect(5 + 76 * (i % 4), 73 + 95 * (i / 4), 84, 21));

        tap(picture);
        ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 2; }));
        auto top = nav->topViewController();
        EXPECT_EQ(top->className(), QString::fromUtf8(classes[i]));
        // The question screens put their counter in place of the menu's title.
        const char* counters[] = {"", "", "", "", "问题 1/7", "问题 1/13", "问题 1/20", ""};
        // An empty counter means that the screen keeps the title of its menu entry.
        EXPECT_EQ(top->title(), QString::fromUtf8(*counters[i] ? counters[i] : titles[i]));
        // The menu must be back on top, alone, before the next round looks for its picture and
        // counts two screens again.
        nav->popViewControllerAnimated(false);
        ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 1; }));
    }
    settle(nav);
    grab(nav->view(), QStringLiteral("selftest_menu"));
}

TEST_F(SelfTestScreens, ResultPageShowsItsTextOnceReadOnlyAndScrolling)
{
    auto page = std::make_shared<HealthDetailViewController>();
    QString longText;
    for (int i = 0; i < 60; ++i)
        longText += QStringLiteral("第%1行：根据本测试的结果说明。\n").arg(i);
    // The text is set before the page is shown, because the text view takes it when the view is
    // built. The second call further down comes too late and must leave the shown text alone.
    page->setDetailString(longText);
    nav = showScreen(page);
    ASSERT_TRUE(page->textView);
    EXPECT_EQ(page->textView->text(), longText);
    EXPECT_FALSE(page->textView->isEditable());
    EXPECT_EQ(page->textView->frame(), ui::Rect(10, 10, 300, ui::Window::screenHeight() - 64));
    page->setDetailString(QStringLiteral("后来的文字"));
    EXPECT_EQ(page->textView->text(), longText);
}

TEST_F(SelfTestScreens, BmiChecksTheFieldsAndShowsTheVerdict)
{
    auto* s = openTest<BMIvaluesController>(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title(), QStringLiteral("BMI自测"));
    // With empty fields the age is the first thing missed; the alert must not open a result page,
    // so the stack stays at two.
    tap(buttonTitled(s->view(), QStringLiteral("查看结果")));
    expectCheckAlert(QStringLiteral("请正确输入年龄"));
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    type(s->TextField1, QStringLiteral("30"));
    type(s->TextField2, QStringLiteral("200"));
    type(s->TextField3, QStringLiteral("74"));
    tap(buttonTitled(s->view(), QStringLiteral("查看结果")));
    auto* page = resultPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("BMI自测"));
    // Only the start is compared, 74 ÷ 4 being 18.50; the advice after it is covered by the
    // verdict table.
    EXPECT_TRUE(page->DetailString.startsWith(QStringLiteral("您的BMI值是：18.50。您的体重状况为：正常,")));
    settle(nav);
    grab(nav->view(), QStringLiteral("selftest_bmi_result"));

    // Back on the form, the inputs are as they were.
    nav->popViewControllerAnimated(false);
    // The form stayed on the stack under the result, so s still points to the same screen and its
    // fields can be read.
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController().get() == s; }));
    EXPECT_EQ(s->TextField3->text(), QStringLiteral("74"));
    EXPECT_FLOAT_EQ(s->wei, 74);
    settle(nav);
    grab(nav->view(), QStringLiteral("selftest_bmi_form"));
}

TEST_F(SelfTestScreens, WaistHipSexButtonsSelectTheSexTapped)
{
    auto* s = openTest<WaistHipRatioController>(7);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->MenBtn->isSelected());
    tap(s->MenBtn);  // tapping the chosen sex keeps it
    EXPECT_TRUE(s->MenBtn->isSelected());
    EXPECT_FALSE(s->WomBtn->isSelected());
    tap(s->WomBtn);
    EXPECT_TRUE(s->WomBtn->isSelected());
    EXPECT_FALSE(s->MenBtn->isSelected());
    tap(s->WomBtn);
    EXPECT_TRUE(s->WomBtn->isSelected());

    // 81 to 100 tells the sexes apart: it is slightly plump for a woman but thin for a man, so the
    // text proves that the tapped sex reached the calculation.
    type(s->UpField, QStringLiteral("81"));
    type(s->DownField, QStringLiteral("100"));
    settle(nav);
    grab(nav->view(), QStringLiteral("selftest_waisthip_form"));
    expectResult(s, QStringLiteral("腰臀比自测"), QStringLiteral("根据本计算，您目前体型稍胖，腹部脂肪稍有堆积。请加强锻炼，调整饮食结构。"));
}

TEST_F(SelfTestScreens, SmokingTarButtonsKeepOneChosen)
{
    auto* s = openTest<SmokingTestController>(1);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->TarBtns[0]->isSelected());
    // The second tap falls on the button already chosen and must not clear it.
    tap(s->TarBtns[1]);
    tap(s->TarBtns[1]);
    EXPECT_FALSE(s->TarBtns[0]->isSelected());
    EXPECT_TRUE(s->TarBtns[1]->isSelected());
    EXPECT_FALSE(s->TarBtns[2]->isSelected());
    // Only the years are filled in, so the empty count reads as 0 and is refused.
    type(s->TimeField, QStringLiteral("10"));
    tap(buttonTitled(s->view(), QStringLiteral("查看结果")));
    expectCheckAlert(QStringLiteral("请正确输入数值"));
    type(s->CountField, QStringLiteral("20"));
    // 354.86 is the figure for factor 7 (10 × 365 × 20 × 7 ÷ 1440), so the middle button's choice
    // was used. The page's title differs from the menu entry's longer one.
    expectResult(s, QStringLiteral("吸烟自测"), QStringLiteral("吸烟对您的危害:减少354.86天寿命。"));
}

TEST_F(SelfTestScreens, DueDateTakesThePickedDay)
{
    auto* s = openTest<ExpectedDateController>(3);
    ASSERT_NE(s, nullptr);
    // Ten minutes past midnight, local time: read in UTC it could become the day before and move
    // the due date.
    s->DatePicker->setDate(QDateTime(QDate(2014, 3, 1), QTime(0, 10)));
    settle(nav);
    grab(nav->view(), QStringLiteral("selftest_duedate"));
    expectResult(s, QStringLiteral("预产期自测"), QStringLiteral("您的预产期为：2014-12-06"));
}
