#pragma once

#include "MyDoctorTargets.h"

#include "chat/ThreadKit.h"
#include "chat/VoiceRoad.h"

#include "Tools/ListShape.h"
#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

#include <QPointer>
#include <QVariantList>
#include <memory>

// The chat with a paired doctor or doctor team: the latest messages (text, pictures, voice),
// sending text and pictures, and the whole conversation in a read-only copy of this screen.
class MyDoctorPatientOnlineConsultationViewController : public TalvoViewStyle,
                                                       public mydoctor::ChatScreen,
                                                       public ui::TableViewDataSource,
                                                       public ui::TableViewDelegate {
public:
    ~MyDoctorPatientOnlineConsultationViewController() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    qint64 Id() const { return Id_; }
    qint64 Type() const { return Type_; }
    bool isHistory() const { return isHistory_; }
    void setId(qint64 id) override { Id_ = id; }
    void setType(qint64 type) override { Type_ = type; }
    void setIsHistory(bool history) override { isHistory_ = history; }

    void detailPost();
    void expert_online_send();
    void expert_online_add();
    void addTakePhotoAct();
    void addPictureAct();
    void imagePickerController(const ui::Image& picture);  // the chosen picture goes up
    void playSound(ui::Control* sender);
    void pic(ui::Control* sender);
    void tap();
    void history_question();
    void timer();
    void changePosition();
    void down();
    // The keyboard is about to cover `height` points of the window: the input bar rides on it.
    void keyboardWillShow(double height);

    void textFieldDidBeginEditing(ui::TextField*) override;
    bool shouldChangeCharactersInRange(ui::TextField* textField, ui::TextRange range, const QString& string) override;

    int numberOfRowsInSection(ui::TableView*, int) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    std::vector<double> heightsForRowsInSection(ui::TableView*, int) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    QVariantList list_data_array;  // the messages shown, once measured
    lists::RowHeights heights;
    int pageSize = 20;
    QPointer<ui::TableView> TableList;
    chat::InputBar input;  // the input bar ("subview"), its text input ("content") and the add panel
    QPointer<ui::Button> history_question_button;  // "查看聊天历史"
    std::shared_ptr<chat::VoiceRoad> voice = std::make_shared<chat::VoiceRoad>();
    chat::PictureViewer viewer;
    bool sending = false;    // a text on its way
    bool uploading = false;  // a picture on its way

private:
    void buildInputBar();
    QVariantMap itemAt(int index) const;
    qint64 Id_ = 0;
    qint64 Type_ = 1;
    bool isHistory_ = false;
    quint64 loadTicket_ = 0;  // a reply to an older request never overwrites a newer one
};
