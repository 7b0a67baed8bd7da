/*
 * Lists the doctors of one department, 20 per request, and opens the consultation screen of the
 * one tapped. viewDidLoad sends the first request at once, so faculty_id_ has to be set before the
 * view loads. lists::requestPage is handed rows and the table to work on, and the callback then
 * tells the pager how many rows there are in total and how many pages the server reported.
 * Scrolling reaches the pager, which calls askPage for the next page.
 */
#include "ExpertOnlineDoctorList.h"

#include "ExpertsOnlineViewController.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "Tools/Pager.h"

#include "ui/Bind.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/StarRatingView.h"

#include <QFontMetricsF>

// Set in the constructor rather than on load, so a title the caller gives afterwards is kept.
ExpertOnlineDoctorList::ExpertOnlineDoctorList() { setTitle(QStringLiteral("医生列表")); }

void ExpertOnlineDoctorList::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    TableList = lists::table(this, visibleBounds());
    TableList->setHidden(true);  // shown once the first page is in
    // Must equal the 80 in heightForRowAtIndexPath and in rowCell. The pager is told only a row
    // count here, not a content height as on the doctor's profile.
    pager.rowHeight = 80;
    pager.ask = ui::bind(this, &ExpertOnlineDoctorList::askPage);
    askPage(1);
}

void ExpertOnlineDoctorList::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    // Repeated on each appearance because the bar belongs to the whole navigation stack and
    // another screen may have hidden it.
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false);
}

void ExpertOnlineDoctorList::askPage(int page)
{
    const bool first = page == 1;
    lists::requestPage(
        this, pager, page,
        {{QStringLiteral("TX"), QStringLiteral("HT002002")},
         {QStringLiteral("faculty_id"), faculty_id_},
         {QStringLiteral("page_no"), page},
         {QStringLiteral("page_size"), 20}},
        &ExpertOnlineDoctorList::rows, &ExpertOnlineDoctorList::TableList,
        [first](ExpertOnlineDoctorList& s, const lists::ListReply& reply) {
            // Replaced by each page, so it holds the latest reply only, while rows covers the
            // pages so far.
            s.dic = reply.reply;
            // A reply can arrive after the view is gone; the pager and the table are then left
            // alone.
            if (!s.isViewLoaded() || !s.TableList)
                return;
            if (first) {
                s.pager.firstPage(s.TableList, int(s.rows.size()), reply.pageCount);
                s.TableList->setHidden(false);
            } else {
                s.pager.laterPage(s.TableList, int(s.rows.size()), reply.pageCount);
            }
        },
        okv::Screen,
        [](ExpertOnlineDoctorList& s, int) { s.pager.pageFailed(s.TableList); });
}

int ExpertOnlineDoctorList::numberOfRowsInSection(ui::TableView*, int) { return int(rows.size()); }

ui::TableViewCell* ExpertOnlineDoctorList::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    // An entry that is not a map turns into an empty one, so the row comes out without texts
    // instead of failing.
    const QVariantMap doctor = ObjectAtIndex(rows, indexPath.row).toMap();
    auto* cell = chat::rowCell(tableView, QStringLiteral("doctorCell"), 80, QStringLiteral("common_cellbackground.png"),
                                  QStringLiteral("touch_background.png"));
    ui::View* row = chat::canvas(cell);

    auto* photo = row->add<ui::ImageView>(ui::Rect(10, 10, 45, 60));
    photo->setContentMode(ui::ContentMode::ScaleAspectFill);
    photo->setMasksToBounds(true);
    const ui::Image placeholder = ui::Image::named(QStringLiteral("doctor_default2.png"));
    const QString url = StringForKey(doctor, QStringLiteral("photo"));
    if (url.isEmpty())
        photo->setImage(placeholder);
    else
        photo->setImageWithURL(QUrl(url), placeholder);

    const QString nameText = StringForKey(doctor, QStringLiteral("name"));
    const QFont nameFont = ui::systemFont(17);
    // The name takes its natural width plus 2 to spare, up to 140, and the position fills the rest
    // up to x = 270. A name 51 wide gets 53, so the position starts at 123 and is 147 wide; at the
    // limit it starts at 210 and has 60.
    const double nameWidth = std::min(140.0, QFontMetricsF(nameFont).horizontalAdvance(nameText) + 2);
    auto* name = row->add<ui::Label>(ui::Rect(65, 8, nameWidth, 22));
    name->setText(nameText);
    name->setFont(nameFont);
    name->setTextColor(ui::rgb(22, 138, 146));
    auto* position = row->add<ui::Label>(ui::Rect(70 + nameWidth, 8, 200 - nameWidth, 22));
    position->setText(StringForKey(doctor, QStringLiteral("position")));
    position->setFont(ui::boldSystemFont(13));
    position->setTextColor(ui::rgb(175, 175, 175));

    auto* score = row->add<ui::StarRatingView>(ui::Rect(65, 32, 55, 11));
    score->setScore(chat::stars(ObjectForKey(doctor, QStringLiteral("score"))));

    auto* intro = row->add<ui::Label>(ui::Rect(65, 45, 220, 32));
    intro->setText(StringForKey(doctor, QStringLiteral("introduction")));
    intro->setFont(ui::systemFont(13));
    intro->setNumberOfLines(2);

    auto* arrow = row->add<ui::ImageView>(ui::Rect(295, 32, 10, 16));
    arrow->setImage(ui::Image::named(QStringLiteral("arrow.png")));
    arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
    return cell;
}

void ExpertOnlineDoctorList::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    // Clears the highlight, so the row is not still marked when the user comes back.
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap doctor = ObjectAtIndex(rows, indexPath.row).toMap();
    auto next = std::make_shared<ExpertsOnlineViewController>();
    // The next screen is given the doctor's "user_id", and gets both id and title before it is
    // pushed.
    next->setId(ReadInteger(ObjectForKey(doctor, QStringLiteral("user_id"))));
    next->setTitle(StringForKey(doctor, QStringLiteral("name")));
    chat::push(this, next);
}
