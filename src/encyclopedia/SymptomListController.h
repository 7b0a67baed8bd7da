#pragma once

#include <QPointer>
#include "Tools/TalvoViewStyle.h"

#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The questionnaire of a symptom ("Z010008"): one page per question, options toggled, the
// symptom and the selected options stored on submit.
class SymptomListController : public TalvoViewStyle,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    void LeftButton();
    void RightButton();
    void SubmitButton();
    // Option `row` of question `question` tapped.
    void toggleOption(int question, int row);

    int numberOfRowsInSection(ui::TableView* tableView, int) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 50; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    QString Id;  // the symptom
    QVariantList arrayDataList;
    QList<QStringList> quesArray;  // per question, "1" for each selected option
    QVariantMap quesDict;          // option id → text of every selected option
    QPointer<ui::ScrollView> scrollView;  // a reply may come after the view has gone
    bool isSelected = false;

private:
    void buildPages();
    QVariantList optionsOf(int question) const;
    void movePage(int delta);
};
