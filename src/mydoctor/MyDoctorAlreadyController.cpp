/*
 * Shows two tabs over the same area: the user's doctors as a grid of tiles, and the treatment
 * records as a table. Each appearance and each change of tab requests the list of the chosen tab
 * again. A doctors reply goes through buttonView, which rebuilds the grid, and placeTiles, which
 * builds only the tiles near the visible part and runs again on each scroll. A tile opens a chat
 * or the invitation, a long press asks whether to end the pairing, and a record opens the page of
 * its kind. The flag opening_ stops a second push until the screen has disappeared.
 */
#include "MyDoctorAlreadyController.h"

#include "MyDoctorOperationDetailController.h"
#include "MyDoctorRecordPages.h"
#include "MyDoctorTargets.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/LongPress.h"
#include "ui/NavigationController.h"

UI_REGISTER_CLASS(MyDoctorAlreadyController)

namespace {

constexpr double kTabBar = 45;
const QColor kTeal = ui::rgb(23, 182, 192);
const QColor kGrey = ui::rgb(136, 136, 136);

QString text(const QVariantMap& entry, const char* key) { return StringForKey(entry, QLatin1String(key)); }
qint64 integer(const QVariantMap& entry, const char* key) { return ReadInteger(ObjectForKey(entry, QLatin1String(key))); }

// The record page of a record kind, with its title; none for a kind without one.
std::shared_ptr<mydoctor::RecordPage> recordPage(const QVariantMap& record)
{
    const qint64 kind = integer(record, "type");
    std::shared_ptr<mydoctor::RecordPage> page;
    // Kinds 4 to 6 share one page and differ in title and type. They and kind 7 need the news and
    // accept ids, kind 8 the name of the check, and kind 9 nothing beyond the common fields set
    // below.
    if (kind >= 4 && kind <= 6) {
        auto p = std::make_shared<MyDoctorOperationDetailController>();
        p->newsId = integer(record, "news_id");
        p->acceptId = integer(record, "accept_id");
        page = p;
    } else if (kind == 7) {
        auto p = std::make_shared<MyDoctorAppiontmentDetailController>();
        p->newsId = integer(record, "news_id");
        p->acceptId = integer(record, "accept_id");
        page = p;
    } else if (kind == 8) {
        auto p = std::make_shared<MyDoctorRecordDetailController>();
        p->checkName = text(record, "check_name");
        page = p;
    } else if (kind == 9) {
        page = std::make_shared<MyDoctorBedDetailController>();
    } else {
        return nullptr;
    }
    static const char* const titles[] = {"宣教", "复诊提醒", "留言", "挂号", "开单", "床位预约"};
    // The titles start at kind 4, so kind 7 takes index 3. The branches above let only 4 to 9
    // through, which matches the six titles; a new kind needs an entry here as well.
    page->setTitle(QString::fromUtf8(titles[kind - 4]));
    page->type = text(record, "type");
    page->contentId = integer(record, "content_id");
    return page;
}

}  // namespace

MyDoctorAlreadyController::MyDoctorAlreadyController() { setTitle(QStringLiteral("我的医生")); }

