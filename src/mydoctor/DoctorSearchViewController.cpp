/*
 * Searches for doctors by the text in the search bar and lists them with an apply button each. The
 * search key starts apiRequest, whose reply fills ArrayList and shows or removes the no-result
 * label; editing the text removes the label too. A tap on apply turns the button's tag into a row
 * and opens the application for that doctor, with opening_ holding off further taps until the
 * screen has disappeared.
 */
#include "DoctorSearchViewController.h"

#include "MyDoctorInviteViewController.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {
constexpr double kBarHeight = 44;
// The apply buttons carry row + 10 as their tag: tag 12 is row 2.
constexpr int kApplyTagBase = 10;
}  // namespace

DoctorSearchViewController::DoctorSearchViewController() { setTitle(QStringLiteral("搜索医生")); }

void DoctorSearchViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    view()->setBackgroundColor(Qt::white);

    // The bar's own colour gives way to its background picture.
    auto* background = view()->add<ui::ImageView>(ui::Rect(0, 0, 320, kBarHeight));
    // Added before the search bar, so the picture lies behind it and shows through its transparent
    // tint.
    background->setImage(ui::Image::named(QStringLiteral("search_background.png")));
    background->setContentMode(ui::ContentMode::ScaleToFill);
    SearchBar = view()->add<ui::SearchBar>(ui::Rect(0, 0, 320, kBarHeight));
    SearchBar->setBarTintColor(Qt::transparent);
    SearchBar->setTintColor(ui::rgb(175, 175, 175));
    SearchBar->setPlaceholder(QStringLiteral("请输入您要查找的医生"));
    SearchBar->setDelegate(this);

    TableView = lists::table(this, ui::Rect(0, kBarHeight, 320, visibleHeight() - kBarHeight));
}

void DoctorSearchViewController::viewDidDisappear(bool animated)
{
    TalvoViewStyle::viewDidDisappear(animated);
    // Apply works again once the user comes back.
    opening_ = false;
}

void DoctorSearchViewController::apiRequest(const QString& text)
{
    // Asks for a single page of 10000, so no further pages are loaded. The members are handed over
    // as pointers for the request to work on.
    lists::request(this,
                   {{QStringLiteral("TX"), QStringLiteral("HT001009")},
                    {QStringLiteral("key"), text},
                    {QStringLiteral("page_no"), 1},
                    {QStringLiteral("page_size"), 10000}},
                   &DoctorSearchViewController::ArrayList, &DoctorSearchViewController::TableView,
                   [](DoctorSearchViewController& self, const lists::ListReply& page) {
                       // The reply may come when there is no view to put the label on.
                       if (self.isViewLoaded())
                           self.showNoData(page.list.isEmpty());
                   });
}

void DoctorSearchViewController::showNoData(bool show)
{
    if (!show) {
        if (NoDataLabel)
            NoDataLabel->deleteLater();
        // deleteLater leaves the label alive for a moment. Clearing the pointer at once lets a
        // following showNoData(true) make a new label instead of taking the dying one for a
        // visible one.
        NoDataLabel.clear();
        return;
    }
    if (NoDataLabel)
        return;
    NoDataLabel = view()->add<ui::Label>(ui::Rect(0, ui::Window::screenHeight() / 3, 320, 30));
    NoDataLabel->setText(QStringLiteral("抱歉，没有你想要的结果"));
    NoDataLabel->setFont(ui::systemFont(17));
    NoDataLabel->setTextColor(Qt::black);
    NoDataLabel->setTextAlignment(Qt::AlignHCenter);
    // Keeps the label above the table, which fills the same area.
    NoDataLabel->raise();
}

void DoctorSearchViewController::textDidChange(ui::SearchBar*, const QString&) { showNoData(false); }

void DoctorSearchViewController::searchBarSearchButtonClicked(ui::SearchBar* searchBar)
{
    searchBar->resignFirstResponder();
    const QString text = searchBar->text();
    // An empty text sends nothing and leaves the present rows in place.
    if (text.isEmpty())
        return;
    apiRequest(text);
}

void DoctorSearchViewController::applyAction(ui::Control* sender)
{
    const int row = sender->tag() - kApplyTagBase;
    // Ignores a second tap while an application is opening, and a tag that no longer matches a row
    // of the current list.
    if (opening_ || row < 0 || row >= ArrayList.size())
        return;
    opening_ = true;
    mydoctor::openApplication(this, StringForKey(entryAt(ArrayList, row), QStringLiteral("barcode")));
}

ui::TableViewCell* DoctorSearchViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    return mydoctor::inviteRow(tableView, entryAt(ArrayList, indexPath.row), indexPath.row,
                               ui::bind(this, &DoctorSearchViewController::applyAction));
}

void DoctorSearchViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    // A row only loses its highlight; the way on is its apply button.
    tableView->deselectRowAtIndexPath(indexPath, true);
}

UI_REGISTER_CLASS(DoctorSearchViewController)
