#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/TableView.h"

#include <QStringList>
#include <QVariantMap>

// One medical history entry: date, name and detail, with "修改" to change it.
class MedicalHistoryDetailViewController : public TalvoViewStyle,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void changeAct();

    int numberOfRowsInSection(ui::TableView*, int) override { return 3; }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

    QVariantMap detailDic;
    const QStringList keyArray{QStringLiteral("time"), QStringLiteral("name"), QStringLiteral("detail")};
    QStringList labelArray;
    double detailHeight = 0;  // the measured height of the detail text
};
