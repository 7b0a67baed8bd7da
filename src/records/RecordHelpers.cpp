/*
 * Builds the widgets the record screens share and runs their deletes, saves and picture choices.
 * The empty-list label and the table live in QPointers owned by the caller, so these functions can
 * make them on first use and find them again on later calls. Deletes and saves hold the screen by
 * shared pointer until the reply, because their callbacks work on its members; choosing a picture
 * holds it only weakly. Layout combines a fixed width with the window's real height.
 */
#include "RecordHelpers.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/QevActionSheet.h"
#include "Tools/TalvoViewStyle.h"

#include "media/ImagePicker.h"
#include "ui/AlertView.h"
#include "ui/Bind.h"
#include "ui/SwipeToDelete.h"
#include "ui/ZoomScrollView.h"

#include "ui/ImageView.h"
#include "ui/Window.h"

#include <QDate>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace records {

QColor orange() { return QColor(255, 127, 0); }
QColor cellBorder() { return ui::rgb(235, 239, 240); }

// A constant, so every horizontal position computed here is fixed too: w / 2 - 50 is always 110.
// Only vertical positions follow the window.
double screenWidth() { return 320; }
double screenHeight() { return ui::Window::screenHeight(); }

ui::Button* addBlueButton(ui::View* parent, const ui::Rect& frame, const QString& title)
{
    auto* button = parent->add<ui::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleFont(ui::boldSystemFont(20));
    const ui::Image fill = TalvoViewStyle::CreateImageWithColor(themeBlue());
    button->setBackgroundImage(fill, ui::ControlState::Normal);
    button->setBackgroundImage(fill, ui::ControlState::Highlighted);
    return button;
}

void addFramedBox(ui::View* parent, const ui::Rect& frame)
{
    auto* box = parent->add<ui::ImageView>(frame);
    // Corners and border keep their size in a box of any height.
    box->setImage(ui::Image::named(QStringLiteral("fullcheck_cell.png")).stretchable(6, 6, 6, 6));
}

