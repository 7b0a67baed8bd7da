/*
 * Builds the date row, picture button, save button and date panel that an editor places in its own
 * layout, and answers their taps. A chosen date ends up in timeLabel and a chosen picture in
 * postImage; submit passes postImage on with the finished text. isData, detailDic and detailImage
 * are read while the pieces are built, so they must be set before that. addDatePanel has to run
 * before the date button can be tapped, because the handlers use timeView and datePicker
 * unchecked.
 */
#include "MedicalCheckEditor.h"

#include "RecordUpload.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/Bind.h"
#include "ui/NavigationController.h"

void MedicalCheckEditor::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void MedicalCheckEditor::addDateRow(ui::View* parent, double top)
{
    records::addFramedBox(parent, ui::Rect(10, top + 10, 300, 50));
    auto* caption = parent->add<ui::Label>(ui::Rect(25, top + 10, 100, 50));
    caption->setText(dateCaption());
    caption->setTextColor(Qt::gray);
    timeLabel = parent->add<ui::Label>(ui::Rect(130, top + 25, 120, 20));
    // The label also stores the date: MedicalCheckReportEditor::pressAct sends its text, so what
    // is shown here is uploaded unless ChooseAct replaces it.
    timeLabel->setText(isData ? storedDate() : records::todayText());
    auto* button = parent->add<ui::Button>(ui::Rect(253, top + 10, 50, 50));
    button->setImage(ui::Image::named(QStringLiteral("HealthRecords_add_time.png")), ui::ControlState::Normal);
    button->setImage(ui::Image::named(QStringLiteral("HealthRecords_add_time_touch.png")), ui::ControlState::Highlighted);
    button->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MedicalCheckEditor::timeAct));
}

QString MedicalCheckEditor::storedDate() const { return ObjectForKey(detailDic, QStringLiteral("check_time")).toString(); }

void MedicalCheckEditor::addPictureButton(ui::View* parent, double top)
{
    addPicBtn = parent->add<ui::Button>(ui::Rect(15, top, 50, 50));
    addPicBtn->setBackgroundImage(ui::Image::named(QStringLiteral("HealthRecords_add_pic.png")), ui::ControlState::Normal);
    addPicBtn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MedicalCheckEditor::addPicAct));
    // setPicture also fills postImage, so a record's existing picture is handed to submit again
    // even if the user leaves it alone.
    if (isData && !ListForKey(detailDic, QStringLiteral("picture_list")).isEmpty() && !detailImage.isNull())
        setPicture(detailImage);
}

void MedicalCheckEditor::addSaveButton(ui::View* parent, const ui::Rect& frame)
{
    saveButton = records::addBlueButton(parent, frame, isData ? QStringLiteral("修  改") : QStringLiteral("添  加"));
}

void MedicalCheckEditor::addDatePanel()
{
    const records::DatePanel panel = records::addDatePanel(view(), records::themeBlue(), ui::bind(this, &MedicalCheckEditor::ChooseAct),
                                                           ui::bind(this, &MedicalCheckEditor::timeViewAct));
    timeView = panel.timeView;
    datePicker = panel.datePicker;
}

void MedicalCheckEditor::timeAct()
{
    // The hook runs before the panel appears, so a subclass can prepare its screen first.
    dateButtonTapped();
    timeView->setHidden(false);
    view()->bringSubviewToFront(timeView);
}

void MedicalCheckEditor::ChooseAct()
{
    timeView->setHidden(true);
    // The picker's date reaches the label here; timeViewAct hides the panel without reading it,
    // which leaves the old date standing.
    timeLabel->setText(records::dateText(datePicker->date()));
}

void MedicalCheckEditor::timeViewAct() { timeView->setHidden(true); }

void MedicalCheckEditor::addPicAct()
{
    records::choosePicture(this, [this](const ui::Image& picture) { setPicture(picture); });
}

void MedicalCheckEditor::setPicture(const ui::Image& picture)
{
    // Kept apart from the button, so the picture survives when a table cell holding the button is
    // destroyed and addPicBtn turns null.
    postImage = picture;
    if (addPicBtn)
        addPicBtn->setBackgroundImage(picture, ui::ControlState::Normal);
}

void MedicalCheckEditor::submit(const QString& text)
{
    records::submitRecord(this, saveButton, postImage, text, ui::bind(this, [](MedicalCheckEditor& self) {
                              records::leaveEditor(&self, self.isData);
                          }));
}

bool MedicalCheckEditor::endsOnNewline(ui::TextView* textView, const QString& text)
{
    // The comparison is with a lone newline, so pasted text such as "a\nb" is not caught and goes
    // in.
    if (text != QStringLiteral("\n"))
        return false;
    textView->resignFirstResponder();
    return true;
}
