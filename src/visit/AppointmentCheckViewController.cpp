#include "AppointmentCheckViewController.h"

#include "BookingHelpers.h"

#include "Tools/ListShape.h"
#include "Tools/GeneralClass.h"

#include "ui/ClassRegistry.h"
#include "ui/Window.h"

AppointmentCheckViewController::AppointmentCheckViewController() { setTitle(QStringLiteral("实时叫号")); }

void AppointmentCheckViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();

    TableView = lists::table(this, ui::Rect(0, 0, 320, ui::Window::screenHeight() - 64));

    const auto noQueue = [](AppointmentCheckViewController&, const lists::ListReply& page) {
        if (page.list.isEmpty())
            GeneralClass::ShowNotice(QStringLiteral("系统提示"), QStringLiteral("暂无叫号"), 2, 0);
    };
    lists::request(this, {{QStringLiteral("TX"), QStringLiteral("G002012")}}, &AppointmentCheckViewController::resultArray,
                   &AppointmentCheckViewController::TableView, noQueue);
}

int AppointmentCheckViewController::numberOfRowsInSection(ui::TableView*, int) { return int(resultArray.size()); }

ui::TableViewCell* AppointmentCheckViewController::cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    const QVariantMap entry = booking::entryAt(resultArray, indexPath.row);
    auto* cell = new ui::TableViewCell(ui::CellStyle::Default, QStringLiteral("QueueCell"));
    cell->setFrame(ui::Rect(0, 0, 320, 50));
    booking::setRowPictures(cell, 50);

    auto* badge = new ui::ImageView(ui::Rect(10, 5, 60, 40));
    badge->setImage(ui::Image::named(QStringLiteral("bg_num")));
    cell->contentView()->addSubview(badge);

    auto* number = CreateLabelWithFrame(ui::Rect(15, 15, 30, 25), StringForKey(entry, QStringLiteral("queue_no")), Qt::white,
                                        ui::boldSystemFont(15));
    number->setNumberOfLines(1);
    number->setTextAlignment(Qt::AlignRight);
    cell->contentView()->addSubview(number);
    cell->contentView()->addSubview(
        CreateLabelWithFrame(ui::Rect(50, 15, 15, 25), QStringLiteral("号"), Qt::white, ui::boldSystemFont(15)));

    auto* dept = CreateLabelWithFrame(ui::Rect(100, 0, 280, 25), StringForKey(entry, QStringLiteral("dept_name")), Qt::black,
                                      ui::boldSystemFont(15));
    dept->setNumberOfLines(1);
    cell->contentView()->addSubview(dept);
    auto* doctor = CreateLabelWithFrame(ui::Rect(100, 25, 280, 25), StringForKey(entry, QStringLiteral("doct_name")),
                                        QColor(170, 170, 170), ui::boldSystemFont(15));
    doctor->setNumberOfLines(1);
    cell->contentView()->addSubview(doctor);
    return cell;
}

UI_REGISTER_CLASS(AppointmentCheckViewController)
