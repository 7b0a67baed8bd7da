#pragma once

#include "Tools/TalvoViewStyle.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>

// "实时叫号": the number each doctor is calling now, fetched once when the screen loads.
class AppointmentCheckViewController : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    AppointmentCheckViewController();

    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView*, int section) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 50; }

    QPointer<ui::TableView> TableView;  // the reply handler may outlive the view
    QVariantList resultArray;
};
