#pragma once

#include "Tools/TalvoViewStyle.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>

// "预约记录": the first page of the signed-in user's appointments, fetched each time the
// screen is shown; a row opens its voucher.
class MyAppointmentController : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    MyAppointmentController();

    void viewWillAppear(bool animated) override;
    void Post();

    int numberOfRowsInSection(ui::TableView*, int section) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 50; }
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

    QVariantList ListArray;
    QPointer<ui::TableView> TableList;  // made by the first successful reply
};
