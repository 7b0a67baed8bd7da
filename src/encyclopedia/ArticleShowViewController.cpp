/*
 * Lays out one article in a single scrolling page and fills it from ReturnData. The header and
 * picture have fixed places; below them haveList chooses between a measured text view followed by
 * a table of related articles, and a web view. The table is filled by a second request, and the
 * web view gets its final height only when its content has loaded. Set ReturnData and haveList
 * before the view loads, because viewDidLoad reads both once. Tapping a related article pushes
 * another instance of this page.
 */
#include "ArticleShowViewController.h"

#include "EncyclopediaKit.h"
#include "news/NewsRows.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "core/Settings.h"
#include "look/Look.h"

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Bind.h"
#include "ui/NavigationController.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double W = 320;
}

// The web view calls back into this object, so the delegate is cleared first; stopping the load
// then can't reach a page that is half destroyed.
ArticleShowViewController::~ArticleShowViewController()
{
    if (WebView) {
        WebView->setDelegate(nullptr);
        WebView->stopLoading();
    }
}

// Static and free of page state, so a text can be measured without building a page. The font must
// match the one given to the text view in viewDidLoad, or the table below would be placed wrongly.
double ArticleShowViewController::textHeight(const QString& cleaned)
{
    return look::textHeight(cleaned, ui::systemFont(16), 310);
}

// Everything is added to ScrollView, not to the view itself, so header, picture and body move
// together. Vertical positions are fixed down to 285, where the picture ends and the body begins.
void ArticleShowViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    // The page scrolls within what shows under the navigation bar.
    ScrollView = view()->add<ui::ScrollView>(visibleBounds());
    ScrollView->setBackgroundColor(Qt::transparent);

    auto* title = ScrollView->add<ui::Label>(ui::Rect(10, 0, 300, 50));
    title->setText(ObjectForKey(ReturnData, QStringLiteral("title")).toString());
    title->setFont(ui::boldSystemFont(18));
    title->setTextAlignment(Qt::AlignHCenter);
    title->setNumberOfLines(2);

    ScrollView->addSubview(CreateLabelWithFrame(ui::Rect(10, 40, 30, 40), QStringLiteral("来自"), QColor(175, 175, 175), ui::systemFont(14)));
    auto* source = ScrollView->add<ui::Button>(ui::Rect(40, 40, 60, 40));
    source->setTitle(QStringLiteral("禾悦健康"));
    source->setTitleFont(ui::boldSystemFont(14));
    source->setTitleColor(QColor(48, 152, 210));
    source->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ArticleShowViewController::quxo));
    // The date keeps to one line: a label wider than 80 points where the font needs it, ending at the same edge.
    const QString date = ObjectForKey(ReturnData, QStringLiteral("date")).toString();
    // The width is rounded up so that the text is not cut by a fraction of a point. A date
    // measuring 96.4 gets a width of 97 and starts at 315 - 97 = 218; a shorter one keeps 80 and
    // starts at 235. Both end at 315.
    const double dateWidth = std::max(80.0, std::ceil(ui::Label::textSize(date, ui::systemFont(14), 1000).width()));
    ScrollView->addSubview(CreateLabelWithFrame(ui::Rect(315 - dateWidth, 40, dateWidth, 40), date, QColor(175, 175, 175), ui::systemFont(14)));

    auto* picture = ScrollView->add<ui::ImageView>(ui::Rect(10, 85, 300, 200));
    picture->setImageWithURL(QUrl(ObjectForKey(ReturnData, QStringLiteral("big_photo")).toString()),
                             ui::Image::named(QStringLiteral("default_image_huge.png")));
    picture->setMasksToBounds(true);
    picture->setBorder(5, Qt::white);
    picture->setCornerRadius(1);

    const QString content = ObjectForKey(ReturnData, QStringLiteral("content")).toString();
    const QString cleaned = encyclopedia::cleanArticlePageText(content);
    const double h = textHeight(cleaned);

    // The offsets hang together. With h = 400 the text view runs from 285 to 735, the table starts
    // at 725 and ends at 935, and the content height is 995, which leaves 60 points under the
    // table. Changing one of them means changing the others.
    if (haveList) {
        TextView = look::readOnlyTextView(ui::Rect(8, 285, 304, h + 50), cleaned, ui::systemFont(16));
        ScrollView->addSubview(TextView);
        TableList = ScrollView->add<ui::TableView>(ui::Rect(0, h + 325, W, 210));
        TableList->setSeparatorStyle(ui::SeparatorStyle::None);
        TableList->setBackgroundColor(Qt::transparent);
        TableList->setDataSource(this);
        TableList->setDelegate(this);
        ScrollView->setContentSize(ui::Size(W, h + 595));
        // The callback holds a shared pointer, so the controller outlives the request even if the
        // page is popped meanwhile. The table is still checked, as it is only a QPointer.
        auto self = sharedAs<ArticleShowViewController>();
        OKVNetRequest::request()->setOKVPostDict(
            {{QStringLiteral("TX"), QStringLiteral("Z002003")}, {QStringLiteral("id"), ReturnData.value(QStringLiteral("id"))}},
            okv::Screen, [self](const QVariantMap& reply) {
                // Related articles are appended to ListArray; the table has no rows until this
                // reply arrives.
                self->ListArray += ListForKey(reply);
                if (self->TableList)
                    self->TableList->reloadData();
            });
    } else {
        // The height is provisional, one visible page, until webViewDidFinishLoad puts the real
        // one in.
        WebView = ScrollView->add<ui::WebView>(ui::Rect(0, 285, W, visibleHeight()));
        WebView->setOpaque(false);
        // The outer scroll view does the scrolling. If the web view scrolled too, the two would
        // compete for the same drag.
        WebView->setScrollEnabled(false);
        WebView->setBounces(false);
        WebView->setDelegate(this);
        // The content goes in as received; only the text view branch shows the cleaned text.
        WebView->loadHTMLString(content);
        ScrollView->setContentSize(ui::Size(W, 285 + WebView->frame().height()));
    }
}

