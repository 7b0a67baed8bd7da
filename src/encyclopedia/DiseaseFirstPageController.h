#pragma once

#include "EncyclopediaListController.h"

#include "ui/SearchBar.h"

#include <QStringList>

// The disease library: a search bar over the three ways in (common diseases, body part,
// department).
class DiseaseFirstPageController : public EncyclopediaListController, public ui::SearchBarDelegate {
public:
    DiseaseFirstPageController();
    void viewDidLoad() override;

    void searchBarSearchButtonClicked(ui::SearchBar* searchBar) override;
    void searchBarCancelButtonClicked(ui::SearchBar* searchBar);

    ui::SearchBar* searchBar = nullptr;
    QStringList list_data_array;
    QStringList pageName_array;

protected:
    int rowCount() const override { return int(list_data_array.size()); }
    QString rowTitle(int row) const override { return list_data_array.value(row); }
    void openRow(int row) override;
};