void MyDoctorAlreadyController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    // The thin grey line under the tab bar.
    auto* bar = view()->add<ui::View>(ui::Rect(0, 0, 320, kTabBar + 1));
    bar->setBackgroundColor(ui::rgb(221, 221, 221));
    tabs.build(bar, {QStringLiteral("我的医生"), QStringLiteral("诊疗记录")}, kTabBar,
               ui::bind(this, [](MyDoctorAlreadyController& s, int i) { s.btnAct(i == 0 ? s.leftBtn : s.rightBtn); }));
    // Just shortcuts to the strip's own buttons, used to tell which tab is chosen.
    leftBtn = tabs.buttons[0];
    rightBtn = tabs.buttons[1];
    for (int i = 0; i < 2; ++i) {
        ui::Button* b = tabs.buttons[i];
        b->setTag(i + 1);
        b->setTitleFont(ui::boldSystemFont(18));
        b->setTitleColor(kGrey);
        b->setTitleColor(chat::themeBlue(), ui::ControlState::Selected);
    }
    leftBtn->setSelected(true);

    // Grid and table get the same rectangle under the 46 points of bar and line, so showTab must
    // hide one whenever it shows the other.
    const ui::Rect below(0, kTabBar + 1, 320, visibleHeight() - kTabBar - 1);
    scrollView = view()->add<ui::ScrollView>(below);
    scrollView->setShowsVerticalScrollIndicator(false);
    TableList = lists::table(this, below);
    TableList->setHidden(true);
    alerLabel = view()->add<ui::Label>(ui::Rect(30, kTabBar + 60, 260, 50));
    alerLabel->setText(QStringLiteral("及时完善健康档案，医生会根据您的档案给您建议。"));
    alerLabel->setTextColor(chat::themeBlue());
    alerLabel->setFont(ui::systemFont(16));
    alerLabel->setNumberOfLines(2);
    alerLabel->setTextAlignment(Qt::AlignHCenter);
    // Stays hidden until a records reply turns out to be empty.
    alerLabel->setHidden(true);
}

void MyDoctorAlreadyController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
    // Requested on every appearance, not just on loading, so changes made on a screen opened from
    // here show up on return.
    if (onRecords())
        postList();
    else
        myDoctorList();
}

void MyDoctorAlreadyController::viewDidDisappear(bool animated)
{
    TalvoViewStyle::viewDidDisappear(animated);
    // Cleared only once the screen is really covered; until then further taps stay blocked.
    opening_ = false;
}

void MyDoctorAlreadyController::btnAct(ui::Control* sender)
{
    // A tap on the tab already chosen neither animates nor sends a request.
    if (!sender || sender->isSelected())
        return;
    const bool records = sender == rightBtn;
    leftBtn->setSelected(!records);
    rightBtn->setSelected(records);
    tabs.select(records ? 1 : 0, 0.5);
    // The strip's select paints both titles in its blue; here the other one is grey.
    for (const auto& b : tabs.buttons)
        b->setTitleColor(kGrey);
    // The views switch at once and show what the last reply left, while the new request is under
    // way.
    showTab(records);
    if (records)
        postList();
    else
        myDoctorList();
}

void MyDoctorAlreadyController::showTab(bool records)
{
    scrollView->setHidden(records);
    TableList->setHidden(!records);
    // The hint belongs to the records; their reply decides whether it shows.
    alerLabel->setHidden(true);
}

void MyDoctorAlreadyController::myDoctorList()
{
    // No table is passed, because the doctors are drawn as tiles; the callback builds them from
    // myDoctorArray once the list is there.
    lists::request(
        this,
        {{QStringLiteral("TX"), QStringLiteral("HT001006")},
         {QStringLiteral("page_no"), 1},
         {QStringLiteral("page_size"), 10000}},
        &MyDoctorAlreadyController::myDoctorArray, nullptr, [](MyDoctorAlreadyController& s, const lists::ListReply&) {
            if (s.isViewLoaded())
                s.buttonView();
        });
}

void MyDoctorAlreadyController::postList()
{
    // The shared pointer in the callback keeps the screen alive until the reply, so its members
    // can be used there; its views still need the checks below.
    auto self = sharedAs<MyDoctorAlreadyController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("HT001010")},
         {QStringLiteral("page_no"), 1},
         {QStringLiteral("page_size"), 10000}},
        okv::Screen, [self](const QVariantMap& reply) {
            self->listArray = ListForKey(reply, QStringLiteral("arr"));
            if (!self->isViewLoaded() || !self->TableList)
                return;
            // Reloaded even when the other tab is showing, so the table already holds the new rows
            // when the user turns to it.
            self->TableList->reloadData();
            // A reply that comes in after the doctors tab was chosen leaves that tab as it is.
            if (!self->onRecords())
                return;
            // Table and hint exclude each other: no records shows the hint, one or more shows the
            // table.
            const bool empty = self->listArray.isEmpty();
            self->TableList->setHidden(empty);
            self->alerLabel->setHidden(!empty);
        });
}

