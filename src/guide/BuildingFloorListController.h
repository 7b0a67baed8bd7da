#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/TableView.h"

#include <QStringList>
#include <QVariantMap>

// The departments of one part of a building, floor by floor.
class BuildingFloorListController : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;

    qint64 ItemIndex = 0;  // the building part's id
    QVariantMap BulidingDict;  // floor → its departments
    QStringList TitleArray;    // the floors in order
    ui::TableView* TableView = nullptr;

    int numberOfSectionsInTableView(ui::TableView*) override;
    int numberOfRowsInSection(ui::TableView*, int section) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 55; }
    double heightForHeaderInSection(ui::TableView*, int) override { return 25; }
    ui::View* viewForHeaderInSection(ui::TableView*, int section) override;

    // Fills the floors from a reply.
    void takeReply(const QVariantMap& reply);
};
