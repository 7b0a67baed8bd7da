#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <map>

// The medication guidelines ("用药须知"): every page of the guideline articles is asked for at
// once after the first, and the titles are listed in page order.
class MedicineGuidelinesListController : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    int numberOfRowsInSection(ui::TableView*, int section) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

    static QVariantList pageRequest(int pageNo);

    QPointer<ui::TableView> TableList;
    QVariantList list_data_array;
    QVariantMap dic;

private:
    void sendPage(int pageNo);
    void pageArrived(int pageNo, const QVariantMap& reply);
    std::map<int, QVariantList> pages_;  // the rows of each page that has come in
    bool opening_ = false;
};