namespace {
// A tile is 85 high, so a step of 95 leaves a gap of 10 between rows.
constexpr double kTileTop = 10, kTileStep = 95;
}  // namespace

void MyDoctorAlreadyController::buttonView()
{
    if (!scrollView)
        return;
    // The tiles are children of the grid and go with it. The map of built tiles has to be emptied
    // too, or placeTiles would take the old ones as present and build nothing.
    delete grid_;
    tiles_.clear();
    const int count = int(myDoctorArray.size());
    // Two tiles to a row, and one more tile than doctors for adding. The integer division rounds
    // up: 3 doctors make 4 tiles, (3 + 2) / 2 = 2 rows and a height of 210; 4 doctors make 3 rows
    // and 305.
    const double height = double((count + 2) / 2) * kTileStep + 20;
    scrollView->setContentSize(ui::Size(320, height));
    grid_ = scrollView->add<ui::View>(ui::Rect(0, 0, 320, height));
    grid_->setBackgroundColor(Qt::transparent);
    scrollView->setScrollDelegate(this);
    // The first tiles are placed by hand, as no scroll has happened yet.
    placeTiles();
}

void MyDoctorAlreadyController::scrollViewDidScroll(ui::ScrollView* sv)
{
    if (sv == scrollView)
        placeTiles();
}

void MyDoctorAlreadyController::placeTiles()
{
    if (!grid_ || !scrollView)
        return;
    // Only the tiles of the rows on screen, and a row either side, are built: a reply of any
    // length costs a screenful of tiles.
    const int count = int(myDoctorArray.size());
    const double top = scrollView->contentOffset().y();
    // With the offset at 300 and a view 400 high, firstRow is int(290 / 95) - 1 = 2 and lastRow
    // int(690 / 95) + 1 = 8, which gives tiles 4 to 17, cut off at the add tile. At the top the
    // value would be negative, so it is held at 0.
    const int firstRow = std::max(0, int((top - kTileTop) / kTileStep) - 1);
    const int lastRow = int((top + scrollView->frame().height() - kTileTop) / kTileStep) + 1;
    const int first = firstRow * 2, last = std::min(count, lastRow * 2 + 1);  // the add tile is `count`
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (it->first >= first && it->first <= last) {
            ++it;
            continue;
        }
        for (const QPointer<QWidget>& w : it->second) {
            // The widgets are guarded pointers, so one destroyed elsewhere is skipped.
            if (!w)
                continue;
            // Later: the finger that scrolls may have come down on this very tile.
            w->hide();
            w->deleteLater();
        }
        // erase() returns the next entry, so the loop goes on without touching the removed one.
        it = tiles_.erase(it);
    }
    // Tiles still in range are kept as they are; only those missing from the map are built.
    for (int i = first; i <= last; ++i)
        if (!tiles_.count(i))
            tiles_[i] = buildTile(i);
}

