#pragma once

#include "look/Look.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/View.h"

#include "ui/Image.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>
#include <utility>

// What the health-record screens share: the blue buttons, the "暂无数据" label, the framed
// boxes of the editors and the date panel.
namespace ui {
class ImageView;
class ViewController;
}  // namespace ui

namespace records {

using look::themeBlue;
QColor orange();
QColor cellBorder();  // 235/239/240

double screenWidth();
double screenHeight();  // the window's height; below the bar is look::contentHeight()

// "添  加" and the other big buttons: bold 20, the app's blue in both states.
ui::Button* addBlueButton(ui::View* parent, const ui::Rect& frame, const QString& title);

// A framed box ("fullcheck_cell.png") under an editor's row.
void addFramedBox(ui::View* parent, const ui::Rect& frame);

// Today's date in the device's time zone, "yyyy-MM-dd".
QString todayText();
QString dateText(const QDateTime& moment);

// The "暂无数据" label: shown centred over the screen when a list has no rows, removed when rows come.
void showNoData(ui::View* screenView, QPointer<ui::Label>& label);
void hideNoData(QPointer<ui::Label>& label);

// A plain table without separators on a clear background, with its data source and delegate.
ui::TableView* addTable(ui::View* parent, const ui::Rect& frame, ui::TableViewDataSource* dataSource,
                        ui::TableViewDelegate* delegate);

// A list screen's rows: "暂无数据" when there are none, else its table (made once, the given
// height from the top) reloaded.
void showRows(ui::View* screenView, bool empty, QPointer<ui::Label>& noDataLabel, QPointer<ui::TableView>& table,
              double height, ui::TableViewDataSource* dataSource, ui::TableViewDelegate* delegate);

// Reloads a list's table; a delete button a swipe had shown goes away with the old rows.
void reloadRows(ui::TableView* table);

// The date panel of the editors: a transparent button over the whole screen holding the date
// picker and "完  成". Hidden at first; a tap outside the picker hides it again.
struct DatePanel {
    ui::Button* timeView = nullptr;
    ui::DatePicker* datePicker = nullptr;
    ui::Button* done = nullptr;
};
DatePanel addDatePanel(ui::View* screenView, const QColor& doneColor, std::function<void()> onDone,
                       std::function<void()> onOutside);

// The width a "yyyy-MM-dd" date of the record lists needs in system font 16 (never less than
// the 90 points the phone gave it), measured once.
double dateLabelWidth();

// One delete at a time on a list. From the tap that sends a delete until the list, reloaded
// after it, is on screen, further delete taps are ignored: by then the record under the finger
// may be another one.
class DeleteGuard {
public:
    // Whether a delete may go now; if so, taps are ignored until ended().
    bool begin() { return !std::exchange(busy_, true); }
    // The delete has ended and its list is shown again (or stays as it was).
    void ended() { busy_ = false; }

private:
    bool busy_ = false;
};

// A list's delete: sends the api code with the record's "id" unless a delete is under way; on
// success the record leaves `rows` and `reload` shows the list again. The screen stays alive
// until the reply is handled.
void deleteRecord(ui::ViewController* screen, DeleteGuard& guard, const QString& code, qint64 recordId,
                  QVariantList& rows, std::function<void()> reload);

// An editor's save through the request class. The save button is off from the tap until the
// reply, so a double tap stores the entry once; a failed save turns it on again for another try.
void saveRecord(ui::ViewController* editor, ui::Button* saveButton, const QVariantMap& dict, std::function<void()> saved);

// Removes the row whose "id" is the record's (not the row at an index, which a reload may have moved).
void removeById(QVariantList& rows, qint64 recordId);

// "操作选择": "拍照" or "来自照片", with the alerts for a missing camera or library; `picked`
// hears the picture the person chose.
void choosePicture(ui::ViewController* screen, std::function<void(const ui::Image&)> picked);

// The thumbnail of a record's picture: a grey frame holding a button with the picture, and
// "点击查看大图" under it. `tapped` opens the enlargement; `ended` hears when the download has
// ended, whether it brought a picture or not.
ui::ImageView* addThumbnail(ui::View* parent, double x, double y, const QString& url, std::function<void()> tapped,
                            std::function<void()> ended = {});

// The enlargement of a picture: a grey cover with a zoomable square; a tap closes it.
void showEnlargement(ui::View* screenView, const ui::Image& picture);

}  // namespace records
