#pragma once

#include "MedicalCheckEditor.h"
#include "RecordUpload.h"

#include "ui/TableView.h"
#include "ui/TextView.h"

#include <QHash>
#include <QList>

// Adds or changes a discomfort record: its date, the body parts with their symptoms (chosen
// through the two pickers), a detail text and one picture.
class DiscomfortRecordAddViewController : public MedicalCheckEditor,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public ui::TextViewDelegate {
public:
    DiscomfortRecordAddViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void loadData();
    void addAct();
    void deleteAct(ui::Control* sender);
    void pressAct();

    int numberOfRowsInSection(ui::TableView*, int) override { return int(keyArray.size()) + 4; }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    bool shouldChangeTextInRange(ui::TextView* textView, ui::TextRange range, const QString& text) override;
    void textViewDidChange(ui::TextView* textView) override;
    void textViewDidBeginEditing(ui::TextView*) override;
    void textViewDidEndEditing(ui::TextView*) override;

    // The body parts in the order they were added, each once, with their symptoms.
    QList<records::BodyPart> keyArray;
    QHash<records::BodyPart, QString> addNameAndIdDic;
    QString textStr;
    ui::TableView* TableList = nullptr;
    QPointer<ui::TextView> detailTextview;
    QPointer<ui::Label> showLabel;

protected:
    void dateButtonTapped() override;
    QString dateCaption() const override { return QStringLiteral("开始时间:"); }
    QString storedDate() const override;

private:
    // A body part added, or chosen again: it keeps its place and takes the new symptoms.
    void addPart(const records::BodyPart& part, const QString& symptoms);
    double partHeight(int i) const;
};