std::vector<QPointer<QWidget>> MyDoctorAlreadyController::buildTile(int i)
{
    const int count = int(myDoctorArray.size());
    // Even indices go left, odd ones right: tile 3 lands at x = 165, y = 105.
    const double x = 10 + (i % 2) * 155, y = kTileTop + (i / 2) * kTileStep;
    auto* tile = grid_->add<ui::Button>(ui::Rect(x, y, 145, 85));
    // doctorAct takes the 100 off again to find the entry.
    tile->setTag(100 + i);
    tile->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MyDoctorAlreadyController::doctorAct));
    // The tile after the last doctor is the add tile. It has no entry, hence no labels, dot or
    // long press.
    if (i == count) {
        tile->setBackgroundImage(ui::Image::named(QStringLiteral("mydoctor_add.png")));
        return {tile};
    }
    const QVariantMap entry = ObjectAtIndex(myDoctorArray, i).toMap();
    const QString status = text(entry, "status");
    tile->setBackgroundImage(ui::Image::named(integer(entry, "type") == 1 ? QStringLiteral("mydoctor_person.png")
                                                                          : QStringLiteral("mydoctor_group.png")));
    // A pairing with status "0" is still under review, as its label says, and cannot be opened by
    // a tap.
    tile->setEnabled(status != QLatin1String("0"));
    ui::addLongPress(
        tile, ui::bind(this, [i](MyDoctorAlreadyController& s) { s.handleTableviewCellLongPressed(i); }), 0.5, 1);

    auto* name = grid_->add<ui::Label>(ui::Rect(x + 8, y + 6, 129, 58));
    name->setText(text(entry, "name"));
    name->setFont(ui::systemFont(16));
    name->setTextAlignment(Qt::AlignHCenter);
    name->setNumberOfLines(3);

    auto* state = grid_->add<ui::Label>(ui::Rect(x, y + 60, 145, 20));
    state->setText(status == QLatin1String("0")   ? QStringLiteral("(正在审核)")
                   : status == QLatin1String("2") ? QStringLiteral("(拒绝结对)")
                                                  : QString());
    state->setFont(ui::systemFont(15));
    state->setTextColor(kTeal);
    state->setTextAlignment(Qt::AlignHCenter);

    auto* dot = grid_->add<ui::ImageView>(ui::Rect(x + 128, y + 7, 10, 10));
    dot->setImage(ui::Image::named(QStringLiteral("red_yn.png")));
    // The red dot shows for the value 1 and is hidden for anything else, a missing value included.
    dot->setHidden(integer(entry, "is_read") != 1);
    // Labels and dot are siblings of the button in the grid, not its children, so all four are
    // returned for placeTiles to remove together.
    return {tile, name, state, dot};
}

void MyDoctorAlreadyController::push(std::shared_ptr<ui::ViewController> next)
{
    // Set before the push, so a second tap during the transition finds it and does nothing.
    opening_ = true;
    chat::push(this, std::move(next));
}

void MyDoctorAlreadyController::doctorAct(ui::Control* sender)
{
    if (!sender || opening_)
        return;
    const int index = sender->tag() - 100;
    const int count = int(myDoctorArray.size());
    // An index equal to count is valid here, since it means the add tile.
    if (index < 0 || index > count)
        return;
    // The screens are looked up by class name at run time, so this code does not depend on their
    // headers.
    const QString name =
        index == count ? QStringLiteral("MyDoctorInviteViewController") : QStringLiteral("MyDoctorPatientOnlineConsultationViewController");
    const ui::ClassFactory make = ui::classFromString(name);
    if (!make)
        return;  // not part of this build
    std::shared_ptr<ui::ViewController> next = make();
    if (index < count) {
        const QVariantMap entry = ObjectAtIndex(myDoctorArray, index).toMap();
        // Id and type are handed over before the push. A screen that is not a ChatScreen just gets
        // the title.
        if (auto* chat = dynamic_cast<mydoctor::ChatScreen*>(next.get())) {
            chat->setId(integer(entry, "id"));
            chat->setType(integer(entry, "type"));
        }
        next->setTitle(text(entry, "name"));
    }
    push(std::move(next));
}

