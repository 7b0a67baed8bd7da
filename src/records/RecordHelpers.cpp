#include "RecordHelpers.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/ImageView.h"
#include "ui/Window.h"

#include <QDate>

namespace records {

QColor blue() { return ui::rgb(0, 63, 152); }
QColor orange() { return QColor(255, 127, 0); }
QColor cellBorder() { return ui::rgb(235, 239, 240); }

double screenWidth() { return 320; }
double screenHeight() { return ui::Window::screenHeight(); }

ui::Button* addBlueButton(ui::View* parent, const ui::Rect& frame, const QString& title)
{
    auto* button = parent->add<ui::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleFont(ui::boldSystemFont(20));
    const ui::Image fill = TalvoViewStyle::CreateImageWithColor(blue());
    button->setBackgroundImage(fill, ui::ControlState::Normal);
    button->setBackgroundImage(fill, ui::ControlState::Highlighted);
    return button;
}

void addFramedBox(ui::View* parent, const ui::Rect& frame)
{
    auto* box = parent->add<ui::ImageView>(frame);
    box->setImage(ui::Image::named(QStringLiteral("fullcheck_cell.png")));
}

QString todayText() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

QString dateText(const QDateTime& moment) { return moment.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")); }

void showNoData(ui::View* screenView, QPointer<ui::Label>& label)
{
    const double w = screenWidth(), h = screenHeight() - 64;
    if (!label) {
        label = new ui::Label();
        label->setText(QStringLiteral("暂无数据"));
        label->setTextColor(Qt::black);
        label->setFont(ui::systemFont(17));
        label->setTextAlignment(Qt::AlignCenter);
        label->setBackgroundColor(Qt::transparent);
    }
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

DatePanel addDatePanel(ui::View* screenView, const QColor& doneColor, std::function<void()> onDone,
                       std::function<void()> onOutside)
{
    const double w = screenWidth(), h = screenHeight() - 64;
    DatePanel panel;
    panel.timeView = screenView->add<ui::Button>(ui::Rect(0, 0, w, h));
    panel.timeView->setBackgroundColor(Qt::transparent);
    panel.timeView->setHidden(true);
    panel.timeView->addTarget(ui::ControlEvent::TouchUpInside, [onOutside](ui::Control*) { onOutside(); });

    const double H = screenHeight();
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

}  // namespace records
