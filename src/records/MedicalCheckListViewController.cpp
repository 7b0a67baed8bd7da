/*
 * Fetches the check templates, keeps them in three group lists and one joined list, and shows them
 * as three sections or, while the search field has text, as one flat section of hits. rowsOf picks
 * the list behind a section; the row count, the cells and the taps go through it, so they agree on
 * what a row index means. isSearch also switches the headers and the way a tap finds its editor,
 * so it must change together with searchArray and be followed by a reload. The tapped template
 * travels to the new editor as its nextSource.
 */
#include "MedicalCheckListViewController.h"

#include "MedicalCheckAddComplexViewController.h"
#include "MedicalCheckAddOtherViewController.h"
#include "MedicalCheckAddYornViewController.h"
#include "RecordHelpers.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/ImageView.h"
#include "ui/NavigationController.h"

MedicalCheckListViewController::MedicalCheckListViewController() { setTitle(QStringLiteral("添加检查单记录")); }

void MedicalCheckListViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    const double w = records::screenWidth();
    searchBar = view()->add<ui::SearchBar>(ui::Rect(0, 0, w, 44));
    searchBar->setDelegate(this);
    searchBar->setPlaceholder(QStringLiteral("请输入化验或指标名称"));
    searchBar->setBarTintColor(records::themeBlue());
    searchBar->setTintColor(ui::rgb(239, 239, 239));
    searchBar->setCornerRadius(1);

    // Built without a parent: the reply handler below adds it to the view. It exists before the
    // request goes out, so textDidChange can reload it even if the user types before the reply.
    TableList = new ui::TableView(ui::Rect(0, 44, w, visibleHeight() - 44), ui::TableStyle::Plain);
    TableList->setSeparatorStyle(ui::SeparatorStyle::None);
    TableList->setBackgroundColor(Qt::transparent);
    TableList->setDataSource(this);
    TableList->setDelegate(this);

    // The handler holds a shared pointer, so the controller stays alive until the reply is
    // handled, even if the screen has been left by then.
    auto self = sharedAs<MedicalCheckListViewController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("HT003010")}}, okv::Screen, [self](const QVariantMap& reply) {
            self->checkList = ListForKey(reply, QStringLiteral("check_list"));
            self->videoReportList = ListForKey(reply, QStringLiteral("video_report"));
            self->otherList = ListForKey(reply, QStringLiteral("other"));
            // Joined in section order, so search hits appear as lab sheets, then imaging, then
            // other reports.
            self->allArray = self->checkList + self->videoReportList + self->otherList;
            // The lists are stored in either case, but view() and the table are left alone when no
            // view is loaded.
            if (!self->isViewLoaded())
                return;
            self->view()->addSubview(self->TableList);
            if (self->allArray.isEmpty()) {
                records::showNoData(self->view(), self->noDataLabel);
                return;
            }
            records::hideNoData(self->noDataLabel);
            self->TableList->reloadData();
        });
}

void MedicalCheckListViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void MedicalCheckListViewController::textDidChange(ui::SearchBar*, const QString& searchText)
{
    // Each change filters the full allArray again rather than the last hits, so deleting a
    // character brings entries back. Case counts: "alt" does not find "ALT".
    searchArray.clear();
    for (const QVariant& entry : std::as_const(allArray)) {
        if (ObjectForKey(entry, QStringLiteral("name")).toString().contains(searchText, Qt::CaseSensitive))
            searchArray << entry;
    }
    // An empty text matches each entry, yet it turns the search off, so the table returns to its
    // groups instead of listing the joined array.
    isSearch = !searchText.isEmpty();
    TableList->reloadData();
}

// The hits already follow each text change, so the search button has just the keyboard to close.
void MedicalCheckListViewController::searchBarSearchButtonClicked(ui::SearchBar* bar) { bar->resignFirstResponder(); }

const QVariantList& MedicalCheckListViewController::rowsOf(int section) const
{
    // While searching, the section number is ignored. Otherwise 0 and 1 pick the first two groups
    // and any other number the third.
    if (isSearch)
        return searchArray;
    return section == 0 ? checkList : section == 1 ? videoReportList : otherList;
}

int MedicalCheckListViewController::numberOfRowsInSection(ui::TableView*, int section) { return int(rowsOf(section).size()); }

ui::View* MedicalCheckListViewController::viewForHeaderInSection(ui::TableView* tableView, int section)
{
    // Goes with heightForHeaderInSection, which returns 0 during a search.
    if (isSearch)
        return nullptr;
    static const char* titles[] = {"化验单", "影像报告单", "其他报告单"};
    auto* header = new ui::View(ui::Rect(0, 0, tableView->width(), 22));
    header->setBackgroundColor(records::themeBlue());
    auto* title = header->add<ui::Label>(ui::Rect(12, 0, 300, 22));
    // The clamp keeps the index within the three titles; a section of 3 would read title 2.
    title->setText(QString::fromUtf8(titles[std::clamp(section, 0, 2)]));
    title->setTextColor(Qt::white);
    title->setFont(ui::boldSystemFont(14));
    title->setBackgroundColor(Qt::transparent);
    return header;
}

ui::TableViewCell* MedicalCheckListViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    static const QString identifier = QStringLiteral("templateCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    // Just the parts common to all rows are built here; the name is set below on each call,
    // because a reused cell still carries the text of its former row.
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        auto* background = new ui::ImageView(ui::Image::named(QStringLiteral("common_cellbackground.png")));
        cell->setBackgroundView(background);
        auto* selected = new ui::ImageView(ui::Image::named(QStringLiteral("touch_background.png")));
        cell->setSelectedBackgroundView(selected);
        auto* name = cell->add<ui::Label>(ui::Rect(10, 0, 270, 50));
        name->setFont(ui::boldSystemFont(18));
        name->setBackgroundColor(Qt::transparent);
        name->setTag(1);
        cell->add<ui::ImageView>(ui::Rect(records::screenWidth() - 28, 17, 8, 13))
            ->setImage(ui::Image::named(QStringLiteral("jump_arrow.png")));
    }
    static_cast<ui::Label*>(cell->viewWithTag(1))
        ->setText(ObjectForKey(ObjectAtIndex(rowsOf(indexPath.section), indexPath.row), QStringLiteral("name")).toString());
    return cell;
}

void MedicalCheckListViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap entry = ObjectAtIndex(rowsOf(indexPath.section), indexPath.row).toMap();
    // In the groups the group decides; a search hit goes by its own kind.
    const qint64 kind = isSearch ? ReadInteger(ObjectForKey(entry, QStringLiteral("type"))) : indexPath.section + 1;
    std::shared_ptr<MedicalCheckEditor> editor;
    // Sections 0, 1 and 2 give kinds 1, 2 and 3. Despite its name, the AddOther editor serves the
    // imaging group (kind 2), while the group of other reports goes to AddComplex, as does a
    // search hit of any type but 1 or 2.
    if (kind == 1)
        editor = std::make_shared<MedicalCheckAddYornViewController>();
    else if (kind == 2)
        editor = std::make_shared<MedicalCheckAddOtherViewController>();
    else
        editor = std::make_shared<MedicalCheckAddComplexViewController>();
    editor->setTitle(QStringLiteral("添加%1").arg(ObjectForKey(entry, QStringLiteral("name")).toString()));
    // Set before the push, so the template is there when the editor builds its view.
    editor->setNextSource(entry);
    if (auto* nav = navigationController())
        nav->pushViewController(editor, false);
}
