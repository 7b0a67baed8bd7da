#pragma once

#include "chat/ChatKit.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>
#include <map>
#include <vector>

// "我的医生": the doctors and doctor teams the patient is paired with (a grid of tiles that open
// the chat, the last one the pairing), and the treatment records the doctors sent.
class MyDoctorAlreadyController : public TalvoViewStyle,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::AlertViewDelegate {
public:
    MyDoctorAlreadyController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void myDoctorList();  // "HT001006"
    void postList();      // "HT001010"
    void buttonView();    // the tiles of myDoctorArray
    void scrollViewDidScroll(ui::ScrollView* scrollView) override;
    void btnAct(ui::Control* sender);     // a tab, tag 1 or 2
    void doctorAct(ui::Control* sender);  // a tile, tag 100 + index
    void handleTableviewCellLongPressed(int index);
    // Cancels the pairing of a doctor entry ("HT001007"), then asks for the doctors again.
    void deletePost(const QVariantMap& entry);

    int numberOfRowsInSection(ui::TableView*, int) override { return int(listArray.size()); }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 70; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;

    QVariantList myDoctorArray;
    QVariantList listArray;
    chat::TabStrip tabs;
    QPointer<ui::Button> leftBtn, rightBtn;
    QPointer<ui::ScrollView> scrollView;
    QPointer<ui::TableView> TableList;
    QPointer<ui::Label> alerLabel;

private:
    bool onRecords() const { return rightBtn && rightBtn->isSelected(); }
    void showTab(bool records);
    void push(std::shared_ptr<ui::ViewController> next);

    void placeTiles();
    std::vector<QPointer<QWidget>> buildTile(int index);  // the tile's button, texts and dot

    QPointer<ui::View> grid_;  // the tiles, built anew on each doctors reply
    std::map<int, std::vector<QPointer<QWidget>>> tiles_;  // the tiles built, by index: those near the screen
    bool opening_ = false;     // a tile or a row has pushed its screen
};
