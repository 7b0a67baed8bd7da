#include "A_HospitalSelectController.h"

#include "BookingHelpers.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "core/Settings.h"

#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

A_HospitalSelectController::A_HospitalSelectController() { setTitle(QStringLiteral("选择医院")); }

void A_HospitalSelectController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();

    auto* back = new ui::Button(ui::Rect(0, 0, 30, 30));
    back->setImage(ui::Image::named(QStringLiteral("back_home.png")), ui::ControlState::Normal);
    back->setImage(ui::Image::named(QStringLiteral("back_home_touch.png")), ui::ControlState::Highlighted);
    std::weak_ptr<A_HospitalSelectController> weak = sharedAs<A_HospitalSelectController>();
    back->addTarget(ui::ControlEvent::TouchUpInside, [weak](ui::Control*) {
        if (auto self = weak.lock(); self && self->navigationController())
            self->navigationController()->popViewControllerAnimated(false);
    });
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));

    TableView = new ui::TableView(ui::Rect(0, 0, 320, ui::Window::screenHeight() - 64), ui::TableStyle::Plain);
    TableView->setSeparatorStyle(ui::SeparatorStyle::None);
    TableView->setBackgroundColor(Qt::transparent);
    TableView->setDataSource(this);
    TableView->setDelegate(this);
    view()->addSubview(TableView);

    auto self = sharedAs<A_HospitalSelectController>();
    OKVNetRequest::requestWithURL(QUrl(Settings::apiUrl()))
        ->setOKVPostDict(
            QVariantMap{{QStringLiteral("TX"), QStringLiteral("G002001")}}, QStringLiteral("hello"), 1, 2, 6, 1, 1,
            [self](const QVariantMap& reply) {
                self->ArrayList = booking::listForKey(reply, QStringLiteral("list"));
                if (self->TableView)
                    self->TableView->reloadData();
            },
            [](int, const std::optional<QVariantMap>&) {});
}

int A_HospitalSelectController::numberOfRowsInSection(ui::TableView*, int) { return int(ArrayList.size()); }

ui::View* A_HospitalSelectController::viewForHeaderInSection(ui::TableView*, int)
{
    auto* header = new ui::View(ui::Rect(0, 0, 320, 40));
    header->setBackgroundColor(QColor(239, 239, 239));
    header->setBorder(0.5, QColor(136, 136, 136));
    auto* bar = new ui::View(ui::Rect(10, 10, 4, 20));
    bar->setBackgroundColor(booking::themeBlue());
    header->addSubview(bar);
    header->addSubview(new ui::Label(ui::Rect(20, 5, 280, 30)));
    return header;
}

ui::TableViewCell* A_HospitalSelectController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    enum : int { kName = 1 };
    const QVariantMap entry = booking::entryAt(ArrayList, indexPath.row);
    const QString identifier = QStringLiteral("HospitalCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setFrame(ui::Rect(0, 0, 320, 50));
        booking::setRowPictures(cell, 50);

        auto* logo = new ui::ImageView(ui::Rect(10, 10, 30, 30));
        logo->setImage(ui::Image::named(QStringLiteral("default_hospital_logo.png")));
        cell->contentView()->addSubview(logo);
        auto* name = CreateLabelWithFrame(ui::Rect(50, 0, 230, 50), QString(), Qt::black, ui::systemFont(15));
        name->setNumberOfLines(1);
        name->setTag(kName);
        cell->contentView()->addSubview(name);
        cell->contentView()->addSubview(booking::rowArrow(320, 50));
    }
    cell->viewWithTag<ui::Label>(kName)->setText(StringForKey(entry, QStringLiteral("dept_name")));
    return cell;
}

void A_HospitalSelectController::didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath)
{
    auto* nav = navigationController();
    if (!nav)
        return;
    if (IsSelect) {
        nav->popViewControllerAnimated(false);
        return;
    }
    if (const ui::ClassFactory factory = ui::classFromString(QStringLiteral("DoctorListViewController")))
        nav->pushViewController(factory(), true);
}
