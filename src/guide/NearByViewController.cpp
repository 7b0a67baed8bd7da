/*
 * Shows the hospital and the places around it on a map, with a list of the same places beside it
 * on one wide scroll view. A category button starts a search; its answer comes back through
 * onGetPoiResult, which pins each place, keeps it in dictList and lets getDataList copy that into
 * arrayList, the rows of the list. Choosing a row pushes the route screen for that place. Searches
 * are centred on the hospital's coordinate, set once while loading. Map and search report to this
 * screen only between viewWillAppear and viewWillDisappear, apart from the first setup in
 * viewDidLoad.
 */
#include "NearByViewController.h"

#include "MapGuidanceViewController.h"

#include "Tools/ImageScale.h"
#include "core/Settings.h"
#include "look/Look.h"

#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

UI_REGISTER_CLASS(NearByViewController)

namespace {
// The layout is in fixed points: the map fills the first 320 and the list takes the 265 to the
// right of it, so moving the offset by kListWidth brings the whole list into view.
constexpr double W = 320;
constexpr double kListWidth = 265;
double screenHeight() { return Settings::windowHeight(); }
}  // namespace

NearByViewController::NearByViewController() : _poisearch(std::make_unique<map::PoiSearch>()) {}

NearByViewController::~NearByViewController()
{
    // The map view belongs to the view tree, not to this object, so it may already be gone or may
    // live on; while it lives it must not keep a pointer to a destroyed delegate.
    if (_mapView)
        _mapView->setDelegate(nullptr);
}

void NearByViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("周边商户"));
    const double H = screenHeight();

    auto* listBtn = new ui::Button(ui::Rect(W - 32, 8.5, 25, 25));
    listBtn->setImage(ui::Image::named(QStringLiteral("list_btn.png")), ui::ControlState::Normal);
    listBtn->setImage(ui::Image::named(QStringLiteral("list_btn.png")), ui::ControlState::Selected);
    listBtn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &NearByViewController::showList));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(listBtn));

    currentIndex = 0;
    dictList.clear();

    // Wide enough for map and list together, 320 + 265 = 585 points. Dragging is switched off, so
    // the list appears only when showList changes the offset.
    scrollView = view()->add<ui::ScrollView>(ui::Rect(0, 0, W + kListWidth, H));
    scrollView->setContentSize(ui::Size(W, 0));
    scrollView->setPagingEnabled(true);
    scrollView->setBounces(false);
    scrollView->setScrollEnabled(false);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setContentOffset(ui::Point(0, 0));

    const map::Coordinate hospital = MapGuidanceViewController::hospitalCoordinate();
    _mapView = scrollView->add<map::MapView>(ui::Rect(0, 0, W, H - 114));
    _mapView->setCenterCoordinate(hospital);
    _mapView->setUserInteractionEnabled(true);
    _mapView->setShowMapScaleBar(true);
    _mapView->setZoomLevel(16.0);
    _mapView->setUserTrackingMode(map::UserTrackingMode::Follow);
    _poisearch->setDelegate(this);

    // With H = 568 the map covers 0 to 454 and this bar 453 to 503, so they overlap by one point
    // and no gap shows between them. The list ends at the same 503.
    auto* bar = scrollView->add<ui::View>(ui::Rect(0, H - 115, W, 50));
    bar->setBackgroundColor(Qt::white);
    for (int i = 0; i < 4; ++i) {
        auto* b = bar->add<ui::Button>(ui::Rect(80 * i, 0, 80, 50));
        // Tags 10 to 13 stand for the entries 0 to 3 of nearArray; nearby() subtracts the 10
        // again. Buttons and array must keep the same order.
        b->setTag(10 + i);
        b->setImage(ui::Image::named(QStringLiteral("bottom_button%1.png").arg(i + 1)), ui::ControlState::Normal);
        const ui::Image on = ui::Image::named(QStringLiteral("bottom_button%1_clicked.png").arg(i + 1));
        b->setImage(on, ui::ControlState::Highlighted);
        b->setImage(on, ui::ControlState::Selected);
        b->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &NearByViewController::nearby));
        // The first category starts out selected, because the search at the end of this method is
        // for entry 0.
        b->setSelected(i == 0);
        categoryButtons.push_back(b);
    }

    auto pin = std::make_shared<map::PointAnnotation>();
    pin->coordinate = hospital;
    pin->title = Settings::hospitalMapName();
    // The delegate is in place before the pin is added, so this screen can supply the pin's view
    // through viewForAnnotation.
    _mapView->setDelegate(this);
    _mapView->addAnnotation(pin);
    // Must be set before the first search, which takes its centre from it. didSelectRowAtIndexPath
    // also refuses to open a place unless its latitude is above zero.
    location = pin->coordinate;

    nearByString = nearArray.at(0);
    search(nearByString);
}

