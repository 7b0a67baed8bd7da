#pragma once

#include "Tools/TalvoViewStyle.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

// "医生排班": the chosen doctor's half-day clinics that still have number sources.
class DateListViewController : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;

    void setDoctorDict(const QVariantMap& doctor) { DoctorDict_ = doctor; }
    const QVariantMap& DoctorDict() const { return DoctorDict_; }

    // Opens the doctor-introduction popup with the name the dates reply gave.
    void showDoctorDetail();

    int numberOfRowsInSection(ui::TableView*, int section) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 50; }
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

    // A date is listed when its "nos" holds something: a non-empty text, list or dictionary,
    // or any other value.
    static bool hasNumberSources(const QVariant& nos);

    QPointer<ui::TableView> TableView;  // the reply handler may outlive the view
    QVariantMap AllDict;
    QVariantList resultArray;

private:
    QVariantMap DoctorDict_;
};
