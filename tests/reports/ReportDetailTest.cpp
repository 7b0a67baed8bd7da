// The report list and the three report details: cards, the detail request, markers, empty
// fields and the exam layout rule.
#include "ReportTestSupport.h"

#include "visit/CheckDetailViewController.h"
#include "visit/ExamineDetailViewController.h"
#include "visit/MicroExamineDetailViewController.h"
#include "visit/ReportListViewController.h"

#include "ui/TextView.h"

using namespace testsupport;
using namespace reportstest;

namespace {

// The card shows assay_name and send_time, while assay_no and patient_name travel on in the detail
// request as barcode and name.
QVariantMap labEntry(const QString& no, const QString& name, const QString& sent, const QString& patient)
{
    return {{"assay_no", no}, {"assay_name", name}, {"send_time", sent}, {"patient_name", patient}};
}

class ReportListTest : public ::testing::Test {
protected:
    LoopbackApi api;
    std::vector<ScopedEnv> endpoint = api.use();

    // Everything is set before open, so the screen has its data when it appears. The lab flag
    // decides which keys are read and which detail is asked for: assay_no with C001003 for lab
    // reports, item_id with C001002 for exams.
    Opened openList(bool lab, const QVariantList& entries, const QString& card)
    {
        auto list = std::make_shared<ReportListViewController>();
        list->setReportArray(entries);
        list->setIsExamineDetail(lab);
        list->setCardNum(card);
        list->setTitle(lab ? QStringLiteral("检验单列表") : QStringLiteral("检查单列表"));
        screenList = list;
        return open(list);
    }
    // Keeps the controller at hand with its own type, so that tests can reach TableView without
    // casting the top of the stack.
    std::shared_ptr<ReportListViewController> screenList;
};

TEST_F(ReportListTest, LabCardsAndTheirDetailRequest)
{
    // The two patient names differ on purpose. The header takes the first entry's name and the
    // detail request the tapped entry's, so mixing them up would show.
    const QVariantList entries{
        labEntry("L1", QStringLiteral("血常规（五分类）"), "2024-12-03 08:16", QStringLiteral("张晓明")),
        labEntry("L2", QStringLiteral("肝功能+肾功能+血脂+电解质+血糖+心肌酶谱+凝血功能全套检查"), "2024-12-10 07:55",
                 QStringLiteral("别人")),
    };
    Opened s = openList(true, entries, QStringLiteral(" MZ1020345 "));
    QWidget* root = screenList->view();
    // The header: the first entry's name, and the number exactly as typed.
    EXPECT_TRUE(labelWithText(root, QStringLiteral("张晓明")));
    EXPECT_FALSE(labelWithText(root, QStringLiteral("别人")));
    EXPECT_TRUE(labelWithText(root, QStringLiteral(" MZ1020345 ")));
    ASSERT_EQ(screenList->TableView->numberOfRowsInSection(0), 2);
    // The second name is far longer than the first, but both cards must stay 100 high and carry
    // the full text.
    for (int r = 0; r < 2; ++r) {
        auto* cell = screenList->TableView->cellForRowAtIndexPath({0, r});
        EXPECT_EQ(cell->frame().height(), 100);
        const QVariantMap e = entries[r].toMap();
        EXPECT_TRUE(labelWithText(cell, e.value("assay_name").toString()));
        EXPECT_TRUE(labelWithText(cell, e.value("send_time").toString()));
    }
    grab(s.nav->view(), QStringLiteral("reports-list"));

    // The reply has to be scripted before the tap, because the tap itself sends the request.
    api.script(QStringLiteral("C001003"), ok({{"general_assay", QVariantMap{{"assay_no", "L2"}}}}));
    tapRow(screenList->TableView, {0, 1});
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("C001003")));
    const QJsonObject sent = sentJson(api.last());
    // Row 1 was tapped, so its own patient name is sent although the header shows the other one.
    EXPECT_EQ(sent.value("name").toString(), QStringLiteral("别人"));
    EXPECT_EQ(sent.value("barcode").toString(), QStringLiteral("L2"));
    ASSERT_TRUE(s.waitForDepth(3));
    auto* detail = s.topAs<ExamineDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), QStringLiteral("检验单详情"));
    EXPECT_EQ(detail->UserName(), QStringLiteral("别人"));
    // The detail's CardNum holds the report number of the tapped entry, not the card number typed
    // for the list.
    EXPECT_EQ(detail->CardNum(), QStringLiteral("L2"));
    // The detail gets the reply with its general_assay level intact and unpacks it itself.
    EXPECT_EQ(detail->resuleDict().value("general_assay").toMap().value("assay_no"), QVariant("L2"));
}

