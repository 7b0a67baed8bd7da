/*
 * Declares the triage start screen, which is at once the delegate of the body map and the part
 * list and the data source of the age drop-down. The view pointers are set in viewDidLoad, so the
 * button handlers may run only after it.
 */
#pragma once

#include <QPointer>
#include "BodyPartFirstListController.h"
#include "IntellDelegate.h"
#include "bodyViewXib.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include <QStringList>
#include <memory>

// The first screen of the triage ("智能导诊"): the person's sex and age and a body part, chosen
// on the body map or in the list of parts.
class IntelligenceViewController : public TalvoViewStyle,
                                   public IntellDelegate,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    IntelligenceViewController();
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    void bodyId(const QString& bodyId, const QString& title) override;

    void BackAct();
    void infoBtnAct();
    void btnListAction();
    void sexAction();
    void turnAction();
    // Flips the map to a picture: 1 man back, 2 man front, 3 woman back, 4 woman front. It leaves
    // the tags alone, so callers set those first.
    void turnBackAction(int type);
    void ageAction();
    void ageChosen(int row);

    // The age drop-down.
    int numberOfRowsInSection(ui::TableView*, int) override { return int(arrayAge.size()); }
    // With 26 points a row, the 200-point table shows between seven and eight ages at a time.
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 26; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    std::shared_ptr<bodyViewXib> body;
    ui::View* bodyView = nullptr;
    QPointer<ui::ScrollView> ScrollView;  // a reply may come after the view has gone
    // Null until the list is first opened, so check it before use.
    std::shared_ptr<BodyPartFirstListController> BodyPartFirstList;
    ui::Button* btnList = nullptr;
    ui::Button* btnSex = nullptr;
    ui::Label* sexLabel = nullptr;
    ui::Button* btnTurn = nullptr;
    ui::Button* btnAge = nullptr;
    ui::Label* labAge = nullptr;
    QStringList arrayAge;
    ui::View* ageChooseBack = nullptr;
    // Null until the age drop-down is first opened.
    ui::TableView* tableViewList = nullptr;
    bool ageFlag = false;
    // True from the choice of a body part until this screen disappears; blocks a second push.
    bool isSelect = false;

    static QString noticeText();

private:
    void setButtonImages(ui::Button* button, const QString& normal, const QString& pressed);
    void setAgeOpen(bool open);
};
