#pragma once

#include "chat/ChatKit.h"
#include "chat/ThreadKit.h"

#include "Tools/ListShape.h"
#include "Tools/TalvoViewStyle.h"


#include <QPointer>

// The thread of one answered question, read only: the question and its messages as bubbles;
// pictures open full screen, sheets and voice show as markers.
class OnlineAskDetail : public TalvoViewStyle,
                        public chat::QuestionScreen,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    qint64 Id() const { return Id_; }
    void setId(qint64 id) override { Id_ = id; }

    // The text a row shows (the head object's question with its picture markers, an item's
    // text or marker).
    static QString rowText(const QVariantMap& row, bool head);
    // Reads nothing but the rows: measured off the main thread.
    static double rowHeight(const QVariantList& rows, int index, bool hasHead);

    void pic(ui::Control* sender);
    void tap() { viewer.close(); }

    int numberOfRowsInSection(ui::TableView*, int) override { return int(list_data_array.size()); }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    std::vector<double> heightsForRowsInSection(ui::TableView*, int) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    QVariantMap dic;
    QVariantList list_data_array;
    bool hasHead = false;
    lists::RowHeights heights;  // of list_data_array
    QPointer<ui::TableView> TableList;
    chat::PictureViewer viewer;

private:
    qint64 Id_ = 0;
};
