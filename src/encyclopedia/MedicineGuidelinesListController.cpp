/*
 * Loads the guideline articles page by page and lists their titles, and a tapped row opens its
 * article from the data already received. The reply to page 1 tells how many pages there are and
 * sets off the requests for the rest. Each reply is kept under its page number and the flat row
 * list is rebuilt from all of them, so the table and the tap handler read only that list.
 */
#include "MedicineGuidelinesListController.h"

#include "MedicinGuidelinesDetailController.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "core/Settings.h"

#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

UI_REGISTER_CLASS(MedicineGuidelinesListController)

namespace {
constexpr double kRowHeight = 46;
}

QVariantList MedicineGuidelinesListController::pageRequest(int pageNo)
{
    // Keys and values alternate in one flat list, so an entry must be added or removed as a pair.
    return {QStringLiteral("TX"), QStringLiteral("Z002001"), QStringLiteral("id"), 3, QStringLiteral("class_id"), 3,
            QStringLiteral("page_no"), pageNo, QStringLiteral("page_size"), 50};
}

void MedicineGuidelinesListController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    TableList = lists::table(this, visibleBounds());
    sendPage(1);
}

void MedicineGuidelinesListController::sendPage(int pageNo)
{
    // The callback holds a shared pointer, so the controller lives at least as long as the pending
    // request does.
    auto self = sharedAs<MedicineGuidelinesListController>();
    OKVNetRequest::initWithURL(QUrl(Settings::apiUrl()), pageRequest(pageNo))
        ->setOKVPostNotice(okv::Screen, [self, pageNo](const QVariantMap& reply) { self->pageArrived(pageNo, reply); });
}

// Rows stand in page order whatever order the replies come in; a page that never comes leaves a gap.
void MedicineGuidelinesListController::pageArrived(int pageNo, const QVariantMap& reply)
{
    dic = reply;
    pages_[pageNo] = ListForKey(reply);
    // Rebuilt from nothing each time, since a late page may belong in the middle. With pages 1 and
    // 3 in, the arrival of page 2 puts its rows between theirs.
    list_data_array.clear();
    for (const auto& [no, rows] : pages_)
        list_data_array += rows;
    // Only the first reply sends more requests, otherwise every page would ask for all the others
    // again. A page_count of 3 sends pages 2 and 3, while 0 or 1 sends none.
    if (pageNo == 1) {
        const int count = int(ReadInteger(ObjectForKey(reply, QStringLiteral("page_count"))));
        for (int n = 2; n <= count; ++n)
            sendPage(n);
    }
    if (TableList)
        TableList->reloadData();
}

void MedicineGuidelinesListController::viewDidDisappear(bool animated)
{
    TalvoViewStyle::viewDidDisappear(animated);
    // Rows can be opened again once this screen has gone from view.
    opening_ = false;
}

int MedicineGuidelinesListController::numberOfRowsInSection(ui::TableView*, int) { return int(list_data_array.size()); }

double MedicineGuidelinesListController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) { return kRowHeight; }

ui::TableViewCell* MedicineGuidelinesListController::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    static const QString id = QStringLiteral("GuidelineCell");
    auto* cell = table->dequeueReusableCellWithIdentifier(id);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, id);
        auto* arrow = new ui::ImageView(ui::Rect(0, 0, 12.5, 12.5));
        arrow->setImage(ui::Image::named(QStringLiteral("list_arrow.png")));
        cell->setAccessoryView(arrow);
        cell->textLabel()->setFont(ui::boldSystemFont(20));
    }
    cell->textLabel()->setText(ObjectForKey(list_data_array.value(indexPath.row).toMap(), QStringLiteral("title")).toString());
    return cell;
}

void MedicineGuidelinesListController::didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    auto* nav = navigationController();
    // The flag drops a second tap made before the detail screen has taken over, which would push
    // the page twice. The row check covers an index beyond the current list.
    if (opening_ || !nav || indexPath.row >= list_data_array.size())
        return;
    opening_ = true;
    const QVariantMap row = list_data_array.value(indexPath.row).toMap();
    auto page = std::make_shared<MedicinGuidelinesDetailController>();
    page->classId = ReadInteger(ObjectForKey(row, QStringLiteral("id")));
    page->theTitle = ObjectForKey(row, QStringLiteral("title")).toString();
    page->contentString = ObjectForKey(row, QStringLiteral("content")).toString();
    page->setTitle(QStringLiteral("用药须知详细"));
    nav->pushViewController(page, false);
}