QString todayText() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// The conversion to local time must come before the day is cut off: 20:00 UTC on the 1st, on a
// device at UTC+8, is 04:00 on the 2nd and gives the 2nd.
QString dateText(const QDateTime& moment) { return moment.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")); }

// The caller keeps the label between calls; it is made only when the QPointer is empty, whether
// never filled or cleared because the label was destroyed.
void showNoData(ui::View* screenView, QPointer<ui::Label>& label)
{
    const double w = screenWidth(), h = screenHeight();
    if (!label) {
        label = new ui::Label();
        label->setText(QStringLiteral("暂无数据"));
        label->setTextColor(Qt::black);
        label->setFont(ui::systemFont(17));
        label->setTextAlignment(Qt::AlignCenter);
        label->setBackgroundColor(Qt::transparent);
    }
    // Frame and parent are set on each call, since hideNoData takes the label out of its parent.
    // In a window 568 high the label spans y 234 to 284, so its lower edge is on the middle line.
    label->setFrame(ui::Rect(w / 2 - 50, h / 2 - 50, 100, 50));
    screenView->addSubview(label);
    screenView->bringSubviewToFront(label);
    label->setHidden(false);
}

void hideNoData(QPointer<ui::Label>& label)
{
    if (label)
        label->removeFromSuperview();
}

ui::TableView* addTable(ui::View* parent, const ui::Rect& frame, ui::TableViewDataSource* dataSource,
                        ui::TableViewDelegate* delegate)
{
    auto* table = parent->add<ui::TableView>(frame, ui::TableStyle::Plain);
    table->setSeparatorStyle(ui::SeparatorStyle::None);
    table->setBackgroundColor(Qt::transparent);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    ui::SwipeToDelete::enable(table);  // rows the data source lets go show "删除" on a swipe
    return table;
}

void showRows(ui::View* screenView, bool empty, QPointer<ui::Label>& noDataLabel, QPointer<ui::TableView>& table,
              double height, ui::TableViewDataSource* dataSource, ui::TableViewDelegate* delegate)
{
    // An empty list does not create a table, but one made earlier stays under the label.
    if (empty) {
        showNoData(screenView, noDataLabel);
    } else {
        hideNoData(noDataLabel);
        if (!table)
            table = addTable(screenView, ui::Rect(0, 0, screenWidth(), height), dataSource, delegate);
    }
    // This also runs for an empty list: after the last record is deleted, the old table must
    // reload or its row would remain visible behind the label.
    if (table)
        reloadRows(table);
}

void reloadRows(ui::TableView* table)
{
    // A "删除" shown before the reload stands over a row that may now hold another record.
    if (auto* swipe = table->findChild<ui::SwipeToDelete*>(QString(), Qt::FindDirectChildrenOnly))
        swipe->hide();
    table->reloadData();
}

DatePanel addDatePanel(ui::View* screenView, const QColor& doneColor, std::function<void()> onDone,
                       std::function<void()> onOutside)
{
    const double w = screenWidth(), h = look::contentHeight();
    DatePanel panel;
    // The panel button is the parent of the picker and of the done button, so hiding or showing
    // timeView does the same for both.
    panel.timeView = screenView->add<ui::Button>(ui::Rect(0, 0, w, h));
    panel.timeView->setBackgroundColor(Qt::transparent);
    panel.timeView->setHidden(true);
    panel.timeView->addTarget(ui::ControlEvent::TouchUpInside, [onOutside](ui::Control*) { onOutside(); });

    const double H = screenHeight();
    // Picker and done button are placed from the window height, not from the panel's own. With H
    // at 568 the picker covers y 324 to 524 and the done button 284 to 329, a five-point overlap
    // that leaves no gap between them.
    panel.datePicker = panel.timeView->add<ui::DatePicker>(ui::Rect(0, H - 244, 320, 200));
    panel.datePicker->setDatePickerMode(ui::DatePickerMode::Date);
    panel.datePicker->setBackgroundColor(Qt::white);
    panel.datePicker->setDate(QDateTime::currentDateTime());

    panel.done = panel.timeView->add<ui::Button>(ui::Rect(0, H - 284, 320, 45));
    panel.done->setTitle(QStringLiteral("完  成"));
    panel.done->setTitleColor(doneColor);
    panel.done->setBackgroundColor(Qt::white);
    panel.done->addTarget(ui::ControlEvent::TouchUpInside, [onDone](ui::Control*) { onDone(); });
    return panel;
}

double dateLabelWidth()
{
    // Digits may differ in width, so the widest one stands for all eight. With a digit of 10 and a
    // hyphen of 6 the sum is 80 + 12 + 1 = 93; with 9 and 5 it is 83 and the minimum of 90
    // applies. The static keeps the first result for the life of the process.
    static const double width = [] {
        const QFontMetricsF metrics(ui::systemFont(16));
        double digit = 0;
        for (char c = '0'; c <= '9'; ++c)
            digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
        return std::max(90.0, std::ceil(8 * digit + 2 * metrics.horizontalAdvance(QLatin1Char('-')) + 1));
    }();
    return width;
}

// The guard and the rows are captured by address, so both must live at least as long as the
// screen, normally as its members. A failed delete leaves the rows alone and only opens the guard
// again.
void deleteRecord(ui::ViewController* screen, DeleteGuard& guard, const QString& code, qint64 recordId,
                  QVariantList& rows, std::function<void()> reload)
{
    if (!guard.begin())
        return;
    // Both reply handlers copy this pointer; without it, a screen closed during the request would
    // leave them with dangling addresses of the guard and rows.
    auto keep = screen->shared_from_this();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), code}, {QStringLiteral("id"), recordId}}, okv::Screen,
        [keep, guard = &guard, rows = &rows, recordId, reload](const QVariantMap&) {
            // The order matters: the row leaves the data, the table reloads from it, and only then
            // may another delete start.
            removeById(*rows, recordId);
            reload();
            guard->ended();
        },
        [keep, guard = &guard](int, const std::optional<QVariantMap>&) { guard->ended(); });
}

// With a null button the save is still sent, but nothing here stops a second one. On success the
// button stays off, leaving the next step to the saved callback.
void saveRecord(ui::ViewController* editor, ui::Button* saveButton, const QVariantMap& dict, std::function<void()> saved)
{
    if (saveButton && !saveButton->isEnabled())
        return;
    // The button may be destroyed before the reply, so the failure handler checks a QPointer
    // instead of using the raw pointer.
    QPointer<ui::Button> button = saveButton;
    if (button)
        button->setEnabled(false);
    auto keep = editor->shared_from_this();
    OKVNetRequest::request()->setOKVPostDict(
        dict, okv::Screen, [keep, saved](const QVariantMap&) { saved(); },
        [keep, button](int, const std::optional<QVariantMap>&) {
            if (button)
                button->setEnabled(true);
        });
}

void removeById(QVariantList& rows, qint64 recordId)
{
    // Only the first match is removed, and an id that is not in the list changes nothing.
    // Returning at once also avoids going on with an index that the removal has shifted.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (ReadInteger(ObjectForKey(rows.at(i), QStringLiteral("id"))) == recordId) {
            rows.removeAt(i);
            return;
        }
    }
}

