/*
 * Builds the bookshelf in two steps: viewDidLoad lays down the background and an empty scroll
 * view, then the reply fills in the covers and, below them, the personal section. The tag of each
 * cover's button is its index in the stored book list, which chooseBook uses to find the title and
 * address to open. The text of the empty state follows the login flag and is set again whenever
 * the screen appears.
 */
#include "PropagandaAndEducationController.h"

#include "HandbookListController.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "core/Globals.h"
#include "look/Look.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

#include <QPainter>

UI_REGISTER_CLASS(PropagandaAndEducationController)

namespace {

// The shelf's background: its picture repeated over the whole view.
ui::Image tiled(const QString& name, const ui::Size& size)
{
    const ui::Image tile = ui::Image::named(name);
    const double scale = 2.0;
    // The image has two pixels per point, so a 320 × 480 area gives 640 × 960 pixels. The painter
    // is scaled to match, which lets the loops below work in points.
    QImage out(int(size.width() * scale), int(size.height() * scale), QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor(243, 238, 228));
    if (!tile.isNull()) {
        QPainter p(&out);
        p.scale(scale, scale);
        const ui::Size t = tile.size();
        // The size checks in the loop conditions stop a tile of zero height or width from looping
        // forever.
        for (double y = 0; y < size.height() && t.height() > 0; y += t.height())
            for (double x = 0; x < size.width() && t.width() > 0; x += t.width())
                tile.draw(p, ui::Rect(x, y, t.width(), t.height()));
    }
    return ui::Image(out, scale);
}

}  // namespace

PropagandaAndEducationController::PropagandaAndEducationController() { setTitle(QStringLiteral("健康宣教")); }

QString PropagandaAndEducationController::nothingText()
{
    return loginFlag ? QStringLiteral("您还没有收到过宣教...") : QStringLiteral("请您先登录");
}

void PropagandaAndEducationController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    navigationItem().setLeftBarButtonItem(
        ui::BarButtonItem::withCustomView(look::backHomeButton(30, ui::bind(this, &PropagandaAndEducationController::BackAct))));

    const ui::Rect area = visibleBounds();
    auto* background = view()->add<ui::ImageView>(area);
    background->setImage(tiled(QStringLiteral("X_back_image.png"), area.size()));
    ScrollView = view()->add<ui::ScrollView>(area);
    ScrollView->setBackgroundColor(Qt::transparent);
    ScrollView->addSubview(CreateLabelWithFrame(ui::Rect(15, 15, 100, 20), QStringLiteral("基础宣教"), QColor(), ui::systemFont(16)));

    auto self = sharedAs<PropagandaAndEducationController>();
    // The whole shelf is asked for as a single page, and no further page is requested.
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("missionApi")}, {QStringLiteral("page_no"), 1}, {QStringLiteral("page_size"), 50000}},
        okv::Screen, [self](const QVariantMap& reply) { self->showBooks(ListForKey(reply)); });
}

// Adds its views without removing earlier ones, so it is meant to run once for each loaded view.
void PropagandaAndEducationController::showBooks(const QVariantList& books)
{
    ArrayCommon = books;
    if (!ScrollView)
        return;
    for (int i = 0; i < int(ArrayCommon.size()); ++i) {
        const QVariantMap book = ArrayCommon.at(i).toMap();
        // Even indexes go left and odd ones right, with 100 points between rows. Book 3 lands at x
        // = 1 × 170 + 15 = 185 and y = 1 × 100 + 40 = 140.
        const double x = (i % 2) * 170 + 15;
        const double y = (i / 2) * 100 + 40;
        auto* cover = ScrollView->add<ui::ImageView>(ui::Rect(x, y, 115, 82.5));
        const QUrl pic(ObjectForKey(book, QStringLiteral("pic")).toString());
        // Only an absolute address is loaded, and a book without one keeps an empty cover that can
        // still be tapped.
        if (pic.isValid() && !pic.isRelative())
            cover->setImageWithURL(pic);
        // Added after the cover so that it lies on top and receives the tap.
        auto* open = ScrollView->add<ui::Button>(ui::Rect(x, y, 118, 82.5));
        open->setTag(i);
        open->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &PropagandaAndEducationController::chooseBook));
    }
    // Rounds up to whole rows: 5 books make (5 + 1) / 2 = 3 rows and put the heading at 360, while
    // no books put it at 60.
    const double rows = double((ArrayCommon.size() + 1) / 2);
    const double headingY = 100 * rows + 60;
    LabMine = CreateLabelWithFrame(ui::Rect(15, headingY, 100, 20), QStringLiteral("我的宣教"), QColor(), ui::systemFont(16));
    ScrollView->addSubview(LabMine);

    const ui::Image empty = ui::Image::named(QStringLiteral("X_no_data.png"));
    const ui::Size half(empty.size().width() / 2, empty.size().height() / 2);
    // Centres the half-size picture on the point (160, headingY + 90).
    auto* picture = ScrollView->add<ui::ImageView>(ui::Rect(160 - half.width() / 2, headingY + 90 - half.height() / 2, half.width(), half.height()));
    picture->setImage(empty);
    LabNothing = ScrollView->add<ui::Label>(ui::Rect(0, headingY + 125, 320, 30));
    LabNothing->setTextAlignment(Qt::AlignHCenter);
    LabNothing->setFont(ui::systemFont(18));
    LabNothing->setTextColor(QColor(174, 168, 152));
    LabNothing->setText(nothingText());
    ScrollView->setContentSize(ui::Size(320, headingY + 180));
}

void PropagandaAndEducationController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    // The login state may have changed while another screen was showing. The label is missing
    // until the books have arrived.
    if (LabNothing)
        LabNothing->setText(nothingText());
}

void PropagandaAndEducationController::viewDidDisappear(bool animated)
{
    TalvoViewStyle::viewDidDisappear(animated);
    opening_ = false;
}

void PropagandaAndEducationController::BackAct()
{
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void PropagandaAndEducationController::chooseBook(ui::Control* sender)
{
    auto* nav = navigationController();
    // Ignores taps while a book is opening, and tags that do not match a book in the list.
    if (opening_ || !nav || sender->tag() < 0 || sender->tag() >= ArrayCommon.size())
        return;
    opening_ = true;
    const QVariantMap book = ArrayCommon.at(sender->tag()).toMap();
    auto page = std::make_shared<HandbookListController>();
    page->setTitle(ObjectForKey(book, QStringLiteral("title")).toString());
    page->bookURL = ObjectForKey(book, QStringLiteral("url")).toString();
    nav->pushViewController(page, true);
}