// The second entry has no item_id and a null patient_name, which covers both ways a value can be
// absent.
TEST_F(ReportListTest, ExamCardsSendTheItemIdAndMissingKeysAsEmptyTexts)
{
    const QVariantList entries{
        QVariantMap{{"item_id", "E7"}, {"item_name", QStringLiteral("胸部CT平扫")}, {"entry_date", "2024-12-05"},
                    {"patient_name", QStringLiteral("张晓明")}},
        QVariantMap{{"item_name", QStringLiteral("腹部彩超")}, {"patient_name", QVariant::fromValue(nullptr)}},
    };
    Opened s = openList(false, entries, QStringLiteral("MZ1020345"));
    auto* first = screenList->TableView->cellForRowAtIndexPath({0, 0});
    EXPECT_TRUE(labelWithText(first, QStringLiteral("胸部CT平扫")));
    EXPECT_TRUE(labelWithText(first, QStringLiteral("2024-12-05")));

    api.script(QStringLiteral("C001002"), ok({{"item_name", QStringLiteral("腹部彩超")}}));
    tapRow(screenList->TableView, {0, 1});
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("C001002")));
    const QJsonObject sent = sentJson(api.last());
    EXPECT_EQ(sent.value("TX").toString(), QStringLiteral("C001002"));
    // QJsonValue::toString also returns an empty string for a missing or null value, so only the
    // isString check proves that an empty text was really sent. The same holds for barcode below.
    EXPECT_TRUE(sent.value("name").isString());
    EXPECT_EQ(sent.value("name").toString(), QString());
    EXPECT_TRUE(sent.value("barcode").isString());
    EXPECT_EQ(sent.value("barcode").toString(), QString());
    ASSERT_TRUE(s.waitForDepth(3));
    auto* detail = s.topAs<CheckDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), QStringLiteral("检查单详情"));
}

// Covers a reply that arrives but carries an error: the list must stay on top.
TEST_F(ReportListTest, FailedDetailRequestOpensNothing)
{
    Opened s = openList(true, {labEntry("L1", "A", "B", "C")}, "N");
    api.script(QStringLiteral("C001003"), LoopbackApi::Reply::json({{"R", 404}, {"I", QStringLiteral("未找到该报告单")}}));
    tapRow(screenList->TableView, {0, 0});
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("C001003")));
    // The request being received does not mean its reply has been handled. Without this pause the
    // depth check could pass before a wrongly opened screen had time to appear.
    settle();
    EXPECT_EQ(s.depth(), 2u);
}

// ---- the details, built from a reply handed to them ----

template <typename T>
std::shared_ptr<T> detailWith(const QVariantMap& reply, Opened& s)
{
    // The reply is set before open, so the view is built from it. Tests using this helper need no
    // LoopbackApi, and T only has to offer setResuleDict. The caller's s is filled so that the
    // navigation stack stays available for screenshots.
    auto d = std::make_shared<T>();
    d->setResuleDict(reply);
    s = open(d);
    return d;
}

// Only name and state vary. The fixed range and unit give every item the same two texts, which
// lets a test count items by counting those labels.
QVariantMap labItem(const QString& name, const QString& state)
{
    return {{"item_name", name}, {"result", "6.8"}, {"range_low", "3.5-5.3"}, {"unit", "mmol/L"}, {"state", state}};
}

