/*
 * Builds the health news screen: a strip of tabs, with one article list controller for each.
 * viewDidLoad creates the lists, gives each its class and a weak link back to this screen, and
 * then lets the strip build itself. The strip asks this object, as its delegate, for the tab count
 * and for the controller at an index. Articles are pushed by the lists onto this screen's
 * navigation stack.
 */
#include "ArticleViewController.h"

#include "ArticleDetailController.h"

#include "look/Look.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

UI_REGISTER_CLASS(ArticleViewController)

namespace {

struct Tab {
    const char16_t* title;
    const char16_t* classId;  // none: the topics of the first tab
};

// The order here is the order of the tabs. The number of entries must agree with vc1 to vc8, the
// loop in viewDidLoad, and numberOfTab.
constexpr Tab kTabs[] = {
    {u"健康专题", nullptr}, {u"疾病防治", u"97"}, {u"热点新闻", u"83"}, {u"饮食保健", u"84"},
    {u"健身美容", u"89"},   {u"妇婴保健", u"96"}, {u"中医中药", u"85"}, {u"心理健康", u"87"},
};

}  // namespace

ArticleViewController::ArticleViewController() { setTitle(QStringLiteral("健康资讯")); }

void ArticleViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    navigationItem().setLeftBarButtonItem(
        ui::BarButtonItem::withCustomView(look::backHomeButton(30, ui::bind(this, &ArticleViewController::BackAct))));

    const double W = 320;
    slideSwitchView_ = view()->add<NewsTabStrip>(ui::Rect(0, 0, W, visibleHeight()));
    slideSwitchView_->slideSwitchViewDelegate = this;
    slideSwitchView_->tabItemNormalColor = NewsTabStrip::colorFromHexRGB(QStringLiteral("ffffff"));
    slideSwitchView_->tabItemSelectedColor = look::themeBlue();
    slideSwitchView_->shadowImage = ui::Image::named(QStringLiteral("red_line_and_shadow.png")).stretchable(0, 59, 0, 59);

    std::shared_ptr<ArticleDetailController>* lists[] = {&vc1, &vc2, &vc3, &vc4, &vc5, &vc6, &vc7, &vc8};
    const auto self = sharedAs<ArticleViewController>();
    for (int i = 0; i < 8; ++i) {
        auto vc = std::make_shared<ArticleDetailController>();
        vc->setTitle(QString::fromUtf16(kTabs[i].title));
        // A tab without a class id leaves Id unset, which switches its list to the topics request;
        // an empty string would not do the same.
        if (kTabs[i].classId)
            vc->Id = QString::fromUtf16(kTabs[i].classId);
        // Stored as a weak pointer. This screen owns the lists, so a strong one would form a cycle
        // and neither would be freed.
        vc->SelfView = self;
        *lists[i] = vc;
    }
    vc1->view();

    auto* more = new ui::Button(ui::Rect(0, 0, 10, 34));
    more->setImage(ui::Image::named(QStringLiteral("right_scroll_image.png")), ui::ControlState::Normal);
    more->setUserInteractionEnabled(false);
    slideSwitchView_->rigthSideButton = more;

    // Comes last: the delegate, colours, lists and side button have to be in place when the strip
    // builds its tabs.
    slideSwitchView_->buildUI();
}

void ArticleViewController::BackAct()
{
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

int ArticleViewController::numberOfTab(NewsTabStrip*) { return 8; }

// The array repeats the order used in viewDidLoad, so index 0 is the topics list. An index outside
// 0 to 7 gives null.
std::shared_ptr<ui::ViewController> ArticleViewController::slideSwitchView(NewsTabStrip*, int index)
{
    const std::shared_ptr<ArticleDetailController> lists[] = {vc1, vc2, vc3, vc4, vc5, vc6, vc7, vc8};
    return index >= 0 && index < 8 ? lists[index] : nullptr;
}