void choosePicture(ui::ViewController* screen, std::function<void(const ui::Image&)> picked)
{
    auto* sheet = new QevActionSheet(QStringLiteral("操作选择"), QStringLiteral("取消"),
                                     {QStringLiteral("拍照"), QStringLiteral("来自照片")});
    // A weak pointer lets the screen close while the sheet or picker is open. The picked callback
    // runs only if the screen still exists, so it may use the screen's members.
    std::weak_ptr<ui::ViewController> weak = screen->shared_from_this();
    sheet->show(
        [weak, picked](qint64 index) {
            // Index 0 is the camera and 1 the library, in the order of the titles above; any other
            // index ends without a picture.
            if (index != 0 && index != 1)
                return;
            const auto source = index == 0 ? media::ImagePickerSource::Camera : media::ImagePickerSource::PhotoLibrary;
            if (!media::ImagePicker::isSourceTypeAvailable(source)) {
                ui::AlertView::showSimple(QStringLiteral("提示"),
                                          index == 0 ? QStringLiteral("设备无摄像头或者摄像头不可用")
                                                     : QStringLiteral("访问图片库错误"),
                                          QStringLiteral("确定"));
                return;
            }
            media::ImagePicker::present(source, true, [weak, picked](std::optional<ui::Image> picture) {
                if (picture && weak.lock())
                    picked(*picture);
            });
        },
        [] {});
}

// The whole block is 124 wide and 155 high: the frame takes 124, then the hint starts at y + 125
// and is 30 high. The 100-point button has a margin of 12 on each side.
ui::ImageView* addThumbnail(ui::View* parent, double x, double y, const QString& url, std::function<void()> tapped,
                            std::function<void()> ended)
{
    auto* frame = parent->add<ui::View>(ui::Rect(x, y, 124, 124));
    frame->setBackgroundColor(ui::rgb(211, 211, 211));
    auto* button = frame->add<ui::Button>(ui::Rect(12, 12, 100, 100));
    button->addTarget(ui::ControlEvent::TouchUpInside, [tapped](ui::Control*) { tapped(); });
    auto* picture = button->add<ui::ImageView>(ui::Rect(0, 0, 100, 100));
    // The picture covers the whole button, so it must not take touches itself or the button would
    // miss its taps.
    picture->setUserInteractionEnabled(false);
    QPointer<ui::ImageView> guard = picture;
    // The download may finish after the thumbnail is gone, hence the guarded pointer. The ended
    // callback runs outside that check, so it must not assume that the view still exists.
    ui::ImageCache::load(QUrl(url), [guard, ended](const ui::Image& loaded) {
        if (guard && !loaded.isNull())
            guard->setImage(loaded);
        if (ended)
            ended();
    });
    auto* hint = parent->add<ui::Label>(ui::Rect(x, y + 125, 124, 30));
    hint->setText(QStringLiteral("点击查看大图"));
    hint->setTextColor(Qt::gray);
    hint->setFont(ui::systemFont(16));
    hint->setTextAlignment(Qt::AlignCenter);
    hint->setBackgroundColor(Qt::transparent);
    return picture;
}

namespace {

// The square of the enlargement: zooms the picture it holds, 1 to 3 times.
class EnlargedPicture : public ui::ZoomScrollView, public ui::ZoomScrollViewDelegate {
public:
    EnlargedPicture(const ui::Rect& frame, const ui::Image& picture) : ui::ZoomScrollView(frame)
    {
        setMinimumZoomScale(1);
        setMaximumZoomScale(3);
        headview_ = add<ui::ImageView>(ui::Rect(0, 0, frame.width(), frame.height()));
        headview_->setImage(picture);
        setScrollDelegate(this);
    }
    // The scroll view asks its delegate which view to scale; returning the picture makes that the
    // zoomed content. At scale 3 a 320-point square becomes 960 points wide.
    ui::View* viewForZoomingInScrollView(ui::ScrollView*) override { return headview_; }

private:
    ui::ImageView* headview_ = nullptr;
};

}  // namespace

void showEnlargement(ui::View* screenView, const ui::Image& picture)
{
    const double w = screenWidth();
    auto* cover = screenView->add<ui::View>(ui::Rect(0, 0, w, look::contentHeight()));
    cover->setBackgroundColor(ui::rgb(211, 211, 211));
    auto* zoom = new EnlargedPicture(ui::Rect(0, 20, w, w), picture);
    cover->addSubview(zoom);
    QPointer<ui::View> guard = cover;
    // The tap is handled inside a child of the cover, so the cover is deleted later, from the
    // event loop, and not while that child's handler is still running. The guard makes a tap after
    // the deletion harmless.
    zoom->addTapHandler([guard] {
        if (guard)
            guard->deleteLater();
    });
}

}  // namespace records