// Puts all states into one report and then looks each item up by its name, which ends with the
// state to keep the names distinct.
TEST(LabDetail, MarkersByState)
{
    struct Case {
        QString state, marker;
    };
    // The lower-case "h" shows that states are compared with case, and "N" that an unknown state
    // gives an empty marker instead of its own letter.
    const Case cases[] = {{"H", QStringLiteral("↑")},   {"L", QStringLiteral("↓")}, {"CH", QStringLiteral("↑↑↑")},
                          {"CL", QStringLiteral("↓↓↓")}, {"", ""},                   {"h", ""},
                          {"N", ""}};
    QVariantList items;
    for (const Case& c : cases)
        items << labItem(QStringLiteral("检测#") + c.state, c.state);
    Opened s;
    auto d = detailWith<ExamineDetailViewController>(
        {{"general_assay", QVariantMap{{"assay_no", "L3"}, {"assay_name", QStringLiteral("急诊电解质")}, {"list", items}}}}, s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        ui::Label* name = labelWithText(d->ScrollView, QStringLiteral("检测#") + c.state);
        ASSERT_NE(name, nullptr);
        // The marker is the label on the item's first line under "状态".
        ui::Label* marker = nullptr;
        // Searches among the labels that share the name's parent. The same y keeps the search on
        // the item's first line, and x from 230 leaves out the columns further left.
        for (auto* l : findAll<ui::Label>(name->parentWidget()))
            if (l->frame().y() == name->frame().y() && l->frame().x() >= 230)
                marker = l;
        // The label must exist for states without a marker too; only its text is empty.
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->text(), c.marker);
        if (!c.marker.isEmpty()) {
            EXPECT_EQ(marker->textColor(), QColor(Qt::red));
        }
    }
    // Title and value share one label, and each item must have exactly one such label, so the
    // count equals the number of cases.
    EXPECT_EQ(labelsWithText(d->ScrollView, QStringLiteral("参考范围:3.5-5.3")).size(), std::size(cases));
    EXPECT_EQ(labelsWithText(d->ScrollView, QStringLiteral("单位:mmol/L")).size(), std::size(cases));
}

// The null audit_name sits between filled fields, so a row left blank for it would push the audit
// time down from 150 to 200.
TEST(LabDetail, EmptyFieldsGetNoRowAndLeaveNoGap)
{
    Opened s;
    auto d = detailWith<ExamineDetailViewController>(
        {{"general_assay", QVariantMap{{"assay_no", "L2025010600033"},
                                       {"assay_name", QStringLiteral("急诊电解质+血糖")},
                                       {"audit_name", QVariant::fromValue(nullptr)},
                                       {"send_time", "2025-01-06 22:41"},
                                       {"audit_time", "2025-01-06 23:05"},
                                       {"list", QVariantList{labItem("K", "CH")}}}}},
        s);
    const QStringList titles{QStringLiteral("报告单号:"), QStringLiteral("报告名称:"), QStringLiteral("送检时间:"),
                             QStringLiteral("审核时间:")};
    EXPECT_FALSE(labelWithText(d->ScrollView, QStringLiteral("审核医生:")));
    double lastBottom = 0;
    for (int i = 0; i < titles.size(); ++i) {
        ui::Label* l = labelWithText(d->ScrollView, titles[i]);
        ASSERT_NE(l, nullptr) << titles[i].toStdString();
        // Rows are 50 high and counted without the skipped field: the fourth title, i = 3, stands
        // at 150.
        EXPECT_EQ(l->frame().y(), 50.0 * i);
        // QRect::bottom() is y + height - 1, so one is added to get the real lower edge.
        lastBottom = l->parentWidget()->geometry().bottom() + 1;
    }
    EXPECT_EQ(d->ListArray.size(), 5);
    ui::ImageView* notice = nullptr;
    // The notice has no text to search for, so it is recognised by its size of 300 by 30.
    for (auto* iv : findAll<ui::ImageView>(d->ScrollView))
        if (iv->frame().size() == ui::Size(300, 30))
            notice = iv;
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->image().isNull());
    // The notice follows the last field row; up to 6 points of spacing are tolerated.
    EXPECT_NEAR(notice->frame().y(), lastBottom, 6);
    // Four field rows and one item: 4 × 50 + 85 + 110.
    EXPECT_EQ(d->ScrollView->contentSize().height(), 4 * 50 + 85 + 110);
}