void ArticleShowViewController::quxo() { ui::Application::shared().openURL(QUrl(Settings::sourceAppStoreUrl())); }

// The result tells the web view whether to load the address itself; the decision rests on the
// address and the kind of navigation.
bool ArticleShowViewController::shouldStartLoadWithRequest(ui::WebView*, const QUrl& url, ui::WebViewNavigationType type)
{
    return ui::WebView::openTappedLinkOutside(url, type);
}

// Grows the web view to its whole content, so that nothing is hidden while its own scrolling is
// off, then extends the page to match. For a content height of 1000 the page becomes 1320: 285
// above the web view and 35 below it.
void ArticleShowViewController::webViewDidFinishLoad(ui::WebView* web)
{
    const double h = web->contentHeight();
    const ui::Rect f = web->frame();
    web->setFrame(ui::Rect(f.x(), f.y(), f.width(), h));
    if (ScrollView)
        ScrollView->setContentSize(ui::Size(W, h + 320));
}

int ArticleShowViewController::numberOfRowsInSection(ui::TableView*, int) { return int(ListArray.size()); }

double ArticleShowViewController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) { return news::kRowHeight; }

ui::TableViewCell* ArticleShowViewController::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    auto* cell = news::reusedCell(table, QStringLiteral("ListCache"), true);
    news::fillArticleRow(cell, ListArray.value(indexPath.row).toMap(), 106, 200);
    return cell;
}

// Pushes only while this page is on top of the stack, so a second tap during the push is ignored.
void ArticleShowViewController::didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    auto* nav = navigationController();
    if (!nav || nav->topViewController().get() != this || indexPath.row >= ListArray.size())
        return;
    // haveList keeps its default of false, so a related article opens as a web page and has no
    // related list of its own.
    auto page = std::make_shared<ArticleShowViewController>();
    page->ReturnData = ListArray.value(indexPath.row).toMap();
    page->setTitle(title());
    nav->pushViewController(page, true);
}
