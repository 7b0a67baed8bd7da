/*
 * Declares a screen that is its own table's data source and delegate and also takes the text view,
 * alert and pull-to-refresh callbacks. Its caller describes the consultation through the setters
 * that override chat::QuestionScreen. The table's row count comes from list_data_array, with the
 * row heights held beside it in heights, so the two belong together index by index. The widgets
 * are held as QPointer, which does not own them and turns null once they are destroyed, so test
 * them before use.
 */
#pragma once

#include "chat/ChatKit.h"
#include "chat/ThreadKit.h"
#include "chat/VoiceRoad.h"

#include "Tools/ListShape.h"
#include "Tools/OruRefreshTableHeadView.h"
#include "Tools/TalvoViewStyle.h"

#include "ui/AlertView.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

#include <QPointer>

// A finished consultation: the thread (older pages by pulling down) and, unless in history
// mode, the rating of the doctor with five stars and a comment.
class ExpertOnlinComment : public TalvoViewStyle,
                           public chat::QuestionScreen,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::TextViewDelegate,
                           public ui::AlertViewDelegate,
                           public OruRefreshTableHeadeDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    qint64 Id() const { return Id_; }
    void setId(qint64 id) override { Id_ = id; }
    void setType(const QString& type) override { type_ = type; }
    void setHistory(bool history) override { history_ = history; }
    void setFlag(qint64 flag) override { flag_ = flag; }
    void setIs_comment(bool c) override { is_comment_ = c; }
    QString type() const { return type_; }
    bool history() const { return history_; }

    void star(ui::Control* sender);
    void Press();
    void pic(ui::Control* sender);
    void playSound(ui::Control* sender);
    void changePosition();
    void reloadTableViewDataSource();
    bool headIsIn() const;  // row 0 is the question itself

    // A completed pull goes straight to reloadTableViewDataSource, while _reloading is what the
    // header view gets when it asks if a load is running.
    void oruRefreshTableHeaderDidTriggerRefresh(OruRefreshTableHeadView*) override { reloadTableViewDataSource(); }
    bool oruRefreshTableHeaderDataSourceIsLoading(OruRefreshTableHeadView*) override { return _reloading; }
    std::optional<QDateTime> oruRefreshTableHeaderDataSourceLastUpdated(OruRefreshTableHeadView*) override
    {
        // No load time is stored: the answer is the moment of the question.
        return QDateTime::currentDateTime();
    }
    void scrollViewDidScroll(ui::ScrollView* s) override;
    void scrollViewDidEndDragging(ui::ScrollView* s, bool) override;

    void textViewDidChange(ui::TextView*) override;
    bool shouldChangeTextInRange(ui::TextView*, ui::TextRange, const QString& text) override;
    void textViewDidBeginEditing(ui::TextView*) override;
    void textViewDidEndEditing(ui::TextView*) override;
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;

    // The question counts as an ordinary row here, so when headIsIn() holds, the replies start at
    // row 1.
    int numberOfRowsInSection(ui::TableView*, int) override { return int(list_data_array.size()); }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    std::vector<double> heightsForRowsInSection(ui::TableView*, int) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    QPointer<ui::TableView> TableList;
    ~ExpertOnlinComment() override;

    QVariantList list_data_array;  // the thread shown, once measured
    lists::RowHeights heights;     // of list_data_array
    QVariantMap dic1, dic;
    int pageCount = 1;
    bool _reloading = false;
    // The unique_ptr is its owner, since no parent view exists to delete it.
    std::unique_ptr<OruRefreshTableHeadView> _refreshHeaderView;  // in no view: it only reads the drags
    // Starts at five, the top of the scale, until other code sets it.
    qint64 score = 5;
    QPointer<ui::ScrollView> all_scrollView;
    QPointer<ui::TextView> testview;
    QPointer<ui::Label> label;
    QPointer<ui::Button> commentButton;
    std::vector<QPointer<ui::Button>> stars;
    // Exists from construction on. Shared ownership lets it outlive the screen while another
    // holder keeps a copy.
    std::shared_ptr<chat::VoiceRoad> voice = std::make_shared<chat::VoiceRoad>();
    chat::PictureViewer viewer;

private:
    void askPage(int page);
    double tableHeight(bool editing = false) const;
    qint64 Id_ = 0;
    QString type_;
    bool history_ = false;
    qint64 flag_ = 0;
    bool is_comment_ = false;
    bool headInserted_ = false;  // row 0 is the question (a reply without "data" has none)
};