void MyDoctorAlreadyController::handleTableviewCellLongPressed(int index)
{
    // Stricter than doctorAct: count itself is refused. The check is also needed because the index
    // was fixed when the tile was built and the list may have become shorter.
    if (index < 0 || index >= myDoctorArray.size())
        return;
    const QVariantMap entry = ObjectAtIndex(myDoctorArray, index).toMap();
    auto* alert = new ui::AlertView(QStringLiteral("提示"),
                                    QStringLiteral("您确定取消 %1对你的慢病管理 ？").arg(text(entry, "name")),
                                    sharedAs<MyDoctorAlreadyController>(), QStringLiteral("确定"), {QStringLiteral("取消")});
    // The entry itself, not its index: a doctors reply may rebuild the grid while the question is up.
    alert->setUserInfo(entry);
    alert->show();
}

void MyDoctorAlreadyController::clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex)
{
    // Button 0 is the confirming one, the first title given to the alert; the other leaves the
    // pairing untouched.
    if (buttonIndex == 0 && alertView)
        deletePost(alertView->userInfo().toMap());
}

void MyDoctorAlreadyController::deletePost(const QVariantMap& entry)
{
    // A refused pairing is dropped as kind "3"; any other goes back with its own kind.
    const QVariant type = text(entry, "status") == QLatin1String("2") ? QVariant(QStringLiteral("3"))
                                                                      : ObjectForKey(entry, QStringLiteral("type"));
    auto self = sharedAs<MyDoctorAlreadyController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("HT001007")}, {QStringLiteral("id"), integer(entry, "id")}, {QStringLiteral("type"), type}},
        okv::Screen, [self](const QVariantMap&) { self->myDoctorList(); });
}

ui::TableViewCell* MyDoctorAlreadyController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    static const QString identifier = QStringLiteral("MyDoctorRecordCell");
    // Tags by which a reused cell finds its parts. Frames, fonts and colours are set once when the
    // cell is made; below, only texts and the dot change with the row.
    enum { Title = 1, Time, Name, Dot };
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setFrame(ui::Rect(0, 0, 320, 70));
        cell->setBackgroundColor(Qt::white);
        ui::View* content = cell->contentView();
        content->setBorder(0.5, ui::rgb(221, 221, 221));
        // Title and time differ only in tag, place and alignment, so one loop makes both.
        for (const auto& [tag, frame, align] :
             {std::tuple{int(Title), ui::Rect(15, 5, 195, 20), Qt::AlignLeft}, std::tuple{int(Time), ui::Rect(210, 5, 100, 20), Qt::AlignRight}}) {
            auto* l = content->add<ui::Label>(frame);
            l->setTag(tag);
            l->setFont(ui::systemFont(14));
            l->setTextColor(kGrey);
            l->setTextAlignment(align);
        }
        auto* name = content->add<ui::Label>(ui::Rect(15, 26, 295, 40));
        name->setTag(Name);
        name->setFont(ui::systemFont(15));
        name->setNumberOfLines(2);
        auto* dot = content->add<ui::ImageView>(ui::Rect(3, 3, 10, 10));
        dot->setTag(Dot);
        dot->setImage(ui::Image::named(QStringLiteral("red_yn.png")));
    }
    const QVariantMap record = ObjectAtIndex(listArray, indexPath.row).toMap();
    ui::View* content = cell->contentView();
    if (auto* l = qobject_cast<ui::Label*>(content->viewWithTag(Title)))
        l->setText(text(record, "title"));
    // Keeps the first ten characters, the length of a date written as yyyy-MM-dd, and drops what
    // follows.
    if (auto* l = qobject_cast<ui::Label*>(content->viewWithTag(Time)))
        l->setText(text(record, "create_time").left(10));
    if (auto* l = qobject_cast<ui::Label*>(content->viewWithTag(Name)))
        l->setText(text(record, "name"));
    if (auto* dot = content->viewWithTag(Dot))
        dot->setHidden(integer(record, "is_read") != 1);
    return cell;
}

void MyDoctorAlreadyController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (opening_)
        return;
    // A record of a kind without a page gives null, and the tap then has no effect beyond removing
    // the highlight.
    if (auto page = recordPage(ObjectAtIndex(listArray, indexPath.row).toMap()))
        push(page);
}
