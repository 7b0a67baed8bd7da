/*
 * Builds the form for one history entry and sends it as a new or a changed record. viewDidLoad
 * lays out date, name and detail, puts in today's date and, when isData is set, lets loadData
 * overwrite the fields from detailDic. The date changes through a panel: timeAct shows it,
 * ChooseAct takes the picker's date and timeViewAct closes it without a change. Saving runs from
 * pressAct, which insists on a name, through addOrModifyAction to the success alert, whose button
 * leaves the page.
 */
#include "MedicalHistoryPressViewController.h"

#include "MedicalHistoryKinds.h"
#include "RecordUpload.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"

#include "ui/Animation.h"
#include "ui/Bind.h"
#include "ui/NavigationController.h"

// Reads type, isData and detailDic, so whoever opens the page has to set them before the view
// loads. Setting them afterwards would leave the captions, the button text and the field contents
// as they were.
void MedicalHistoryPressViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    const records::HistoryKind& kind = records::historyKind(type);
    const double w = records::screenWidth();

    scrollView = view()->add<ui::ScrollView>(ui::Rect(0, 0, w, visibleHeight()));
    scrollView->setContentSize(ui::Size(w, 700));
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setBackgroundColor(Qt::transparent);

    records::addFramedBox(scrollView, ui::Rect(10, 10, 300, 50));
    records::addFramedBox(scrollView, ui::Rect(10, 70, 300, 50));
    records::addFramedBox(scrollView, ui::Rect(10, 130, 300, 100));

    auto star = [this](double y) {
        auto* s = scrollView->add<ui::Label>(ui::Rect(15, y, 10, 50));
        s->setText(QStringLiteral("*"));
        s->setTextColor(Qt::red);
        s->setTextAlignment(Qt::AlignCenter);
    };
    auto caption = [this](const ui::Rect& frame, const QString& text) {
        auto* c = scrollView->add<ui::Label>(frame);
        c->setText(text);
        c->setTextColor(Qt::gray);
    };

    star(12);
    caption(ui::Rect(25, 10, 100, 50), QStringLiteral("开始时间:"));
    timeLabel = scrollView->add<ui::Label>(ui::Rect(130, 25, 120, 20));
    auto* timeButton = scrollView->add<ui::Button>(ui::Rect(253, 10, 50, 50));
    timeButton->setImage(ui::Image::named(QStringLiteral("HealthRecords_add_time.png")), ui::ControlState::Normal);
    timeButton->setImage(ui::Image::named(QStringLiteral("HealthRecords_add_time_touch.png")), ui::ControlState::Highlighted);
    timeButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MedicalHistoryPressViewController::timeAct));

    star(72);
    caption(ui::Rect(25, 70, 100, 50), kind.editorCaption);
    // The allergy caption "过敏物:" is shorter than the other two, so its field starts at 95 instead
    // of 110.
    nameField = scrollView->add<ui::TextField>(type == 2 ? ui::Rect(95, 82, 190, 25) : ui::Rect(110, 82, 190, 25));
    nameField->setReturnKeyType(ui::ReturnKeyType::Done);
    nameField->setDelegate(this);

    detailTextview = scrollView->add<ui::TextView>(ui::Rect(15, 135, 290, 90));
    detailTextview->setFont(ui::systemFont(16));
    detailTextview->setReturnKeyType(ui::ReturnKeyType::Done);
    detailTextview->setBackgroundColor(Qt::transparent);
    detailTextview->setDelegate(this);
    showLabel = scrollView->add<ui::Label>(ui::Rect(20, 137, 120, 30));
    showLabel->setText(QStringLiteral("请输入详情"));
    showLabel->setTextColor(Qt::gray);
    // The hint lies over the text view. If it took touches, a tap on it would not reach the text
    // view to start editing.
    showLabel->setUserInteractionEnabled(false);

    saveButton = records::addBlueButton(scrollView, ui::Rect((w - 300) / 2, 360, 300, 42),
                                        isData ? QStringLiteral("修  改") : QStringLiteral("添  加"));
    saveButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MedicalHistoryPressViewController::pressAct));

    // The panel goes into view() rather than scrollView, so it stays in place when the form
    // scrolls.
    const records::DatePanel panel =
        records::addDatePanel(view(), Qt::red, ui::bind(this, &MedicalHistoryPressViewController::ChooseAct),
                              ui::bind(this, &MedicalHistoryPressViewController::timeViewAct));
    timeView = panel.timeView;
    datePicker = panel.datePicker;

    // Today's date has to go in before loadData runs, or it would replace the date of the record
    // being changed.
    timeLabel->setText(records::todayText());
    if (isData)
        loadData();
}

void MedicalHistoryPressViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void MedicalHistoryPressViewController::loadData()
{
    timeLabel->setText(ObjectForKey(detailDic, QStringLiteral("time")).toString());
    nameField->setText(ObjectForKey(detailDic, QStringLiteral("name")).toString());
    const QString detail = ObjectForKey(detailDic, QStringLiteral("detail")).toString();
    // With an empty detail the hint stays visible, the same rule textViewDidChange keeps while the
    // user types.
    if (!detail.isEmpty()) {
        detailTextview->setText(detail);
        showLabel->setHidden(true);
    }
}

// Gives up the focus of both inputs first, so the keyboard doesn't stay up with the date panel,
// then raises the panel above the other subviews.
void MedicalHistoryPressViewController::timeAct()
{
    nameField->resignFirstResponder();
    detailTextview->resignFirstResponder();
    timeView->setHidden(false);
    view()->bringSubviewToFront(timeView);
}

void MedicalHistoryPressViewController::ChooseAct()
{
    timeView->setHidden(true);
    timeLabel->setText(records::dateText(datePicker->date()));
}

void MedicalHistoryPressViewController::timeViewAct() { timeView->setHidden(true); }

// The name is the one field checked here: the date label was filled when the view loaded, and the
// detail may be empty.
void MedicalHistoryPressViewController::pressAct()
{
    if (nameField->text().isEmpty()) {
        ui::AlertView::showSimple(QStringLiteral("提示"), records::historyKind(type).emptyNameMessage, QStringLiteral("确定"));
        return;
    }
    addOrModifyAction();
}

void MedicalHistoryPressViewController::addOrModifyAction()
{
    QVariantMap dict{{QStringLiteral("time"), timeLabel->text()},
                     {QStringLiteral("name"), nameField->text()},
                     {QStringLiteral("detail"), detailTextview->text()}};
    // A change is addressed by the record's id and carries no type, so the kind of an existing
    // entry can't be altered here. A new entry has no id and sends its type instead.
    if (isData) {
        dict.insert(QStringLiteral("TX"), QStringLiteral("HT003019"));
        dict.insert(QStringLiteral("id"), ReadInteger(ObjectForKey(detailDic, QStringLiteral("id"))));
    } else {
        dict.insert(QStringLiteral("TX"), QStringLiteral("HT003001"));
        // Going through historyKind keeps the number within 1 to 3: a type of 7 would be sent as
        // "3", matching the surgery captions the form showed.
        dict.insert(QStringLiteral("type"), QString::number(records::historyKind(type).kind));
    }
    // The callback captures a shared handle instead of this, so the editor still exists when the
    // callback reads isData and makes itself the alert's delegate.
    records::saveRecord(this, saveButton, dict, [self = sharedAs<MedicalHistoryPressViewController>()] {
        auto* alert = new ui::AlertView(QStringLiteral("提示"), self->isData ? QStringLiteral("修改成功") : QStringLiteral("添加成功"),
                                        self, QStringLiteral("确定"));
        alert->show();
    });
}

// The success alert has a single button, so the index needs no check. The name check uses
// showSimple without a delegate and therefore doesn't end up here.
void MedicalHistoryPressViewController::clickedButtonAtIndex(ui::AlertView*, int) { records::leaveEditor(this, isData); }

void MedicalHistoryPressViewController::textViewDidBeginEditing(ui::TextView*)
{
    // Moves the form up by 72, which brings the top of the detail box from 130 to 58 and leaves
    // more room below it for the keyboard.
    ui::animate(0.3, [this] { scrollView->setContentOffset(ui::Point(0, 72)); });
}

void MedicalHistoryPressViewController::textViewDidEndEditing(ui::TextView*)
{
    ui::animate(0.3, [this] { scrollView->setContentOffset(ui::Point(0, 0)); });
}

bool MedicalHistoryPressViewController::shouldChangeTextInRange(ui::TextView* textView, ui::TextRange, const QString& text)
{
    // The Done key arrives as a single line break. Returning false keeps that break out of the
    // text, while a longer piece of text that merely contains one is let through.
    if (text == QStringLiteral("\n")) {
        textView->resignFirstResponder();
        return false;
    }
    return true;
}

void MedicalHistoryPressViewController::textViewDidChange(ui::TextView* textView)
{
    // Runs on each change, so the hint comes back as soon as the last character is deleted.
    showLabel->setHidden(!textView->text().isEmpty());
}
