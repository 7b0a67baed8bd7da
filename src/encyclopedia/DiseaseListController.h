#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/TableView.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

// The symptoms chosen so far ("已选择的症状"): delete one, add another, or ask for the
// possible diseases.
class DiseaseListController : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    void backAction() override;

    void btnAddAction();
    void checkButton();
    void deleteButton(int tag);

    int numberOfRowsInSection(ui::TableView*, int) override { return int(arrayDataList.size()) * 2 + 1; }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    QString currentId;
    QString plistPath;
    QVariantMap dict;
    QList<QStringList> arrayDataList;  // [id, name] per chosen symptom
    ui::TableView* tableView = nullptr;
    bool flag = false;

private:
    void showRows(const QVariantMap& symptoms);
};
