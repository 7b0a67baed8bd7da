#pragma once

#include "EncyclopediaListController.h"

#include "ui/SearchBar.h"

#include <QStringList>

// A catalogue's first page: a search bar over a list. The search key opens the catalogue's
// search list for the text exactly as typed.
class SearchMenuController : public EncyclopediaListController, public ui::SearchBarDelegate {
public:
    void viewDidLoad() override;

    void searchBarSearchButtonClicked(ui::SearchBar* searchBar) override;
    void searchBarCancelButtonClicked(ui::SearchBar* searchBar);

    ui::SearchBar* searchBar = nullptr;

protected:
    virtual QString placeholder() const = 0;
    virtual QColor searchTint() const;
    virtual void searchFor(const QString& keyword) = 0;
};

// A first page of fixed rows, each opening a screen by its class name with the row's title.
class NamedMenuController : public SearchMenuController {
public:
    QStringList list_data_array;
    QStringList pageName_array;

protected:
    int rowCount() const override { return int(list_data_array.size()); }
    QString rowTitle(int row) const override { return list_data_array.value(row); }
    void openRow(int row) override;
};
