/*
 * Declares the screen that is at once delegate of the map and the search and data source of the
 * list. Answers are stored by uid in dictList and copied to arrayList, which alone decides the
 * rows, so a change to one must be followed by the other before the table reloads.
 */
#pragma once

#include "Tools/TalvoViewStyle.h"

#include "map/MapView.h"
#include "map/PoiSearch.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

// Pharmacies, hotels, banks and filling stations around the hospital, on the map and in a list
// that slides in from the right; a place in the list opens the way to it.
class NearByViewController : public TalvoViewStyle,
                             public map::MapViewDelegate,
                             public map::PoiSearchDelegate,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
public:
    NearByViewController();
    ~NearByViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void nearby(ui::Control* sender);
    void showList();
    void getDataList();

    void onGetPoiResult(map::PoiSearch*, const map::PoiResult& result, int error) override;
    map::AnnotationView* viewForAnnotation(map::MapView*, const map::AnnotationPtr& annotation) override;
    void didSelectAnnotationView(map::MapView*, map::AnnotationView* view) override;

    int numberOfRowsInSection(ui::TableView*, int section) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 70; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

    // Guarded because the view tree owns the map and may destroy it first.
    QPointer<map::MapView> _mapView;
    std::unique_ptr<map::PoiSearch> _poisearch;
    ui::ScrollView* scrollView = nullptr;
    // Centre of the searches: the hospital's coordinate from viewDidLoad on.
    map::Coordinate location;
    // The order is fixed by the category buttons, whose tag minus 10 is the index here.
    const QStringList nearArray = {QStringLiteral("药店"), QStringLiteral("酒店"), QStringLiteral("银行"), QStringLiteral("加油站")};
    QString nearByString;
    int currentIndex = 0;
    QMap<QString, map::PoiInfo> dictList;  // by uid
    std::vector<map::PoiInfo> arrayList;
    // Null until the first successful answer; code that touches it has to check.
    ui::TableView* tableViewList = nullptr;
    QPointer<ui::Label> NoDataLabel;
    std::vector<ui::Button*> categoryButtons;

private:
    // False when the search could not be started, after the user has been told.
    bool search(const QString& keyword);
};
