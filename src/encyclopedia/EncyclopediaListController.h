#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/TableView.h"

#include <memory>

// A one-page list of the encyclopedia in its list cells (46-point rows): a fixed menu or one
// server reply. A tapped row opens the next screen once; taps wait until this screen is covered.
class EncyclopediaListController : public TalvoViewStyle,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    int numberOfRowsInSection(ui::TableView*, int) override { return rowCount(); }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    ui::TableView* TableList = nullptr;

protected:
    virtual int rowCount() const = 0;
    virtual QString rowTitle(int row) const = 0;
    virtual void openRow(int row) = 0;
    virtual QString cellIdentifier() const { return QStringLiteral("EncyclopediasIdentifier"); }
    virtual double rowHeight() const;

    // The table at y, down to the bottom of the screen; not yet on screen.
    ui::TableView* buildTable(double y = 0);
    // Pushes the next screen with its title, unless one is being opened already.
    void push(std::shared_ptr<ui::ViewController> next, const QString& title, bool animated = false);

private:
    bool opening_ = false;
};
