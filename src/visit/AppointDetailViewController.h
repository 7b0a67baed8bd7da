#pragma once

#include "Tools/QevActionSheet.h"
#include "Tools/TalvoViewStyle.h"
#include "ui/AlertView.h"
#include "ui/Button.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace ui {
class ScrollView;
class TextField;
}  // namespace ui

// "预约信息确认": the chosen department, doctor, fee and date, a choice among the date's
// number sources, the patient's data, and the booking itself ("G002007").
class AppointDetailViewController : public TalvoViewStyle, public ui::AlertViewDelegate, public QevActionSheetDelegate {
public:
    AppointDetailViewController();
    ~AppointDetailViewController() override;

    void viewDidLoad() override;

    void setDateDict(const QVariantMap& date) { DateDict_ = date; }
    const QVariantMap& DateDict() const { return DateDict_; }
    void setDoctorDict(const QVariantMap& doctor) { DoctorDict_ = doctor; }
    const QVariantMap& DoctorDict() const { return DoctorDict_; }

    void appointAct();
    void selectNoBtnAct();
    void clickedButtonAtIndex(QevActionSheet* actionSheet, qint64 buttonIndex) override;
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;
    void textFieldDidBeginEditing(ui::TextField* textField) override;
    bool shouldChangeCharactersInRange(ui::TextField* textField, ui::TextRange range, const QString& string) override;

    QPointer<ui::Button> NoBtn;  // made with the screen, owned by its view once it loads
    QVariantList NoArray;
    QVariant NoTimeId;
    bool HasTime = false;
    QStringList TitleArry;
    ui::TextField* UserName = nullptr;
    ui::TextField* UserPId = nullptr;
    ui::TextField* UserIdCard = nullptr;
    ui::TextField* Phone = nullptr;
    ui::ScrollView* ScrollView = nullptr;
    ui::Button* appointButton() const { return appointButton_; }
    bool isBooking() const { return booking_; }

private:
    void book();
    ui::TextField* addPatientRow(ui::View* card, int row, const QString& label, const QString& value,
                                 ui::KeyboardType keyboard);

    QVariantMap DateDict_;
    QVariantMap DoctorDict_;
    ui::Button* appointButton_ = nullptr;
    bool booking_ = false;  // a booking is on its way to the server
};