bool NearByViewController::search(const QString& keyword)
{
    // Only starts the search. When the request is taken, the places arrive later in
    // onGetPoiResult; when it is refused, no answer is awaited and the user gets an alert at once.
    map::NearbySearchOption option;
    option.pageIndex = currentIndex;
    // At most 20 places come back for a page, and currentIndex, which is 0 for a newly chosen
    // category, says which page.
    option.pageCapacity = 20;
    option.location = location;
    option.keyword = keyword;
    option.radius = 1000;
    if (_poisearch->poiSearchNearBy(option))
        return true;
    ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("附近药店查找失败"), QStringLiteral("确定"));
    return false;
}

// Replaces the base screen's page records: the map screens make none.
void NearByViewController::viewWillAppear(bool animated)
{
    // Calls the root class directly, so what TalvoViewStyle does on appearing is skipped on
    // purpose; viewWillDisappear does the same and the two must stay a pair.
    ui::ViewController::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
    _mapView->viewWillAppear();
    // Undoes the detaching in viewWillDisappear. Without it, pins would lose their views from here
    // and answers would no longer arrive after coming back from the route screen.
    _mapView->setDelegate(this);
    _poisearch->setDelegate(this);
}

void NearByViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    _mapView->viewWillDisappear();
    _mapView->setDelegate(nullptr);
    // A search answer that comes in while the screen is covered is not delivered here.
    _poisearch->setDelegate(nullptr);
}

void NearByViewController::nearby(ui::Control* sender)
{
    currentIndex = 0;
    // Tag 12 gives index 2, the banks. QStringList::value() returns an empty string for an index
    // outside the list instead of failing.
    nearByString = nearArray.value(sender->tag() - 10);
    // Takes away every pin, the hospital's included, so that the pins of two categories never mix.
    // It happens before the search because onGetPoiResult only adds pins.
    _mapView->removeAnnotations(_mapView->annotations());
    search(nearByString);
    // Exactly the tapped button ends up selected, whether or not the search could be started.
    for (ui::Button* b : categoryButtons)
        b->setSelected(b == sender);
}

void NearByViewController::onGetPoiResult(map::PoiSearch*, const map::PoiResult& result, int error)
{
    if (error == map::NoError) {
        dictList.clear();
        bool first = true;
        for (const map::PoiInfo& place : result.poiInfoList) {
            // Keyed by uid, so a place that occurs twice in the answer gives one row, holding the
            // later entry, although each occurrence gets its own pin.
            dictList.insert(place.uid, place);
            auto pin = std::make_shared<map::PointAnnotation>();
            pin->coordinate = place.pt;
            pin->title = place.name;
            _mapView->addAnnotation(pin);
            // The map moves to the first place of the answer; with an empty answer it stays where
            // it is.
            if (first)
                _mapView->setCenterCoordinate(place.pt);
            first = false;
        }
        getDataList();
        if (tableViewList)
            tableViewList->reloadData();
        return;
    }
    // This search was replaced by a newer one. Pins, rows and label are left alone, since the
    // newer answer will set them.
    if (error == map::Superseded)
        return;
    // Any other error empties the rows. The label is made once and reused while it is alive, and
    // it goes inside the table, so it can show only after a first successful answer has created
    // the table.
    arrayList.clear();
    if (!NoDataLabel) {
        NoDataLabel = new ui::Label(ui::Rect(0, look::contentHeight() / 2 - 20, W - 30, 30));
        NoDataLabel->setText(QStringLiteral("抱歉，没有你想要的结果"));
        NoDataLabel->setTextColor(Qt::black);
        NoDataLabel->setTextAlignment(Qt::AlignHCenter);
        NoDataLabel->setFont(ui::systemFont(17));
    } else {
        NoDataLabel->setFrame(ui::Rect(0, look::contentHeight() / 2 - 20, W - 30, 30));
    }
    if (tableViewList) {
        tableViewList->addSubview(NoDataLabel);
        NoDataLabel->show();
        tableViewList->reloadData();
    }
}

void NearByViewController::getDataList()
{
    // Iterating a QMap gives its values in key order, so the rows are sorted by uid, not in the
    // order of the answer.
    arrayList.assign(dictList.begin(), dictList.end());
    if (tableViewList) {
        tableViewList->reloadData();
        return;
    }
    // The table is created with the first successful answer, just right of the map at x = 320;
    // later answers only reload it.
    tableViewList = scrollView->add<ui::TableView>(ui::Rect(W, 0, kListWidth, screenHeight() - 65), ui::TableStyle::Plain);
    tableViewList->setDataSource(this);
    tableViewList->setDelegate(this);
    tableViewList->setSeparatorStyle(ui::SeparatorStyle::None);
    tableViewList->setBackgroundColor(ui::rgb(234, 238, 240));
    tableViewList->reloadData();
}

