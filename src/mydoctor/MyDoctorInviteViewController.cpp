/*
 * Builds the pairing hub and the helpers that other pairing screens share: the doctor row, the
 * push of the application screen, the opaque bar and the blue button. Each appearance of the hub
 * requests the doctors into ArrayList, from which inviteRow fills the table. An apply button and a
 * scanned code both end in openSubmit, which pushes the application screen with the code; the
 * other two buttons push screens of their own. These roads share opening_, so while one screen is
 * opening a further tap does nothing.
 */
#include "MyDoctorInviteViewController.h"

#include "MyDoctorSubmitController.h"
#include "MyDoctorViewController.h"
#include "OverlayView.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "look/Look.h"

#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <QFontMetricsF>

namespace {
constexpr double kPanelHeight = 80;
constexpr double kRowHeight = 50;
// Starts above the label tags 1 and 2 used in the same cell, so a row's button never shares a tag
// with a label that viewWithTag looks up.
constexpr int kApplyTagBase = 10;

ui::Button* pictureButton(ui::View* into, const ui::Rect& frame, const QString& name)
{
    auto* b = into->add<ui::Button>(frame);
    b->setImage(ui::Image::named(name + QStringLiteral(".png")));
    b->setImage(ui::Image::named(name + QStringLiteral("_clicked.png")), ui::ControlState::Highlighted);
    return b;
}
}  // namespace

namespace mydoctor {

// Views are built only for a new cell; texts, frames and the button's tag are set on every call.
// The apply handler is attached once per cell and ignored when a cell is reused, so it must not
// capture the row but read it from the sender's tag.
ui::TableViewCell* inviteRow(ui::TableView* table, const QVariantMap& entry, int row,
                             std::function<void(ui::Control*)> apply)
{
    enum : int { kName = 1, kDepartment };
    const QString identifier = QStringLiteral("InviteCell");
    auto* cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        look::setWhiteRow(cell, kRowHeight, ui::rgb(239, 239, 239));
        cell->setBorder(0.25, ui::rgb(204, 204, 204));
        auto* name = TalvoViewStyle::CreateLabelWithFrame(ui::Rect(), QString(), Qt::black, ui::systemFont(17));
        name->setNumberOfLines(1);
        name->setTag(kName);
        cell->contentView()->addSubview(name);
        auto* department =
            TalvoViewStyle::CreateLabelWithFrame(ui::Rect(), QString(), ui::rgb(136, 136, 136), ui::systemFont(15));
        department->setNumberOfLines(1);
        department->setTag(kDepartment);
        cell->contentView()->addSubview(department);
        // Starts at x = 252, 10 short of the 320 wide row, and at y = 12.5, which centres its 25
        // in the height of 50.
        auto* button = cell->contentView()->add<ui::Button>(ui::Rect(320 - 10 - 58, (kRowHeight - 25) / 2, 58, 25));
        button->setImage(ui::Image::named(QStringLiteral("doctor_invite.png")));
        button->setImage(ui::Image::named(QStringLiteral("doctor_invite_clicked.png")), ui::ControlState::Highlighted);
        button->setObjectName(QStringLiteral("apply"));
        button->addTarget(ui::ControlEvent::TouchUpInside, std::move(apply));
    }
    // The name takes what it needs, up to where the department and the button still fit.
    const QString name = StringForKey(entry, QStringLiteral("name"));
    // Rounding up keeps a fractional width from cutting the last character: a name 60.3 wide gets
    // 61, and the department starts at 12 + 61 + 10 = 83. At the cap of 140 the department covers
    // 162 to 242, still clear of the button at 252.
    auto* nameLabel = cell->viewWithTag<ui::Label>(kName);
    const double nameWidth =
        std::min(140.0, std::ceil(QFontMetricsF(nameLabel->font()).horizontalAdvance(name)));
    nameLabel->setFrame(ui::Rect(12, 0, nameWidth, kRowHeight));
    nameLabel->setText(name);
    auto* department = cell->viewWithTag<ui::Label>(kDepartment);
    department->setFrame(ui::Rect(12 + nameWidth + 10, 0, 80, kRowHeight));
    department->setText(StringForKey(entry, QStringLiteral("department")));
    // The tag names the row; a reused cell shows another row.
    if (auto* button = cell->contentView()->findChild<ui::Button*>(QStringLiteral("apply")))
        button->setTag(kApplyTagBase + row);
    return cell;
}

// Does nothing when the screen is outside a navigation controller. The code is set before the
// push, so the application screen has it from the start.
void openApplication(ui::ViewController* from, const QString& code)
{
    auto* nav = from->navigationController();
    if (!nav)
        return;
    auto submit = std::make_shared<MyDoctorSubmitController>();
    submit->setInCode(code);
    nav->pushViewController(submit, false);
}

// The bar belongs to the navigation controller, not to the screen, so the setting stays for the
// screens that follow until one changes it.
void makeBarOpaque(ui::ViewController* screen)
{
    if (auto* nav = screen->navigationController())
        nav->navigationBar()->setTranslucent(false);
}

ui::Button* blueButton(ui::View* into, const ui::Rect& frame, const QString& title)
{
    auto* b = into->add<ui::Button>(frame);
    b->setTitle(title);
    b->setTitleFont(ui::boldSystemFont(20));
    // One image serves both states, so the button keeps its colour while pressed.
    const ui::Image blue = TalvoViewStyle::CreateImageWithColor(look::themeBlue());
    b->setBackgroundImage(blue, ui::ControlState::Normal);
    b->setBackgroundImage(blue, ui::ControlState::Highlighted);
    return b;
}

}  // namespace mydoctor

