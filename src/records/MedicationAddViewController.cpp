/*
 * Builds the medication form and sends it as a new or a changed record. The seven rows share one
 * numbering: row i has its text field at tag 10 + i, and labels, placeholders and loadData's keys
 * follow the same order. The two dates are filled from a date panel and the route from a drop-down
 * list, while the four rows between them are typed. chooseWhich remembers which date field the
 * panel is serving between timeAct and ChooseAct. pressAct checks the input, addOrModifyAction
 * sends it, and closing the success alert leaves the page.
 */
#include "MedicationAddViewController.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"

#include "ui/Animation.h"
#include "ui/Bind.h"
#include "ui/NavigationController.h"

#include <QDateTime>

namespace {

// Stands in the stop field for a medication still being taken. It is a display text only: pressAct
// skips the date comparison for it and addOrModifyAction sends an empty string instead.
const QString kUntilNow = QStringLiteral("至今");
// Indexed by row. The empty entries belong to the two dates and the route, which the user can't
// type into.
const QStringList kPlaceholders{QString(), QString(), QStringLiteral("请输入药物名称"), QStringLiteral("如1天3次"),
                                QStringLiteral("如每次3片"), QStringLiteral("如每片0.5mg,每包500g等"), QString()};

// Turns a yyyy-MM-dd text into the start of that day. Text in another form, or an empty one, gives
// an invalid QDateTime, which the caller has to test for.
QDateTime midnight(const QString& day)
{
    return QDateTime::fromString(day + QStringLiteral(" 00:00"), QStringLiteral("yyyy-MM-dd HH:mm"));
}

}  // namespace

MedicationAddViewController::MedicationAddViewController()
    : labelArray{QStringLiteral("开始时间:"), QStringLiteral("停止时间:"), QStringLiteral("药物名称:"),
                 QStringLiteral("服药频次:"), QStringLiteral("服药数量:"), QStringLiteral("药物规格:"),
                 QStringLiteral("给药方式:")},
      wayArray{QStringLiteral("口服"), QStringLiteral("注射"), QStringLiteral("表皮"), QStringLiteral("吸入"),
               QStringLiteral("灌肠"), QStringLiteral("眼部"), QStringLiteral("鼻腔"), QStringLiteral("肛门")}
{
}

// Null before viewDidLoad has made the scroll view. The cast is unchecked, so pass just 10 to 16:
// 110, 111 and 116 are buttons and 2000 is the route list.
ui::TextField* MedicationAddViewController::field(int tag) const
{
    return scrollView ? static_cast<ui::TextField*>(scrollView->viewWithTag(tag)) : nullptr;
}

void MedicationAddViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    const double w = records::screenWidth();

    scrollView = view()->add<ui::ScrollView>(ui::Rect(0, 0, w, visibleHeight()));
    scrollView->setContentSize(ui::Size(w, 760));
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setBackgroundColor(Qt::transparent);

    // Rows are 60 apart. Row 2, the drug name, has i = 2, so its box starts at 130 and its field
    // gets tag 12.
    for (int i = 0; i < 7; ++i) {
        const double y = 60 * i;
        records::addFramedBox(scrollView, ui::Rect(10, y + 10, 300, 50));
        auto* caption = scrollView->add<ui::Label>(ui::Rect(20, y + 10, 120, 50));
        caption->setText(labelArray.value(i));
        caption->setTextColor(Qt::gray);
        // Stars mark the two dates and the drug name. Of these the drug name alone is checked for
        // being empty, in pressAct.
        if (i <= 2) {
            auto* star = scrollView->add<ui::Label>(ui::Rect(10, y + 12, 10, 50));
            star->setText(QStringLiteral("*"));
            star->setTextColor(Qt::red);
            star->setTextAlignment(Qt::AlignCenter);
        }
        auto* text = scrollView->add<ui::TextField>(i <= 1 ? ui::Rect(105, y + 25, 155, 20) : ui::Rect(105, y + 25, 195, 20));
        text->setTag(10 + i);
        text->setBackgroundColor(Qt::transparent);
        text->setDelegate(this);
        text->setReturnKeyType(ui::ReturnKeyType::Done);
        text->setPlaceholder(kPlaceholders.value(i));
        if (i <= 1) {
            // Disabled for typing, so the text comes from the defaults, the loaded record or the
            // date panel, and keeps the form that midnight can parse when picked.
            text->setEnabled(false);
            auto* pick = scrollView->add<ui::Button>(ui::Rect(253, y + 10, 50, 50));
            pick->setImage(ui::Image::named(QStringLiteral("HealthRecords_add_time.png")), ui::ControlState::Normal);
            pick->setImage(ui::Image::named(QStringLiteral("HealthRecords_add_time_touch.png")), ui::ControlState::Highlighted);
            // The tag is the field's own tag plus 100; timeAct relies on that to find the field
            // again.
            pick->setTag(110 + i);
            pick->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MedicationAddViewController::timeAct));
        } else if (i == 6) {
            text->setEnabled(false);
            auto* open = scrollView->add<ui::Button>(ui::Rect(268, 382, 30, 30));
            open->setImage(ui::Image::named(QStringLiteral("big_arrow_down.png")), ui::ControlState::Normal);
            open->setTag(116);
            open->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MedicationAddViewController::listAct));
        }
    }

    saveButton = records::addBlueButton(scrollView, ui::Rect((w - 300) / 2, 450, 300, 42),
                                        isData ? QStringLiteral("修  改") : QStringLiteral("添  加"));
    saveButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MedicationAddViewController::pressAct));

    const records::DatePanel panel =
        records::addDatePanel(view(), records::themeBlue(), ui::bind(this, &MedicationAddViewController::ChooseAct),
                              ui::bind(this, &MedicationAddViewController::timeViewAct));
    timeView = panel.timeView;
    datePicker = panel.datePicker;

    // The height of 184 shows four rows of 46 at a time; the eight routes are reached by
    // scrolling. It sits inside scrollView so that it moves with the route row it belongs to.
    subTableView = scrollView->add<ui::TableView>(ui::Rect(230, 376, 80, 184), ui::TableStyle::Plain);
    subTableView->setSeparatorStyle(ui::SeparatorStyle::None);
    subTableView->setShowsVerticalScrollIndicator(false);
    subTableView->setBackgroundColor(Qt::white);
    subTableView->setTag(2000);
    subTableView->setDataSource(this);
    subTableView->setDelegate(this);
    subTableView->setHidden(true);

    // Defaults for a new record. They must come before loadData, which overwrites all seven fields
    // when a record is being changed.
    field(10)->setText(records::todayText());
    field(11)->setText(kUntilNow);
    if (isData)
        loadData();
}

void MedicationAddViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void MedicationAddViewController::loadData()
{
    // The order must match the field tags 10 to 16, so "frequency" goes to 13 and "drug_dose" to
    // 14. A missing key clears its field, including the defaults set before.
    static const char* keys[] = {"start_time", "stop_time", "drug_name", "frequency", "drug_dose", "unit", "drug_way"};
    for (int i = 0; i < 7; ++i)
        field(10 + i)->setText(ObjectForKey(detailDic, QString::fromLatin1(keys[i])).toString());
}

void MedicationAddViewController::timeAct(ui::Control* sender)
{
    // The button of the stop date has tag 111, which gives 11, the tag of its field.
    chooseWhich = sender->tag() - 100;
    view()->endEditing();
    timeView->setHidden(false);
    view()->bringSubviewToFront(timeView);
}

void MedicationAddViewController::ChooseAct()
{
    timeView->setHidden(true);
    if (ui::TextField* target = field(chooseWhich))
        target->setText(records::dateText(datePicker->date()));
}

void MedicationAddViewController::timeViewAct() { timeView->setHidden(true); }

