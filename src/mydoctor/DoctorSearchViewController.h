#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"

#include "ui/SearchBar.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>

// "搜索医生": the inviting doctors whose name or department holds the searched text, each with
// the apply button of the hub.
class DoctorSearchViewController : public TalvoViewStyle,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::SearchBarDelegate {
public:
    DoctorSearchViewController();

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    void apiRequest(const QString& text);
    void applyAction(ui::Control* sender);

    void textDidChange(ui::SearchBar*, const QString&) override;
    void searchBarSearchButtonClicked(ui::SearchBar* searchBar) override;

    int numberOfRowsInSection(ui::TableView*, int) override { return int(ArrayList.size()); }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 50; }
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    QVariantList ArrayList;
    QPointer<ui::TableView> TableView;
    QPointer<ui::Label> NoDataLabel;  // over the table while the last search found nothing
    ui::SearchBar* SearchBar = nullptr;

private:
    void showNoData(bool show);
    bool opening_ = false;
};
