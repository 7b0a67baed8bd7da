#pragma once

#include "chat/ChatKit.h"
#include "chat/ThreadKit.h"
#include "chat/VoiceRoad.h"

#include "Tools/ListShape.h"
#include "Tools/TalvoViewStyle.h"

#include "ui/AlertView.h"
#include "ui/TextView.h"

#include <QPointer>

// The live thread of one of the patient's questions: the conversation with the doctor, sending
// text and pictures, playing voice replies, and closing the question into the rating.
class QuestionMineInfoUpload : public TalvoViewStyle,
                               public chat::QuestionScreen,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextViewDelegate,
                               public ui::AlertViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    qint64 Id() const { return Id_; }
    void setId(qint64 id) override { Id_ = id; }
    void setFlag(qint64 flag) override { flag_ = flag; }

    void loadThread();
    void postData(const QVariantMap& message);
    void expert_online_send();
    void expert_online_add();
    void expert_online_tail_add_photo();
    void expert_online_tail_add_examination() {}
    void expert_online_tail_add_assay() {}
    void close_question_action();
    void history_question();
    void pic(ui::Control* sender);
    void playSound(ui::Control* sender);
    void changePosition();
    // The keyboard is about to cover `height` points of the window: the input bar rides on it.
    void keyboardWillShow(double height);
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;

    void textViewDidBeginEditing(ui::TextView*) override;
    void textViewDidEndEditing(ui::TextView*) override;
    void textViewDidChange(ui::TextView*) override;
    bool shouldChangeTextInRange(ui::TextView* textView, ui::TextRange range, const QString& text) override;

    bool hasHistoryRow() const;
    int numberOfRowsInSection(ui::TableView*, int) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    std::vector<double> heightsForRowsInSection(ui::TableView*, int) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    ~QuestionMineInfoUpload() override;

    QVariantMap dic, dic2, dic_close;
    QVariantList list_data_array;
    lists::RowHeights heights;  // of list_data_array
    bool hasHead = false;
    QPointer<ui::TableView> TableList;
    QPointer<ui::View> subview;                      // the input bar
    QPointer<ui::TextView> content;
    QPointer<ui::Button> sendButton;
    QPointer<ui::View> expert_online_tail_add_tail;  // the add panel
    chat::InputBar input;
    std::shared_ptr<chat::VoiceRoad> voice = std::make_shared<chat::VoiceRoad>();
    chat::PictureViewer viewer;
    bool sending = false;
    bool tip = false;  // the add button has just taken the keyboard away

private:
    void uploadPicture(const ui::Image& picture);
    void buildInputBar();
    void restPanel();
    void clearInput();
    void slideInputBar(double panel);  // the add panel's height in sight (0: below the bottom)
    QVariantMap rowAt(int tableRow) const;
    int itemIndex(int tableRow) const { return hasHistoryRow() ? tableRow - 1 : tableRow; }
    qint64 Id_ = 0;
    qint64 flag_ = 1;
    quint64 loadTicket_ = 0;  // a reply to an older load never overwrites a newer one
};
