/*
 * Lists the reports that were found and fetches the detail of the tapped one. The array, the card
 * number and the kind of sheet are set from outside before the view loads; the table then reads
 * its rows straight from the array. The kind decides through keysFor which keys a card shows and
 * what a tap requests. The detail screen is opened only from the reply, so a tap has no visible
 * result until that arrives.
 */
#include "ReportListViewController.h"

#include "CheckDetailViewController.h"
#include "ExamineDetailViewController.h"
#include "ReportHelpers.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/ListShape.h"
#include "Tools/Categories.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

// Which keys a card shows and which number opens the report, by kind of sheet.
struct SheetKeys {
    // keysFor fills these by position, so their order here must match its return statements. The
    // first three are keys into a report entry, while code is a value sent as TX.
    QString title, subtitle, number, code;
};

// Both the cards and the tap go through this function, so the number requested belongs to the same
// kind of sheet as the texts shown.
SheetKeys keysFor(bool lab)
{
    if (lab)
        return {QStringLiteral("assay_name"), QStringLiteral("send_time"), QStringLiteral("assay_no"), QStringLiteral("C001003")};
    return {QStringLiteral("item_name"), QStringLiteral("entry_date"), QStringLiteral("item_id"), QStringLiteral("C001002")};
}

}  // namespace

// The header is filled once, here. Changing the array or the card number later does not update it.
void ReportListViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    TableView = lists::table(this, ui::Rect(0, 0, 320, reports::contentHeight()));
    TableView->setScrollEnabled(true);

    auto* header = new ui::View(ui::Rect(0, 0, 320, 90));
    header->setBackgroundColor(Qt::white);
    auto* icon = header->add<ui::ImageView>(ui::Rect(10, 30, 25, 25));
    icon->setImage(ui::Image::named(QStringLiteral("report_header.png")));
    // The name above the list is taken from the first report and stands for all of them.
    const QVariantMap first = ObjectAtIndex(reportArray_, 0).toMap();
    auto* name = header->add<ui::Label>(ui::Rect(42, 25, 130, 35));
    name->setText(StringForKey(first, QStringLiteral("patient_name")));
    name->setFont(ui::boldSystemFont(16));
    auto* number = header->add<ui::Label>(ui::Rect(170, 25, 140, 35));
    number->setText(cardNum_);
    number->setFont(ui::systemFont(16));
    number->setTextColor(reports::themeBlue());
    number->setTextAlignment(Qt::AlignRight);
    // The grey strip fills the last 5 of the header's 90 points and separates it from the first
    // card.
    reports::line(ui::Rect(0, 85, 320, 5), reports::grey(239), header);
    TableView->setTableHeaderView(header);
    TableView->reloadData();
}

int ReportListViewController::numberOfRowsInSection(ui::TableView*, int) { return int(reportArray_.size()); }

// Has to agree with the cell built below: a card of 90 points with 5 above and below it, which
// leaves 10 between neighbouring cards.
double ReportListViewController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) { return 100; }

ui::TableViewCell* ReportListViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    enum : int { kTitle = 1, kSubtitle };
    const QVariantMap entry = ObjectAtIndex(reportArray_, indexPath.row).toMap();
    const SheetKeys keys = keysFor(isExamineDetail_);
    // One identifier serves lab and exam sheets, since their cards are built alike and differ only
    // in the texts.
    const QString identifier = QStringLiteral("ReportCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setFrame(ui::Rect(0, 0, 320, 100));
        cell->setBackgroundColor(reports::grey(239));
        cell->setSelectionStyle(ui::SelectionStyle::None);

        auto* card = new ui::View(ui::Rect(10, 5, 300, 90));
        card->setBackgroundColor(Qt::white);
        card->setCornerRadius(5);
        card->setBorder(0.5, reports::grey(204));
        // Title and subtitle end at x 274, which keeps them clear of the arrow at 280. The arrow's
        // y of 37.5 centres its 15 points in the card: (90 - 15) / 2.
        auto* title = new ui::Label(ui::Rect(12, 4, 262, 50));
        title->setFont(ui::boldSystemFont(15));
        title->setNumberOfLines(0);
        title->setTag(kTitle);
        card->addSubview(title);
        auto* subtitle = new ui::Label(ui::Rect(12, 56, 262, 26));
        subtitle->setFont(ui::systemFont(15));
        subtitle->setTag(kSubtitle);
        card->addSubview(subtitle);
        auto* arrow = new ui::ImageView(ui::Rect(280, 37.5, 9, 15));
        arrow->setImage(ui::Image::named(QStringLiteral("list_arrow.png")));
        arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
        card->addSubview(arrow);
        cell->addSubview(card);
    }
    // The labels sit in the card, not directly in the cell, so this relies on viewWithTag
    // searching deeper levels. Both texts are set on every call, because a reused cell still shows
    // another report.
    cell->viewWithTag<ui::Label>(kTitle)->setText(StringForKey(entry, keys.title));
    cell->viewWithTag<ui::Label>(kSubtitle)->setText(StringForKey(entry, keys.subtitle));
    return cell;
}

void ReportListViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Name and number are read now and copied into the callback, so the reply is matched to the
    // tapped report even if the array is replaced meanwhile.
    const QVariantMap entry = ObjectAtIndex(reportArray_, indexPath.row).toMap();
    const bool lab = isExamineDetail_;
    const SheetKeys keys = keysFor(lab);
    const QVariant patientName = ObjectForKey(entry, QStringLiteral("patient_name"));
    const QVariant number = ObjectForKey(entry, keys.number);
    const QVariantMap dict{
        {QStringLiteral("TX"), keys.code},
        {QStringLiteral("name"), patientName},
        {QStringLiteral("barcode"), number},
    };
    // The callback holds a shared reference, which keeps this controller alive until the reply has
    // been handled.
    auto self = sharedAs<ReportListViewController>();
    const auto open = [self, lab, patientName, number](const QVariantMap& reply) {
        std::shared_ptr<ui::ViewController> next;
        // The branches create different classes, and next holds either one as a plain view
        // controller for the push.
        if (lab) {
            auto detail = std::make_shared<ExamineDetailViewController>();
            detail->setUserName(patientName.toString());
            detail->setCardNum(number.toString());
            detail->setResuleDict(reply);
            next = detail;
        } else {
            auto detail = std::make_shared<CheckDetailViewController>();
            detail->setUserName(patientName.toString());
            detail->setCardNum(number.toString());
            detail->setResuleDict(reply);
            next = detail;
        }
        // Looked up only when the reply is here; if the screen is no longer in a navigation
        // controller, the new detail is simply dropped.
        if (auto* nav = self->navigationController())
            nav->pushViewController(next, true);
    };
    OKVNetRequest::request()->setOKVPostDict(dict, okv::Screen, open);
}