void NearByViewController::showList()
{
    // The animation captures guarded pointers instead of the screen, so a step that runs after the
    // views are gone finds null and does nothing.
    QPointer<ui::ScrollView> scroll = scrollView;
    QPointer<ui::Label> label = NoDataLabel;
    // Read before the animation starts, because the offset itself changes inside it. Offset 265
    // shows the points from 265 on, which leaves a 55 point strip of the map next to the list.
    const bool shown = scrollView->contentOffset().x() != 0;
    ui::animate(0.5, [scroll, label, shown] {
        if (!scroll)
            return;
        if (shown) {
            // Closing the list also takes the no-result label off the table; the next failed
            // search puts it back.
            if (label)
                label->removeFromSuperview();
            scroll->setContentOffset(ui::Point(0, 0));
        } else {
            scroll->setContentOffset(ui::Point(kListWidth, 0));
        }
    });
}

map::AnnotationView* NearByViewController::viewForAnnotation(map::MapView* mapView, const map::AnnotationPtr& annotation)
{
    const QString id = QStringLiteral("xidanMark");
    // The cast relies on this identifier being used for pin views alone, as it is here.
    auto* pin = static_cast<map::PinAnnotationView*>(mapView->dequeueReusableAnnotationViewWithIdentifier(id));
    if (!pin) {
        pin = new map::PinAnnotationView(annotation, id);
        pin->setAnimatesDrop(false);
    }
    pin->setPinColor(map::PinColor::Red);
    // Lifts the view by half its height so that its bottom edge, not its middle, sits on the
    // coordinate: a view 40 high moves up by 20.
    pin->setCenterOffset(ui::Point(0, -pin->frame().height() / 2));
    pin->setAnnotation(annotation);
    pin->setCanShowCallout(true);
    pin->setDraggable(false);
    return pin;
}

void NearByViewController::didSelectAnnotationView(map::MapView* mapView, map::AnnotationView* view)
{
    view->raise();
    // Raised after the pin, so the callout ends up above it and above neighbouring pins.
    if (auto* callout = mapView->calloutView())
        callout->raise();
    mapView->update();
}

int NearByViewController::numberOfRowsInSection(ui::TableView*, int) { return int(arrayList.size()); }

ui::TableViewCell* NearByViewController::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath ip)
{
    const QString id = QStringLiteral("placeCell");
    auto* cell = table->dequeueReusableCellWithIdentifier(id);
    if (!cell)
        cell = new ui::TableViewCell(ui::CellStyle::Default, id);
    // The content is rebuilt for every row.
    for (QWidget* w : cell->contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->objectName() == QLatin1String("placeContent"))
            w->deleteLater();
    // Both backgrounds are set anew for each row, along with the content.
    auto* back = new ui::ImageView(ui::Rect(0, 0, kListWidth, 70));
    back->setImage(ui::Image::named(QStringLiteral("shop_list_back.png")));
    cell->setBackgroundView(back);
    auto* selected = new ui::ImageView(ui::Rect(0, 0, kListWidth, 70));
    selected->setImage(ui::Image::named(QStringLiteral("shop_list_clicked.png")));
    cell->setSelectedBackgroundView(selected);

    const map::PoiInfo& place = arrayList.at(std::size_t(ip.row));
    auto* content = cell->contentView()->add<ui::View>(ui::Rect(0, 0, kListWidth, 70));
    // The name is how the loop above finds this row's content again when the cell is reused.
    content->setObjectName(QStringLiteral("placeContent"));
    auto* name = content->add<ui::Label>(ui::Rect(10, 15, W - 109, 30));
    name->setText(place.name);
    name->setFont(ui::boldSystemFont(18));
    name->setTextColor(Qt::black);
    name->setBackgroundColor(Qt::transparent);
    auto* address = content->add<ui::Label>(ui::Rect(10, 40, W - 109, 20));
    address->setText(place.address);
    address->setFont(ui::boldSystemFont(14));
    address->setTextColor(ui::rgb(120, 120, 120));
    address->setBackgroundColor(Qt::transparent);
    auto* shadow = content->add<ui::ImageView>(ui::Rect(0, 0, 17, 70));
    shadow->setImage(imageScaledSize(ui::Image::named(QStringLiteral("around_shadow.png")).stretchable(11, 16, 10, 17), ui::Size(17, 70)));
    return cell;
}

void NearByViewController::didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // The rows can change between drawing and tapping, so the index is checked against the current
    // list.
    if (ip.row < 0 || ip.row >= int(arrayList.size()))
        return;
    // A copy, so the values stay valid even if a new answer refills arrayList.
    const map::PoiInfo place = arrayList.at(std::size_t(ip.row));
    // A place without a name or with longitude 0, or a missing search centre, opens nothing.
    if (place.name.isEmpty() || !(location.latitude > 0) || place.pt.longitude == 0)
        return;
    auto guide = std::make_shared<MapGuidanceViewController>();
    // Both must be set before the push: without a name the route screen leads to the hospital
    // instead.
    guide->pharmacyName = place.name;
    guide->target = place.pt;
    if (auto* nav = navigationController())
        nav->pushViewController(guide, true);
}
