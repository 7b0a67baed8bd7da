#pragma once

#include "MedicalCheckEditor.h"

#include "ui/TableView.h"
#include "ui/TextField.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>

// Adds or changes a lab sheet: the template's items as rows, a number with its unit or a
// plus/minus choice each, the date and one picture.
class MedicalCheckAddYornViewController : public MedicalCheckEditor,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
public:
    void viewDidLoad() override;

    void pressAct();
    void unitAct(ui::Control* sender);
    void chooseyAct(ui::Control* sender);
    void choosenAct(ui::Control* sender);

    void textFieldDidBeginEditing(ui::TextField* textField) override;
    void textFieldDidEndEditing(ui::TextField* textField) override;

    int numberOfRowsInSection(ui::TableView* tableView, int) override;
    double heightForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    // The record's stored entry for item i, or nothing when the record keeps none for it.
    std::optional<QVariantMap> storedItem(int i) const;
    // The rows of the upload text, one per item that has something to send.
    QStringList itemRows() const;

    QVariantList listArray;
    QStringList statusArray;
    QHash<QString, QString> addRowDic;
    QVariantList showList;
    int chooseWhich = -1;
    ui::TableView* TableList = nullptr;
    ui::TableView* subTableView = nullptr;
    QPointer<ui::Label> noDataLabel;
    std::optional<QVariantMap> picDic;

private:
    void templateArrived(const QVariantList& items);
    int itemOf(const ui::View* control) const;  // the item a row's control belongs to

    QHash<int, QPointer<ui::TextField>> valueFields_;
    QHash<int, QPointer<ui::Label>> unitLabels_;
    QHash<int, QPointer<ui::Button>> plusButtons_, minusButtons_;
};
