/*
 * Shows the building drawing in a zoomable scroll view and opens the floor list of the part
 * tapped. The map view reports an area's index, and mapSelected uses it directly as an index into
 * ArrayFloors, whose entries hold a name and an id. The entries therefore have to stand in the
 * same order as the areas in the position list.
 */
#include "BuildingFloorViewController.h"

#include "BuildingFloorListController.h"
#include "FloorHelpers.h"

#include "core/Settings.h"

#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

UI_REGISTER_CLASS(BuildingFloorViewController)

namespace {
constexpr double W = 320;
}

void BuildingFloorViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("楼层导航"));

    auto* search = new ui::Button(ui::Rect(0, 0, 25, 25));
    search->setImage(ui::Image::named(QStringLiteral("search_btn.png")), ui::ControlState::Normal);
    search->setImage(ui::Image::named(QStringLiteral("search_btn.png")), ui::ControlState::Selected);
    search->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &BuildingFloorViewController::RightAct));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(search));

    ArrayFloors = floors::bundlePlist(QStringLiteral("building_floor_part_1.plist"));

    auto* hint = view()->add<ui::Label>(ui::Rect(0, 0, W, 30));
    hint->setText(QStringLiteral("点击楼层，显示楼层的详细信息"));
    hint->setTextAlignment(Qt::AlignHCenter);
    hint->setFont(ui::systemFont(14));
    hint->setNumberOfLines(3);
    hint->setTextColor(ui::rgb(211, 149, 29));
    hint->setBackgroundColor(ui::rgb(250, 232, 159));

    viewImageMap = new QevMapView(ui::Rect(0, 0, W, kMapHeight));
    viewImageMap->setImage(ui::Image::named(QStringLiteral("bg_hospital_1.png")));
    // Areas are given in the drawing's size at scale 1, so this stays fixed while zooming changes
    // the frame.
    viewImageMap->setAreaSpace(ui::Size(W, kMapHeight));
    viewImageMap->setMapSelectID(ui::bind(this, &BuildingFloorViewController::mapSelected));

    viewScrollStub = view()->add<ui::ZoomScrollView>(ui::Rect(0, 30, W, Settings::windowHeight() - 50));
    viewScrollStub->setScrollDelegate(this);
    viewScrollStub->setMinimumZoomScale(1.0);
    viewScrollStub->setMaximumZoomScale(3.0);
    viewScrollStub->addSubview(viewImageMap);
    // The content is 82 points taller than the 568 point drawing, which leaves room to scroll past
    // its lower edge.
    viewScrollStub->setContentSize(ui::Size(W, 650));
    viewScrollStub->setContentOffset(ui::Point(0, 0));

    viewImageMap->setMapping(floors::bundlePlist(QStringLiteral("building_floor_position_1.plist")), [] {});
}

void BuildingFloorViewController::RightAct()
{
    // The search screen is looked up by its registered name, so this file needs no include of it;
    // if the name is not registered, the button does nothing.
    const ui::ClassFactory make = ui::classFromString(QStringLiteral("BuildingSearchController"));
    if (!make)
        return;
    if (auto* nav = navigationController())
        nav->pushViewController(make(), true);
}

// A part with no entry, or an entry without its ", id", opens nothing.
void BuildingFloorViewController::mapSelected(qint64 index)
{
    if (index < 0 || index >= ArrayFloors.size())
        return;
    // An entry "A, 12" gives the title "A" and, once the space is trimmed, the id 12. A comma
    // inside the name would shift the id out of place.
    const QStringList parts = ArrayFloors.at(index).split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    auto list = std::make_shared<BuildingFloorListController>();
    // Set before the push, because the list screen sends this id when its view loads.
    list->ItemIndex = parts.at(1).trimmed().toLongLong();
    list->setTitle(parts.at(0));
    if (auto* nav = navigationController())
        nav->pushViewController(list, true);
}

// The drawing keeps one height base at every scale, so its areas stay under the parts drawn.
void BuildingFloorViewController::scrollViewDidEndZooming(ui::ScrollView*, ui::View*, double atScale)
{
    // Both sides grow by the same factor: scale 2 gives 640 by 1136, and scale 1 or less returns
    // to 320 by 568.
    const ui::Rect target = atScale > 1 ? ui::Rect(0, 0, W * atScale, kMapHeight * atScale) : ui::Rect(0, 0, W, kMapHeight);
    // The animation lasts a second and the map may be deleted meanwhile; the QPointer then reads
    // null and the step is skipped.
    QPointer<QevMapView> map = viewImageMap;
    ui::animate(
        1.0,
        [map, target] {
            if (map)
                map->setFrame(target);
        },
        nullptr, ui::AnimationCurve::EaseInOut);
}