// Three thin replies: no record at all, a record without a list, and a record whose list is empty.
// None may produce item rows, and the column heads must appear in all of them.
TEST(LabDetail, WithoutRecordOrItemsShowsTheHeadRowOnly)
{
    for (const QVariantMap& reply : {QVariantMap{}, QVariantMap{{"general_assay", QVariantMap{{"assay_no", "L9"}}}},
                                     QVariantMap{{"general_assay", QVariantMap{{"assay_no", "L9"}, {"list", QVariantList{}}}}}}) {
        Opened s;
        auto d = detailWith<ExamineDetailViewController>(reply, s);
        const bool hasRecord = reply.contains("general_assay");
        EXPECT_EQ(labelWithText(d->ScrollView, QStringLiteral("报告单号:")) != nullptr, hasRecord);
        EXPECT_TRUE(labelWithText(d->ScrollView, QStringLiteral("项目")));
        EXPECT_TRUE(labelWithText(d->ScrollView, QStringLiteral("状态")));
        EXPECT_TRUE(labelsWithText(d->ScrollView, QStringLiteral("单位:")).empty());
        // With no items only the fixed 110 remains, plus 50 for the one filled field: 160 with a
        // record, 110 without.
        EXPECT_EQ(d->ScrollView->contentSize().height(), (hasRecord ? 50 : 0) + 110);
    }
}

// The text view that shows a value, and where it stands against its label.
ui::TextView* valueView(QWidget* root, const QString& text)
{
    for (auto* tv : findAll<ui::TextView>(root))
        if (tv->text() == text)
            return tv;
    return nullptr;
}

// Checks the layout rule from both sides: a value that fits is 210 wide and stands beside its
// label, a longer one is 290 wide and starts 40 below the label's top.
TEST(ExamDetail, ShortValuesStandBesideTheirLabelsLongOnesGoUnder)
{
    const QString longConclusion = QStringLiteral(
        "右肺上叶后段小结节，直径约4mm，边界清楚，考虑良性可能性大，建议12个月后复查胸部CT；"
        "双肺纹理增多，请结合临床。");
    Opened s;
    auto d = detailWith<CheckDetailViewController>({{"item_name", QStringLiteral("胸部CT平扫")},
                                                    {"entry_date", "2024-12-05"},
                                                    {"result", QStringLiteral("双肺纹理清晰")},
                                                    {"conclusion", longConclusion}},
                                                   s);
    ui::TextView* shortOne = valueView(d->ScrollView, QStringLiteral("胸部CT平扫"));
    ASSERT_NE(shortOne, nullptr);
    // The exam titles end in a full-width colon, while the lab and micro titles use the plain one.
    // A search with the wrong colon finds nothing.
    ui::Label* label = labelWithText(d->ScrollView, QStringLiteral("报告名称："));
    ASSERT_NE(label, nullptr);
    // The text view's frame may reach up to 5 points into the label's.
    EXPECT_GE(shortOne->frame().x(), label->frame().right() - 5);
    EXPECT_EQ(shortOne->frame().width(), 210);
    // A difference below one row height of 40 means both are on the same row without demanding
    // equal tops.
    EXPECT_LT(std::abs(shortOne->frame().y() - label->frame().y()), 40);

    ui::TextView* longOne = valueView(d->ScrollView, longConclusion);
    ASSERT_NE(longOne, nullptr);
    ui::Label* conclusion = labelWithText(d->ScrollView, QStringLiteral("结论："));
    ASSERT_NE(conclusion, nullptr);
    EXPECT_EQ(longOne->frame().width(), 290);
    EXPECT_EQ(longOne->frame().y(), conclusion->frame().y() + 40);
    EXPECT_GT(longOne->frame().height(), 40);
    // Three rows of 40 beside, one of 40 plus the value's height, from the top at 5.
    EXPECT_EQ(d->ContentHeight, 5 + 3 * 40 + 40 + int(longOne->frame().height()));
    EXPECT_EQ(longOne->parentWidget()->height(), d->ContentHeight);
    EXPECT_EQ(d->ScrollView->contentSize().height(), d->ContentHeight + 40);
    grab(s.nav->view(), QStringLiteral("reports-exam-detail"));
}

