#pragma once

// What the expert-online screens share: colours, opening screens, the no-data view, the paging of
// their lists, the picture choice and the upload text of their pictures.

#include "look/Look.h"

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace chat {

using look::themeBlue;  // buttons, tab titles, indicators

void push(ui::ViewController* from, std::shared_ptr<ui::ViewController> next, bool animated = false);
// The login screen as the root of a new navigation stack, presented without animation.
void presentLogin(ui::ViewController* from);

// "qmtt_al.png" over "暂无数据", the look of an empty list.
void addNoDataView(ui::View* into);

// A row cell of the kind `id`, reused or new, with its background pictures (`touch` while
// pressed), and an empty canvas over it for the row's own views: a reused cell loses the views
// of the row it showed before.
ui::TableViewCell* rowCell(ui::TableView* table, const QString& id, double height, const QString& background,
                           const QString& touch);
ui::View* canvas(ui::TableViewCell* cell);

// The progress overlay "数据加载中..." over the screens while a picture goes up.
void showLoading();
void hideLoading();

// The screens a question opens (thread, history page, rating) take these; they are opened by
// class name, so a screen not built in yet opens nothing.
class QuestionScreen {
public:
    virtual ~QuestionScreen() = default;
    virtual void setId(qint64 id) = 0;
    virtual void setFlag(qint64) {}
    virtual void setType(const QString&) {}
    virtual void setHistory(bool) {}
    virtual void setIs_comment(bool) {}
};
struct QuestionTarget {
    QString className;
    QString title;
    qint64 id = 0;
    qint64 flag = 0;
    QString type;
    bool history = false;
    bool isComment = false;
};
// Pushes the target without animation; false when its class is not there.
bool open(ui::ViewController* from, const QuestionTarget& target);

// A number of stars from the server ("3.5", 4, null …); 0 when it is no number.
double stars(const QVariant& value);

// The upload text of a picture: {"TX":…,"T":…,"V":…,"S":…} and then the members in their order
// (by default "file_count":"1"), written by a JSON writer so that no value can break out of its
// string.
using UploadMembers = QList<QPair<QString, QJsonValue>>;
QString pictureUploadText(const QString& tx = QStringLiteral("HT002011"),
                          const UploadMembers& members = {{QStringLiteral("file_count"), QStringLiteral("1")}});

// Whether the input method is still composing in the text view (a pinyin syllable not yet
// turned into characters).
bool isComposing(ui::TextView* textView);

// The picture choice of the forms, over the platform's picture picker. Tests hand in the next
// choice.
enum class PictureSource { Camera, PhotoLibrary };
bool isSourceTypeAvailable(PictureSource source);
// `done` gets the chosen picture, or nothing when the person cancelled.
void choosePicture(ui::ViewController* from, PictureSource source, std::function<void(std::optional<ui::Image>)> done);
void setNextPick(std::optional<ui::Image> picture);  // tests: the next choice, without a dialog

// The tab strip of the tabbed screens: a white bar with equal tab buttons in bold blue type,
// grey separators between them and the blue indicator under the selected one, which slides.
struct TabStrip {
    std::vector<QPointer<ui::Button>> buttons;  // go with the screen's view
    QPointer<ui::View> indicator;

    void build(ui::View* into, const QStringList& titles, double barHeight, std::function<void(int)> tapped);
    void select(int index, double seconds = 0.3);  // slides the indicator, easing out
};

// The forms' picture road: "操作选择" with "拍照" / "来自照片" / "取消"; a source that is not
// there gives its alert; a chosen picture goes to `chosen` (bind it to the screen).
void askForPicture(std::function<void(const ui::Image&)> chosen);
void pickFrom(ui::ViewController* screen, PictureSource source, std::function<void(const ui::Image&)> chosen);

// One picture uploaded ("HT002011") on a background queue behind the loading overlay; `done`
// runs on the main thread with the reply, or nothing. Each screen then says in its own words
// that the picture did not go, also after the upload's own "请求超时".
void uploadPicture(const ui::Image& picture, std::function<void(const std::optional<QVariantMap>& reply)> done);
// The same with an upload text of the caller's.
void uploadPicture(const ui::Image& picture, const QString& text,
                   std::function<void(const std::optional<QVariantMap>& reply)> done);

// The thread request ("HT002005") for a page of a question's thread.
QVariantMap threadRequest(qint64 id, int page, int pageSize, const QVariant& time = 0);
// Scrolls a table so that its content ends at its bottom edge (when it is taller).
void scrollToEnd(ui::TableView* table);

}  // namespace chat
