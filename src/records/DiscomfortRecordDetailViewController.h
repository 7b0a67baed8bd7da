#pragma once

#include "MedicalCheckDetailScreen.h"

#include "Tools/ListShape.h"

#include "ui/TableView.h"

#include <QVariantList>

// One discomfort record: its picture, date, body parts with their symptoms and the detail;
// "修改" opens the editor once the record and its picture have loaded.
class DiscomfortRecordDetailViewController : public MedicalCheckDetailScreen,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate {
public:
    DiscomfortRecordDetailViewController();

    int numberOfRowsInSection(ui::TableView*, int) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    std::vector<double> heightsForRowsInSection(ui::TableView*, int) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    QVariantList symNameArray;
    double detailHeight = 0;  // the detail text's measured height
    lists::RowHeights heights;  // of the symptoms
    QPointer<ui::TableView> TableList;

protected:
    void showRecord() override;
    std::shared_ptr<TalvoViewStyle> makeEditor() override;
    QString detailCode() const override { return QStringLiteral("HT003009"); }
    QString editorTitle() const override { return QStringLiteral("修改不适记录"); }

private:
    QString detailText() const;
    bool hasModel() const;
    double partTextHeight(int i) const;
};
