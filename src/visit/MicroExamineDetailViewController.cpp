/*
 * Lays out a microbiology report from resuleDict_ as one scrolling page: a box of header fields, a
 * two-line legend, then a white box for each bacterium with a table of its drugs. Positions are
 * worked out from top to bottom in viewDidLoad, where each box's height depends on its number of
 * drugs. The report data must therefore be in place before the view loads.
 */
#include "MicroExamineDetailViewController.h"

#include "Tools/Categories.h"

#include "ui/Label.h"

namespace {

using reports::label;

// Returns a box that has no parent yet; the caller has to add it to a view.
ui::View* whiteBox(const ui::Rect& frame)
{
    auto* box = new ui::View(frame);
    box->setBackgroundColor(Qt::white);
    box->setCornerRadius(2);
    box->setBorder(1, reports::grey(204));
    return box;
}

}  // namespace

MicroExamineDetailViewController::MicroExamineDetailViewController() { setTitle(QStringLiteral("检验单详情")); }

void MicroExamineDetailViewController::viewDidLoad()
{
    // Calls TalvoViewStyle directly, so a viewDidLoad in the immediate base
    // ReportDetailViewController does not run and this method builds the whole page.
    TalvoViewStyle::viewDidLoad();
    addScrollView();

    const auto text = [this](const char* key) { return StringForKey(resuleDict_, QLatin1String(key)); };
    ListArray = {
        {QStringLiteral("报告单号"), text("assay_code")}, {QStringLiteral("报告名称"), text("assay_name")},
        {QStringLiteral("标本种类"), text("sample_type")}, {QStringLiteral("检验医生"), text("audit_name")},
        {QStringLiteral("送检时间"), text("send_time")},  {QStringLiteral("审核时间"), text("audit_time")},
    };
    // The box starts at 10, so adding the height returned by fieldBox gives its lower edge, from
    // which everything below is placed.
    const double fieldsBottom = 10 + reports::fieldBox(ScrollView, 10, 10, ListArray);

    const QColor legendGrey = reports::grey(170);
    label(ScrollView, ui::Rect(10, fieldsBottom + 5, 300, 20),
          QStringLiteral(" S=敏感                      R=耐药                 IB=诱导酶"), ui::systemFont(13), legendGrey);
    label(ScrollView, ui::Rect(10, fieldsBottom + 25, 300, 20),
          QStringLiteral(" I=中介         BLac=β内酰胺酶        R*=产ESBL菌株"), ui::systemFont(13), legendGrey);

    // Two levels use the key "list": here it holds the bacteria, and inside a bacterium it holds
    // the drugs.
    const QVariantList bacteria = resuleDict_.value(QStringLiteral("list")).toList();
    double y = fieldsBottom + 50;
    qsizetype results = 0;
    for (const QVariant& b : bacteria) {
        const QVariantMap bacterium = b.toMap();
        const QVariantList drugs = bacterium.value(QStringLiteral("list")).toList();
        results += drugs.size();
        // The fixed part takes 150 and each drug row 50, so three drugs give a height of 300.
        // Without drugs, the box still shows its headings.
        ui::View* box = whiteBox(ui::Rect(10, y, 300, 150 + 50.0 * drugs.size()));
        // The titles are Chinese and need fromUtf8 below, while the keys are plain ASCII and can
        // be read as Latin-1.
        const struct {
            const char* title;
            const char* key;
            double top;
        } named[] = {{"细菌名称：", "xjmc", 5}, {"培养结果：", "pyjg", 40}};
        for (const auto& n : named) {
            label(box, ui::Rect(10, n.top, 85, 30), QString::fromUtf8(n.title), ui::systemFont(15));
            ui::Label* field = label(box, ui::Rect(95, n.top, 195, 30),
                                     QStringLiteral("  %1").arg(StringForKey(bacterium, QLatin1String(n.key))), ui::systemFont(15));
            field->setBorder(0.5, reports::grey(204));
        }
        label(box, ui::Rect(10, 75, 120, 30), QStringLiteral("药敏结果："), ui::systemFont(15));
        reports::line(ui::Rect(0, 109.5, 300, 0.5), reports::grey(204), box);
        label(box, ui::Rect(10, 110, 110, 40), QStringLiteral("抗生素"), ui::systemFont(15));
        label(box, ui::Rect(120, 110, 100, 40), StringForKey(bacterium, QStringLiteral("method")), ui::systemFont(15));
        label(box, ui::Rect(220, 110, 70, 40), QStringLiteral("敏感度"), ui::systemFont(15))->setTextAlignment(Qt::AlignRight);
        double top = 150;
        for (const QVariant& d : drugs) {
            const QVariantMap drug = d.toMap();
            label(box, ui::Rect(10, top, 110, 50), StringForKey(drug, QStringLiteral("kss")), ui::systemFont(14))->setNumberOfLines(0);
            label(box, ui::Rect(120, top, 100, 50), StringForKey(drug, QStringLiteral("mic")), ui::systemFont(14));
            label(box, ui::Rect(220, top, 70, 50), StringForKey(drug, QStringLiteral("mgd")), ui::systemFont(14))
                ->setTextAlignment(Qt::AlignRight);
            reports::line(ui::Rect(0, top + 49.5, 300, 0.5), reports::grey(238), box);
            top += 50;
        }
        ScrollView->addSubview(box);
        // The step is the box height plus a gap of 10.
        y += 160 + 50.0 * drugs.size();
    }
    // With fieldsBottom at 200 and two bacteria having 3 and 0 drugs, the boxes span 250 to 550
    // and 560 to 710. The content height is 200 + 150 + 320 + 60 = 730, which leaves 20 below the
    // last box.
    ScrollView->setContentSize(ui::Size(320, fieldsBottom + 50.0 * results + 160.0 * bacteria.size() + 60));
}