// Unlike the lab detail, which drops empty fields, the exam detail keeps its rows in place. An
// empty value counts as short, so each row takes 40 and the height is 165.
TEST(ExamDetail, AllFourRowsShowEvenWhenEmpty)
{
    Opened s;
    auto d = detailWith<CheckDetailViewController>({}, s);
    for (const char* t : {"报告名称：", "检查日期：", "结果：", "结论："})
        EXPECT_TRUE(labelWithText(d->ScrollView, QString::fromUtf8(t))) << t;
    EXPECT_EQ(d->ContentHeight, 5 + 4 * 40);
}

// The second bacterium has only a name, so this also covers missing result, method and antibiotic
// list.
TEST(MicroDetail, FieldsBacteriaAndAntibiotics)
{
    const QVariantMap reply{
        {"assay_code", "M1"},
        {"assay_name", QStringLiteral("痰培养+药敏")},
        {"sample_type", ""},
        {"send_time", "2024-12-01"},
        {"list", QVariantList{QVariantMap{{"xjmc", QStringLiteral("肺炎克雷伯菌")},
                                          {"pyjg", QStringLiteral("中量生长")},
                                          {"method", "MIC"},
                                          {"list", QVariantList{QVariantMap{{"kss", QStringLiteral("阿米卡星")}, {"mic", "<=2"}, {"mgd", "S"}},
                                                                QVariantMap{{"kss", QStringLiteral("头孢曲松")}, {"mic", ">=64"}, {"mgd", "R"}}}}},
                              QVariantMap{{"xjmc", QStringLiteral("白色念珠菌")}}}},
    };
    Opened s;
    auto d = detailWith<MicroExamineDetailViewController>(reply, s);
    EXPECT_EQ(d->title(), QStringLiteral("检验单详情"));
    EXPECT_TRUE(labelWithText(d->ScrollView, QStringLiteral("报告单号:")));
    // An empty text and a missing key both suppress the row: sample_type is "" and the examining
    // doctor is not in the reply.
    EXPECT_FALSE(labelWithText(d->ScrollView, QStringLiteral("标本种类:")));
    EXPECT_FALSE(labelWithText(d->ScrollView, QStringLiteral("检验医生:")));
    // The two leading spaces belong to the label's text and are needed for the match.
    EXPECT_TRUE(labelWithText(d->ScrollView, QStringLiteral("  肺炎克雷伯菌")));
    EXPECT_TRUE(labelWithText(d->ScrollView, QStringLiteral("  中量生长")));
    EXPECT_TRUE(labelWithText(d->ScrollView, QStringLiteral("MIC")));
    EXPECT_TRUE(labelWithText(d->ScrollView, QStringLiteral(">=64")));
    // The antibiotic heading appears once per bacterium, even for the one without any antibiotics.
    EXPECT_EQ(labelsWithText(d->ScrollView, QStringLiteral("抗生素")).size(), 2u);
    // Three field rows, two antibiotic results, two bacteria: 10 + 150 + 100 + 320 + 60.
    EXPECT_EQ(d->ScrollView->contentSize().height(), 10 + 150 + 50 * 2 + 160 * 2 + 60);
}

}  // namespace
