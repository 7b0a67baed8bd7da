/*
 * Declares the form that adds or changes one history entry, and acts as delegate for its own text
 * view and success alert. The opener fills type, detailDic and isData before the view loads; the
 * widget pointers are null until viewDidLoad has created them.
 */
#pragma once

#include "RecordHelpers.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/AlertView.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

#include <QVariantMap>

// Adds a medical history entry of one kind, or changes one (`isData`).
class MedicalHistoryPressViewController : public TalvoViewStyle,
                                         public ui::TextViewDelegate,
                                         public ui::AlertViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void loadData();
    void timeAct();
    void ChooseAct();
    void timeViewAct();
    void pressAct();
    void addOrModifyAction();
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;

    void textViewDidBeginEditing(ui::TextView*) override;
    void textViewDidEndEditing(ui::TextView*) override;
    bool shouldChangeTextInRange(ui::TextView* textView, ui::TextRange range, const QString& text) override;
    void textViewDidChange(ui::TextView*) override;

    // Kind of the entry, 1 to 3 as in records::historyKind; it selects the captions and is sent
    // with a new entry.
    qint64 type = 1;
    // The record being changed, read for the field texts and the id only when isData is true.
    QVariantMap detailDic;
    bool isData = false;

    ui::ScrollView* scrollView = nullptr;
    ui::Label* timeLabel = nullptr;
    ui::TextField* nameField = nullptr;
    ui::TextView* detailTextview = nullptr;
    ui::Label* showLabel = nullptr;
    ui::Button* timeView = nullptr;
    ui::Button* saveButton = nullptr;
    ui::DatePicker* datePicker = nullptr;
};
