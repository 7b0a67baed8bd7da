#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/TableView.h"

#include <QStringList>
#include <QList>

// The encyclopedia menu ("健康百科"): six rows, each opening its screen by class name.
class HealthKnowledgeController : public TalvoViewStyle,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    void BackAct();

    int numberOfRowsInSection(ui::TableView*, int) override { return int(ListArray.size()); }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 50; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    QList<QStringList> ListArray;  // title, icon, class name
    ui::TableView* TableView = nullptr;

private:
    bool opening_ = false;  // a row's screen is being pushed
};