// Opens the route list over the form. The typed fields, tags 12 to 15, give up the focus first so
// that the keyboard closes.
void MedicationAddViewController::listAct(ui::Control*)
{
    for (int tag = 12; tag <= 15; ++tag)
        field(tag)->resignFirstResponder();
    chooseWhich = 16;
    // Must be set before reloadData, since the row count and the cell texts are read from
    // listArray, which is empty until the first opening.
    listArray = wayArray;
    subTableView->setFrame(ui::Rect(230, 376, 80, 184));
    subTableView->setContentOffset(ui::Point(0, 0));
    subTableView->setHidden(false);
    scrollView->bringSubviewToFront(subTableView);
    // Scrolling by 240 brings the list's top from 376 to 136. The form is then locked in that
    // position until a route is picked.
    ui::animate(0.3, [this] { scrollView->setContentOffset(ui::Point(0, 240)); });
    scrollView->setScrollEnabled(false);
    subTableView->reloadData();
}

ui::TableViewCell* MedicationAddViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    static const QString identifier = QStringLiteral("wayCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setBackgroundColor(Qt::white);
        cell->setBorder(0.5, records::cellBorder());
        auto* label = cell->add<ui::Label>(ui::Rect(0, 0, 80, 46));
        label->setTextAlignment(Qt::AlignCenter);
        label->setTag(1);
    }
    static_cast<ui::Label*>(cell->viewWithTag(1))->setText(listArray.value(indexPath.row));
    return cell;
}

// Ends what listAct began: hides the list, unlocks scrolling and writes the chosen route to field
// 16.
void MedicationAddViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    subTableView->setHidden(true);
    scrollView->setScrollEnabled(true);
    field(16)->setText(listArray.value(indexPath.row));
}

void MedicationAddViewController::textFieldDidBeginEditing(ui::TextField* textField)
{
    const int row = textField->tag() - 10;
    // Rows 2 to 5 are the ones that can be typed into. Scrolling by 60 * row puts the row's box 10
    // below the top: row 3 starts at 190 and the form moves by 180.
    if (row >= 2 && row <= 5)
        ui::animate(0.3, [this, row] { scrollView->setContentOffset(ui::Point(0, 60 * row)); });
}

// Stops at the first problem with an alert and sends nothing. Start and stop on the same day are
// accepted, as only an earlier stop is refused.
void MedicationAddViewController::pressAct()
{
    if (field(12)->text().isEmpty()) {
        ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("请输入药物名称"), QStringLiteral("确定"));
        return;
    }
    if (field(11)->text() != kUntilNow) {
        const QDateTime start = midnight(field(10)->text());
        const QDateTime stop = midnight(field(11)->text());
        // A stop text that doesn't read as a date (an empty one) is not compared.
        if (start.isValid() && stop.isValid() && stop < start) {
            ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("停止时间不能小于开始时间"), QStringLiteral("确定"));
            return;
        }
    }
    addOrModifyAction();
}

void MedicationAddViewController::addOrModifyAction()
{
    const QString stop = field(11)->text();
    QVariantMap dict{{QStringLiteral("start_time"), field(10)->text()},
                     {QStringLiteral("stop_time"), stop == kUntilNow ? QString() : stop},
                     {QStringLiteral("drug_name"), field(12)->text()},
                     {QStringLiteral("drug_dose"), field(14)->text()},
                     {QStringLiteral("drug_way"), field(16)->text()},
                     {QStringLiteral("unit"), field(15)->text()},
                     {QStringLiteral("frequency"), field(13)->text()}};
    // Both cases send the same seven fields. A change adds the record's id, while a new record has
    // none to send.
    if (isData) {
        dict.insert(QStringLiteral("TX"), QStringLiteral("HT003020"));
        dict.insert(QStringLiteral("id"), ReadInteger(ObjectForKey(detailDic, QStringLiteral("id"))));
    } else {
        dict.insert(QStringLiteral("TX"), QStringLiteral("HT003002"));
    }
    // The shared handle in the callback keeps the editor in existence for the alert, which reports
    // back to it.
    records::saveRecord(this, saveButton, dict, [self = sharedAs<MedicationAddViewController>()] {
        auto* alert = new ui::AlertView(QStringLiteral("提示"), self->isData ? QStringLiteral("修改成功") : QStringLiteral("添加成功"),
                                        self, QStringLiteral("确定"));
        alert->show();
    });
}

// Reached from the success alert, whose one button makes the index irrelevant. The alerts in
// pressAct have no delegate, so they leave the form open.
void MedicationAddViewController::clickedButtonAtIndex(ui::AlertView*, int)
{
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}
