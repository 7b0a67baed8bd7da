#include "DateListViewController.h"

#include "AppointDetailViewController.h"
#include "BookingHelpers.h"
#include "ToskAlertView.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/GeneralClass.h"
#include "core/Settings.h"

#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

bool DateListViewController::hasNumberSources(const QVariant& nos)
{
    switch (nos.typeId()) {
    case QMetaType::QString:
        return !nos.toString().isEmpty();
    case QMetaType::QVariantList:
        return !nos.toList().isEmpty();
    case QMetaType::QVariantMap:
        return !nos.toMap().isEmpty();
    default:
        return nos.isValid() && !nos.isNull();
    }
}

void DateListViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    resultArray.clear();

    TableView = new ui::TableView(ui::Rect(0, 0, 320, ui::Window::screenHeight() - 64), ui::TableStyle::Plain);
    TableView->setSeparatorStyle(ui::SeparatorStyle::None);
    TableView->setBackgroundColor(Qt::transparent);
    TableView->setDataSource(this);
    TableView->setDelegate(this);
    view()->addSubview(TableView);

    auto self = sharedAs<DateListViewController>();
    OKVNetRequest::requestWithURL(QUrl(Settings::apiUrl()))
        ->setOKVPostDict(
            QVariantMap{{QStringLiteral("doct_id"), ObjectForKey(DoctorDict_, QStringLiteral("doct_id"))},
                        {QStringLiteral("TX"), QStringLiteral("G002005")}},
            QStringLiteral("hello"), 1, 2, 6, 1, 1,
            [self](const QVariantMap& reply) {
                self->AllDict = reply;
                for (const QVariant& entry : booking::listForKey(reply, QStringLiteral("list"))) {
                    if (hasNumberSources(ObjectForKey(entry, QStringLiteral("nos"))))
                        self->resultArray.append(entry);
                }
                if (!self->resultArray.isEmpty()) {
                    if (self->TableView)
                        self->TableView->reloadData();
                }
                else
                    GeneralClass::ShowNotice(QStringLiteral("系统提示"), QStringLiteral("无号源"), 2, 0);
            },
            [](int, const std::optional<QVariantMap>&) {});
}

void DateListViewController::showDoctorDetail()
{
    QString name = StringForKey(ObjectForKey(AllDict, QStringLiteral("doctor")).toMap(), QStringLiteral("name"));
    if (name.isEmpty())
        name = QStringLiteral("暂无数据");
    (new ToskAlertView(name))->show();
}

int DateListViewController::numberOfRowsInSection(ui::TableView*, int) { return int(resultArray.size()); }

ui::TableViewCell* DateListViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    enum : int { kDate = 1 };
    const QVariantMap entry = booking::entryAt(resultArray, indexPath.row);
    const QString identifier = QStringLiteral("DateCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setFrame(ui::Rect(0, 0, 320, 50));
        booking::setRowPictures(cell, 50);
        cell->contentView()->addSubview(booking::rowArrow(320, 50));
        auto* label = CreateLabelWithFrame(ui::Rect(8, 0, 280, 50), QString(), Qt::black, ui::systemFont(15));
        label->setNumberOfLines(1);
        label->setTag(kDate);
        cell->contentView()->addSubview(label);
    }
    const QString text = QStringLiteral("    %1    %2    %3")
                             .arg(StringForKey(entry, QStringLiteral("pre_date")), StringForKey(entry, QStringLiteral("week_name")),
                                  StringForKey(entry, QStringLiteral("am_pm_flag")));
    cell->viewWithTag<ui::Label>(kDate)->setText(text);
    return cell;
}

void DateListViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto detail = std::make_shared<AppointDetailViewController>();
    detail->setDateDict(booking::entryAt(resultArray, indexPath.row));
    detail->setDoctorDict(DoctorDict_);
    if (auto* nav = navigationController())
        nav->pushViewController(detail, true);
}
