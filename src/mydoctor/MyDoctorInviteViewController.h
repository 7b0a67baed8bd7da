#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"

#include "media/BarcodeReaderController.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>
#include <functional>

// "结对医生": the pairing hub. The doctors who invite patients (asked again each time the hub
// shows), an apply button on each, and the roads by camera code, by typed invitation code and
// by search.
class MyDoctorInviteViewController : public TalvoViewStyle,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public media::BarcodeReaderDelegate {
public:
    MyDoctorInviteViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void apiRequest();
    void scanAction();
    void inviteAction();
    void submitAction();  // opens the search
    void applyAction(ui::Control* sender);

    void didFinishPickingMediaWithInfo(media::BarcodeReaderController* reader, const media::ReaderInfo& info) override;

    int numberOfRowsInSection(ui::TableView*, int) override { return int(ArrayList.size()); }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 50; }
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    QVariantList ArrayList;
    QPointer<ui::TableView> TableView;  // the reply may come after the view has gone
    ui::Button* scanButton = nullptr;
    ui::Button* inviteButton = nullptr;

private:
    void openSubmit(const QString& code);
    bool opening_ = false;  // a tap has opened a screen; cleared once the hub is gone from view
};

namespace mydoctor {

// The row of an inviting doctor, as the hub and the search show it: the name, the department
// after it and the apply button at the right, tagged 10 + row.
ui::TableViewCell* inviteRow(ui::TableView* table, const QVariantMap& entry, int row,
                             std::function<void(ui::Control*)> apply);

// The application screen ("MyDoctorSubmitController") for the code, pushed without animation.
void openApplication(ui::ViewController* from, const QString& code);

// The bar of the code road's screens: opaque from the first of them on.
void makeBarOpaque(ui::ViewController* screen);
// The blue button of the pairing forms, bold white title in every state.
ui::Button* blueButton(ui::View* into, const ui::Rect& frame, const QString& title);

}  // namespace mydoctor
