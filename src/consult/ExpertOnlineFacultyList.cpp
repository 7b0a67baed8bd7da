/*
 * Lists the departments of the hospital chosen in the settings and opens the doctor list of the
 * one tapped. Everything comes in a single request sent from viewDidLoad, so there is no pager.
 * lists::request is handed rows and the table, which stays hidden until the reply is in. The
 * chosen row's "id" becomes the faculty_id that the doctor list sends with its own requests.
 */
#include "ExpertOnlineFacultyList.h"

#include "chat/ChatKit.h"
#include "ExpertOnlineDoctorList.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "core/Settings.h"

#include "analytics/Analytics.h"
#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

void ExpertOnlineFacultyList::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("科室列表"));
    auto* back = new ui::Button(ui::Rect(0, 0, 25, 25));
    back->setImage(ui::Image::named(QStringLiteral("back_home.png")));
    back->setImage(ui::Image::named(QStringLiteral("back_home_touch.png")), ui::ControlState::Highlighted);
    back->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ExpertOnlineFacultyList::BackAct));
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));

    // The banner is 25 high, hence the table below starts at 25 and is 25 shorter than the visible
    // height.
    auto* banner = view()->add<ui::ImageView>(ui::Rect(0, 0, 320, 25));
    banner->setImage(ui::Image::named(QStringLiteral("experts_online_alrt.png")));

    // Shown once the departments are in.
    TableList = lists::table(this, ui::Rect(0, 25, 320, visibleHeight() - 25));
    TableList->setHidden(true);  // shown once the first page is in

    // The very large page size asks for all departments at once. Nothing here requests a second
    // page, so any beyond that number would not be listed.
    lists::request(this,
                   {{QStringLiteral("TX"), QStringLiteral("HT002001")},
                    {QStringLiteral("hospital_id"), Settings::hospitalId().toLongLong()},
                    {QStringLiteral("page_no"), 1},
                    {QStringLiteral("page_size"), 100000}},
                   &ExpertOnlineFacultyList::rows, &ExpertOnlineFacultyList::TableList,
                   [](ExpertOnlineFacultyList& s, const lists::ListReply& page) {
                       s.dic = page.reply;
                       // The reply may come after the view has gone, in which case there is no
                       // table to show.
                       if (s.TableList && s.isViewLoaded())
                           s.TableList->setHidden(false);
                   });
}

void ExpertOnlineFacultyList::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false);
    // Both events are sent on every appearance, so coming back from a doctor list counts again.
    analytics::event(QStringLiteral("02"));
    analytics::event(QStringLiteral("131"));
}

void ExpertOnlineFacultyList::BackAct()
{
    // Without a navigation controller the button does nothing.
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

int ExpertOnlineFacultyList::numberOfRowsInSection(ui::TableView*, int) { return int(rows.size()); }

ui::TableViewCell* ExpertOnlineFacultyList::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    // Here 46 is the row height the contents are laid out for: the label fills it, and the arrow,
    // 16 high, is centred at (46 - 16) / 2 = 15.
    auto* cell = chat::rowCell(tableView, QStringLiteral("facultyCell"), 46, QStringLiteral("common_cellbackground.png"),
                                  QStringLiteral("touch_background.png"));
    ui::View* row = chat::canvas(cell);
    auto* name = row->add<ui::Label>(ui::Rect(15, 0, 260, 46));
    name->setText(StringForKey(ObjectAtIndex(rows, indexPath.row).toMap(), QStringLiteral("name")));
    name->setFont(ui::boldSystemFont(20));
    auto* arrow = row->add<ui::ImageView>(ui::Rect(290, 15, 10, 16));
    arrow->setImage(ui::Image::named(QStringLiteral("jump_arrow.png")));
    arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
    return cell;
}

void ExpertOnlineFacultyList::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto next = std::make_shared<ExpertOnlineDoctorList>();
    // The doctor list's constructor already sets this same title; a different one given here would
    // replace it.
    next->setTitle(QStringLiteral("医生列表"));
    // Has to happen before the push, since the doctor list sends its first request as soon as its
    // view loads.
    next->setFaculty_id(ReadInteger(ObjectForKey(ObjectAtIndex(rows, indexPath.row).toMap(), QStringLiteral("id"))));
    chat::push(this, next);
}

UI_REGISTER_CLASS(ExpertOnlineFacultyList)
