/*
 * Lays out an exam sheet as one white box of titled texts, growing downwards with the length of
 * each text. It sends no request: the values come from resuleDict_, which must therefore be set
 * before the view loads. ContentHeight is the running y inside the box and ends up as the box's
 * height.
 */
#include "CheckDetailViewController.h"

#include "Tools/Categories.h"

#include "ui/Label.h"
#include "ui/TextView.h"

#include <cmath>

CheckDetailViewController::CheckDetailViewController()
{
    setTitle(QStringLiteral("检查单详情"));
    ContentHeight = 5;
}

void CheckDetailViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    addScrollView();

    const auto text = [this](const char* key) { return StringForKey(resuleDict_, QLatin1String(key)); };
    ListArray = {
        {QStringLiteral("报告名称："), text("item_name")},
        {QStringLiteral("检查日期："), text("entry_date")},
        {QStringLiteral("结果："), text("result")},
        {QStringLiteral("结论："), text("conclusion")},
    };

    // The height stays 0 until the loop has measured the texts; the frame is set again after it.
    auto* box = ScrollView->add<ui::View>(ui::Rect(5, 10, 310, 0));
    box->setBackgroundColor(Qt::white);
    box->setCornerRadius(2);
    box->setBorder(1, reports::grey(204));
    const QFont font = ui::systemFont(18);
    for (const auto& [title, value] : ListArray) {
        auto* label = box->add<ui::Label>(ui::Rect(5, ContentHeight, 100, 40));
        label->setText(title);
        label->setFont(ui::boldSystemFont(18));
        const double beside = reports::textHeight(value, font, 210, 1000);
        // A text under 40 high takes a 40 step beside its title. A longer one is measured anew at
        // the wider 290: if that gives 85.6, it starts 40 below the title's top and the step is 40
        // + 85 = 125.
        if (beside < 40) {
            box->addSubview(reports::readOnlyTextView(ui::Rect(100, ContentHeight + 9, 210, 31), value, font));
            ContentHeight += 40;
        } else {
            // Too long to stand beside its label: under it, across the box.
            const double below = reports::textHeight(value, font, 290, 1000);
            box->addSubview(reports::readOnlyTextView(ui::Rect(10, ContentHeight + 40, 290, below), value, font));
            ContentHeight += 40 + static_cast<int>(std::floor(below));
        }
        reports::line(ui::Rect(0, ContentHeight - 0.5, 310, 0.5), reports::grey(238), box);
    }
    box->setFrame(ui::Rect(5, 10, 310, ContentHeight));
    // The box starts at y 10, so 30 remain free below it.
    ScrollView->setContentSize(ui::Size(320, ContentHeight + 40));
}