MyDoctorInviteViewController::MyDoctorInviteViewController() { setTitle(QStringLiteral("结对医生")); }

void MyDoctorInviteViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();

    auto* panel = view()->add<ui::View>(ui::Rect(0, 0, 320, kPanelHeight));
    panel->setBackgroundColor(ui::rgb(43, 64, 65));
    scanButton = pictureButton(panel, ui::Rect(0, 0, 160, 85), QStringLiteral("person_doctor_scan"));
    scanButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MyDoctorInviteViewController::scanAction));
    inviteButton = pictureButton(panel, ui::Rect(160, 0, 160, 85), QStringLiteral("person_doctor_invite"));
    inviteButton->addTarget(ui::ControlEvent::TouchUpInside,
                            ui::bind(this, &MyDoctorInviteViewController::inviteAction));

    auto* search = new ui::Button(ui::Rect(0, 0, 30, 30));
    search->setImage(ui::Image::named(QStringLiteral("personal_doctor_search.png")));
    search->setImage(ui::Image::named(QStringLiteral("personal_doctor_search_clicked.png")),
                     ui::ControlState::Highlighted);
    search->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MyDoctorInviteViewController::submitAction));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(search));

    TableView = lists::table(this, ui::Rect(0, kPanelHeight, 320, visibleHeight() - kPanelHeight));
}

void MyDoctorInviteViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    apiRequest();
}

// Clearing the flag here, and not right after a push, keeps taps blocked until the hub has really
// left the view; on return the buttons work again.
void MyDoctorInviteViewController::viewDidDisappear(bool animated)
{
    TalvoViewStyle::viewDidDisappear(animated);
    opening_ = false;
}

// Asks for page 1 with up to 10000 entries, so the hub has no paging of its own. The list and the
// table are passed as member pointers, for the helper to reach them on this object.
void MyDoctorInviteViewController::apiRequest()
{
    lists::request(this,
                   {{QStringLiteral("TX"), QStringLiteral("HT001009")},
                    {QStringLiteral("page_no"), 1},
                    {QStringLiteral("page_size"), 10000}},
                   &MyDoctorInviteViewController::ArrayList, &MyDoctorInviteViewController::TableView);
}

// The reader is presented over the hub rather than pushed, and reports back through
// didFinishPickingMediaWithInfo.
void MyDoctorInviteViewController::scanAction()
{
    if (opening_)
        return;
    opening_ = true;
    auto reader = std::make_shared<media::BarcodeReaderController>();
    reader->setReaderDelegate(sharedAs<MyDoctorInviteViewController>());
    reader->scanner().setSymbologyEnabled(media::Symbology::Interleaved2of5, false);
    // Covers the full screen height, with a clear background so that the camera picture shows
    // through.
    auto* overlay = new OverlayView(ui::Rect(0, 0, 320, ui::Window::screenHeight()));
    overlay->setBackgroundColor(Qt::transparent);
    reader->setCameraOverlayView(overlay);
    presentViewController(reader, true);
}

// Takes the first symbol only; a report without symbols leaves the reader open.
void MyDoctorInviteViewController::didFinishPickingMediaWithInfo(media::BarcodeReaderController* reader,
                                                                 const media::ReaderInfo& info)
{
    if (info.symbols.empty())
        return;
    const QString code = info.symbols.front().data;
    // Runs once the reader is dismissed. The flag set by scanAction must be cleared first, since
    // openSubmit returns at once while it is set.
    reader->dismissViewController(true, ui::bind(this, [code](MyDoctorInviteViewController& self) {
        self.opening_ = false;  // the scan tap's screen has gone
        self.openSubmit(code);
    }));
}

void MyDoctorInviteViewController::inviteAction()
{
    // The navigation controller is checked before the flag is set, so a tap that can't push
    // anything doesn't block later ones.
    if (opening_ || !navigationController())
        return;
    opening_ = true;
    navigationController()->pushViewController(std::make_shared<MyDoctorViewController>(), false);
}

void MyDoctorInviteViewController::submitAction()
{
    if (opening_ || !navigationController())
        return;
    // The search screen is looked up by its class name at run time, so this file needs no header
    // of it. If the name is not registered the tap is dropped with the flag still clear.
    const ui::ClassFactory make = ui::classFromString(QStringLiteral("DoctorSearchViewController"));
    if (!make)
        return;
    opening_ = true;
    navigationController()->pushViewController(make(), true);
}

// Turns the tag back into a row: tag 13 is row 3. The range check covers a tag that no longer
// matches ArrayList, which is filled again whenever the hub appears.
void MyDoctorInviteViewController::applyAction(ui::Control* sender)
{
    const int row = sender->tag() - kApplyTagBase;
    if (row < 0 || row >= ArrayList.size())
        return;
    openSubmit(StringForKey(entryAt(ArrayList, row), QStringLiteral("barcode")));
}

// Common end of the apply and scan roads; setting the flag before the push stops a double tap from
// stacking two application screens.
void MyDoctorInviteViewController::openSubmit(const QString& code)
{
    if (opening_)
        return;
    opening_ = true;
    mydoctor::openApplication(this, code);
}

ui::TableViewCell* MyDoctorInviteViewController::cellForRowAtIndexPath(ui::TableView* tableView,
                                                                     ui::IndexPath indexPath)
{
    return mydoctor::inviteRow(tableView, entryAt(ArrayList, indexPath.row), indexPath.row,
                               ui::bind(this, &MyDoctorInviteViewController::applyAction));
}

// A row opens nothing by itself, only its button does; the selection is just faded out again.
void MyDoctorInviteViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
}

UI_REGISTER_CLASS(MyDoctorInviteViewController)
