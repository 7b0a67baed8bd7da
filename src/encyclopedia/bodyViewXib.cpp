/*
 * Shows a zoomable body picture and reports which part was tapped. A mouse release is scaled to
 * picture coordinates and given to the map, which answers with an area index; areaTapped looks
 * this up in stateNames and tells bodyDelegate. changeImage loads names and areas together,
 * because the index ties the two lists to each other.
 */
#include "bodyViewXib.h"

#include "EncyclopediaKit.h"

#include "store/PropertyList.h"
#include "ui/Dispatch.h"

#include <QMouseEvent>

QStringList bodyMapList(const QString& name)
{
    QStringList out;
    // A value that is not a list gives an empty result, and areaTapped then ignores every index.
    for (const QVariant& v : store::PropertyList::readFile(QStringLiteral(":/plists/%1.plist").arg(name)).toList())
        out << v.toString();
    return out;
}

void BodyImageMap::mouseReleaseEvent(QMouseEvent* e)
{
    // An empty widget is passed over as well, since the scaling below divides by its size.
    if (e->button() != Qt::LeftButton || width() <= 0 || height() <= 0) {
        QevMapView::mouseReleaseEvent(e);
        return;
    }
    e->accept();
    const QPointF p = e->position();
    // The areas are given in the picture's own size: a release at half the widget's width becomes
    // half of kPictureWidth, however large the widget is.
    touchesEnded(ui::Point(p.x() * bodyViewXib::kPictureWidth / width(), p.y() * bodyViewXib::kPictureHeight / height()));
}

void bodyViewXib::loadView()
{
    // Built here as the layout file "bodyView" would: the zooming scroll view and the map in it.
    const double width = encyclopedia::screenWidth();
    const double height = encyclopedia::contentHeight();
    auto* root = new ui::View(ui::Rect(0, 0, width, height));
    viewScrollStub = root->add<ui::ZoomScrollView>(ui::Rect(0, 0, width, height + 10));
    viewScrollStub->setShowsHorizontalScrollIndicator(false);
    viewScrollStub->setShowsVerticalScrollIndicator(false);
    viewScrollStub->setMinimumZoomScale(1);
    viewScrollStub->setMaximumZoomScale(2.5);
    viewScrollStub->setScrollDelegate(this);
    viewScrollStub->setContentOffset(ui::Point(0, 0));
    viewImageMap = viewScrollStub->add<BodyImageMap>(
        ui::Rect((width - kPictureWidth) / 2, (height - kPictureHeight) / 2, kPictureWidth, kPictureHeight));
    viewImageMap->setContentMode(ui::ContentMode::ScaleToFill);
    viewScrollStub->setContentSize(ui::Size(width, height));
    // The map looks for the area a little after the finger is lifted.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    viewImageMap->setMapSelectID([weak](qint64 index) {
        ui::dispatchAfter(0.1, [weak, index] {
            if (auto self = std::static_pointer_cast<bodyViewXib>(weak.lock()))
                self->areaTapped(index);
        });
    });
    setView(root);
    // Needs the map created above, as changeImage returns early without one.
    changeImage(QStringLiteral("man_body_up.png"), 2);
}

void bodyViewXib::changeImage(const QString& image, int type)
{
    if (!viewImageMap)
        return;
    // The picture changes before the type is checked, so a type outside 1 to 4 keeps the former
    // names and areas.
    viewImageMap->setImage(ui::Image::named(image));
    static const char* const names[] = {"man_down", "man_up", "women_down", "women_up"};
    if (type < 1 || type > 4)
        return;
    // Type 2 gives "man_up", hence the lists "man_up_part" and "man_up_positon"; the suffixes must
    // match the resource names letter for letter.
    const QString base = QString::fromLatin1(names[type - 1]);
    stateNames = bodyMapList(base + QStringLiteral("_part"));
    viewImageMap->setMapping(bodyMapList(base + QStringLiteral("_positon")));
    viewImageMap->ClearArea();
}

void bodyViewXib::areaTapped(qint64 index)
{
    if (index < 0 || index >= stateNames.size() || !bodyDelegate)
        return;
    const QStringList pieces = stateNames.at(index).split(QLatin1Char(','));
    if (pieces.size() < 2)
        return;
    // The id is the second piece but the first argument: an entry "x,5" calls bodyId("5", "x").
    // Further pieces are ignored.
    bodyDelegate->bodyId(pieces.at(1), pieces.at(0));
}
