/*
 * Runs the first triage screen, which has two modes: a body map with sex, age and turn buttons,
 * and a list of body parts laid over the same view. The current mode, sex and side are kept in the
 * tags of btnList, btnSex and btnTurn, and the handlers read a tag, switch it and change the
 * pictures to match. Sex and age changes are reported to TriageSession. Both the map and the list
 * end in bodyId, which pushes the next screen with the chosen part.
 */
#include "IntelligenceViewController.h"

#include "BodyPartSecondListController.h"
#include "EncyclopediaKit.h"
#include "TriageSession.h"

#include "Tools/QevAlertView.h"

#include "store/UserDefaults.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "ui/Transition.h"

namespace {
// Button tags that hold the screen's state; a handler that changes one must also change the
// pictures, or the button shows the wrong state.
constexpr int kBodyMode = 1000, kListMode = 1001;
constexpr int kMan = 11, kWoman = 22;
constexpr int kFront = 33, kBack = 44;

// The types are 1 man from the back, 2 man from the front, 3 woman from the back and 4 woman from
// the front; any other value falls to the last picture.
const char* pictureOf(int type)
{
    switch (type) {
    case 1: return "man_body_down.png";
    case 2: return "man_body_up.png";
    case 3: return "women_body_down.png";
    default: return "women_body_up.png";
    }
}
}  // namespace

IntelligenceViewController::IntelligenceViewController() { setTitle(QStringLiteral("智能导诊")); }

QString IntelligenceViewController::noticeText()
{
    return QStringLiteral("点击人体图上的相应部位，选择症状、伴随症状、病史记录等信息，查看可能疾病和推荐就诊科室。\n\n"
                          "该测试结果仅供参考，可能产生误诊、漏诊，如有疑问请咨询导医台工作人员。");
}

void IntelligenceViewController::setButtonImages(ui::Button* button, const QString& normal, const QString& pressed)
{
    button->setBackgroundImage(ui::Image::named(normal + QStringLiteral(".png")), ui::ControlState::Normal);
    button->setBackgroundImage(ui::Image::named(pressed + QStringLiteral(".png")), ui::ControlState::Highlighted);
}

void IntelligenceViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(
        encyclopedia::backHomeButton(25, ui::bind(this, &IntelligenceViewController::BackAct))));

    // A missing setting reads as 0, so the notice keeps coming up until "1" has been stored.
    if (store::UserDefaults::standard().stringForKey(QStringLiteral("showNotice")).toInt() != 1) {
        auto* notice = new QevAlertView(QStringLiteral("提示"), noticeText(), QStringLiteral("知道了"),
                                        {QStringLiteral("不再提示")});
        notice->ShowBlock([](qint64 index) {
            // Index 1 is the extra button "不再提示"; closing with "知道了" stores nothing and the notice
            // returns next time.
            if (index == 1)
                store::UserDefaults::standard().setObject(QStringLiteral("1"), QStringLiteral("showNotice"));
        });
    }

    const double width = encyclopedia::screenWidth();
    const double height = encyclopedia::contentHeight();
    ScrollView = view()->add<ui::ScrollView>(ui::Rect(0, 0, width, height - 1));
    ScrollView->setShowsHorizontalScrollIndicator(false);
    ScrollView->setShowsVerticalScrollIndicator(false);
    bodyView = ScrollView->add<ui::View>(ui::Rect(0, 0, width, height - 1));

    TriageSession::triageScreenLoaded();
    isSelect = false;
    ageFlag = false;
    // Row 0 is age 16 and row 103 is age 119, so the row is the age minus 16.
    for (int age = 16; age <= 119; ++age)
        arrayAge << QString::asprintf("%i", age);

    body = std::make_shared<bodyViewXib>();
    body->bodyDelegate = this;
    bodyView->addSubview(body->view());
    body->view()->setFrame(bodyView->bounds());

    btnList = new ui::Button(ui::Rect(0, 0, 25, 25));
    setButtonImages(btnList, QStringLiteral("list_btn"), QStringLiteral("list_btn_clicked"));
    btnList->setTag(kBodyMode);
    btnList->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &IntelligenceViewController::btnListAction));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(btnList));

    btnSex = view()->add<ui::Button>(ui::Rect(10, 10, 70, 30));
    setButtonImages(btnSex, QStringLiteral("man_normal"), QStringLiteral("man_clicked"));
    btnSex->setTag(kMan);
    btnSex->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &IntelligenceViewController::sexAction));
    sexLabel = btnSex->add<ui::Label>(ui::Rect(0, 0, 70, 30));
    sexLabel->setText(QStringLiteral("男"));
    sexLabel->setTextAlignment(Qt::AlignHCenter);
    sexLabel->setFont(ui::systemFont(15));
    sexLabel->setTextColor(QColor(74, 144, 217));
    // The label covers the whole button, so it must let touches through for btnSex to receive
    // them.
    sexLabel->setUserInteractionEnabled(false);

    btnAge = view()->add<ui::Button>(ui::Rect(10, 48, 70, 30));
    setButtonImages(btnAge, QStringLiteral("age_normal"), QStringLiteral("age_clicked"));
    labAge = btnAge->add<ui::Label>(ui::Rect(0, 0, 55, 30));
    labAge->setText(QStringLiteral("35岁"));
    labAge->setTextAlignment(Qt::AlignHCenter);
    labAge->setFont(ui::systemFont(14));
    labAge->setTextColor(QColor(59, 111, 174));
    labAge->setUserInteractionEnabled(false);
    // This button covers all of btnAge and carries the tap action; btnAge itself has no target and
    // serves as the background.
    auto* arrow = btnAge->add<ui::Button>(ui::Rect(0, 0, 70, 30));
    arrow->setImage(ui::Image::named(QStringLiteral("age_arrow.png")));
    arrow->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &IntelligenceViewController::ageAction));

    // Starts 2 points below btnAge (48 + 30 + 2) and leaves 4 points above and below the 200-point
    // table added in ageAction.
    ageChooseBack = view()->add<ui::View>(ui::Rect(10, 80, 70, 208));
    ageChooseBack->add<ui::ImageView>(ui::Rect(0, 0, 70, 208))
        ->setImage(ui::Image::named(QStringLiteral("age_normal.png")).stretchable(14, 14, 14, 14));
    ageChooseBack->setHidden(true);

    // Placed inside bodyView, so it disappears with ScrollView in list mode, while btnSex and
    // btnAge lie on the main view and are hidden one by one.
    btnTurn = bodyView->add<ui::Button>(ui::Rect(width - 55, height - 110, 40, 40));
    setButtonImages(btnTurn, QStringLiteral("front_normal"), QStringLiteral("front_clicked"));
    btnTurn->setTag(kFront);
    btnTurn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &IntelligenceViewController::turnAction));

    auto* info = view()->add<ui::Button>(ui::Rect(width - 35, 12, 25, 25));
    info->setImage(ui::Image::named(QStringLiteral("info.png")));
    info->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &IntelligenceViewController::infoBtnAct));
}

void IntelligenceViewController::viewDidDisappear(bool animated)
{
    TalvoViewStyle::viewDidDisappear(animated);
    // Lets a body part be chosen again after the user returns from the next screen.
    isSelect = false;
    // Only the list's view was added to this screen, so the list is told by hand that it
    // disappeared, and only if it was showing.
    if (BodyPartFirstList && BodyPartFirstList->isViewLoaded() && !BodyPartFirstList->view()->isHidden())
        BodyPartFirstList->viewDidDisappear(animated);
}

void IntelligenceViewController::BackAct()
{
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void IntelligenceViewController::infoBtnAct()
{
    ui::AlertView::showSimple(QStringLiteral("提示"), noticeText(), QStringLiteral("确定"));
}

void IntelligenceViewController::btnListAction()
{
    if (btnList->tag() == kBodyMode) {
        ScrollView->setHidden(true);
        btnSex->setHidden(true);
        btnAge->setHidden(true);
        // The drop-down lies on the main view, not in ScrollView, and would otherwise stay open
        // above the list.
        setAgeOpen(false);
        setButtonImages(btnList, QStringLiteral("diagnose_normal"), QStringLiteral("diagnose_clicked"));
        btnList->setTag(kListMode);
        // Built on the first switch to the list and afterwards only hidden and shown, so it keeps
        // its contents between switches.
        if (!BodyPartFirstList) {
            BodyPartFirstList = std::make_shared<BodyPartFirstListController>();
            BodyPartFirstList->delegate = this;
            BodyPartFirstList->view()->setFrame(
                ui::Rect(0, 0, encyclopedia::screenWidth(), encyclopedia::contentHeight() - 45));
            view()->addSubview(BodyPartFirstList->view());
        }
        BodyPartFirstList->view()->setHidden(false);
        return;
    }
    ScrollView->setHidden(false);
    btnSex->setHidden(false);
    btnAge->setHidden(false);
    if (BodyPartFirstList)
        BodyPartFirstList->view()->setHidden(true);
    setButtonImages(btnList, QStringLiteral("list_btn"), QStringLiteral("list_btn_clicked"));
    btnList->setTag(kBodyMode);
}

void IntelligenceViewController::sexAction()
{
    // A change of sex returns to the front view, so the turn button is reset along with the
    // picture.
    btnTurn->setTag(kFront);
    setButtonImages(btnTurn, QStringLiteral("front_normal"), QStringLiteral("front_clicked"));
    int type;
    // The tag holds the sex shown until now, so a man's tag means switching to the woman.
    if (btnSex->tag() == kMan) {
        btnSex->setTag(kWoman);
        sexLabel->setText(QStringLiteral("女"));
        sexLabel->setTextColor(QColor(224, 108, 159));
        TriageSession::sexChanged(QStringLiteral("F"));
        setButtonImages(btnSex, QStringLiteral("woman_normal"), QStringLiteral("woman_clicked"));
        type = 4;
    } else {
        btnSex->setTag(kMan);
        sexLabel->setText(QStringLiteral("男"));
        sexLabel->setTextColor(QColor(74, 144, 217));
        TriageSession::sexChanged(QStringLiteral("M"));
        setButtonImages(btnSex, QStringLiteral("man_normal"), QStringLiteral("man_clicked"));
        type = 2;
    }
    turnBackAction(type);
}

void IntelligenceViewController::turnAction()
{
    const bool man = btnSex->tag() == kMan;
    int type;
    // The tag is the side shown before the tap. For a woman seen from the front it becomes kBack
    // and type 3, which loads "women_body_down.png".
    if (btnTurn->tag() == kFront) {
        btnTurn->setTag(kBack);
        setButtonImages(btnTurn, QStringLiteral("back_normal"), QStringLiteral("back_clicked"));
        type = man ? 1 : 3;
    } else {
        btnTurn->setTag(kFront);
        setButtonImages(btnTurn, QStringLiteral("front_normal"), QStringLiteral("front_clicked"));
        type = man ? 2 : 4;
    }
    turnBackAction(type);
}

void IntelligenceViewController::turnBackAction(int type)
{
    // The block holds its own shared pointer, so the map outlives the flip even if this controller
    // is gone by then.
    auto map = body;
    ui::transitionWithView(map->viewScrollStub, 0.3, ui::TransitionStyle::FlipFromRight, [map, type] {
        map->changeImage(QString::fromLatin1(pictureOf(type)), type);
    }, ui::AnimationCurve::EaseIn);
}

void IntelligenceViewController::setAgeOpen(bool open)
{
    // Flag and visibility change together here, because ageAction decides from the flag whether to
    // open or close.
    ageFlag = open;
    ageChooseBack->setHidden(!open);
}

void IntelligenceViewController::ageAction()
{
    // The table is created at the first opening and kept; by then arrayAge has been filled by
    // viewDidLoad.
    if (!tableViewList) {
        tableViewList = ageChooseBack->add<ui::TableView>(ui::Rect(0, 4, 70, 200));
        tableViewList->setSeparatorStyle(ui::SeparatorStyle::None);
        tableViewList->setBackgroundColor(Qt::transparent);
        tableViewList->setShowsVerticalScrollIndicator(false);
        tableViewList->setDataSource(this);
        tableViewList->setDelegate(this);
        tableViewList->reloadData();
    }
    setAgeOpen(!ageFlag);
}

ui::TableViewCell* IntelligenceViewController::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    static const QString identifier = QStringLiteral("AgeCell");
    auto* cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setBackgroundColor(Qt::transparent);
        cell->textLabel()->setFont(ui::systemFont(14));
        cell->textLabel()->setTextAlignment(Qt::AlignHCenter);
    }
    cell->textLabel()->setText(QStringLiteral("%1岁").arg(arrayAge.value(indexPath.row)));
    return cell;
}

void IntelligenceViewController::didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    table->deselectRowAtIndexPath(indexPath, false);
    ageChosen(indexPath.row);
}

void IntelligenceViewController::ageChosen(int row)
{
    const QString age = arrayAge.value(row);
    // A row outside the list gives an empty string, and the age stays as it was.
    if (age.isEmpty())
        return;
    // The label is the only place the current age is kept, so it is read before the new text
    // replaces it. With "35岁" shown and row 4 tapped, TriageSession receives "35" and "20".
    QString shown = labAge->text();
    shown.chop(1);  // "岁"
    TriageSession::ageChosen(shown, age);
    labAge->setText(QStringLiteral("%1岁").arg(age));
    setAgeOpen(false);
}

void IntelligenceViewController::bodyId(const QString& bodyId, const QString& title)
{
    auto* nav = navigationController();
    // The first choice wins; further taps on the map or list are ignored until this screen has
    // disappeared. The flag is set only after the navigation controller is known to exist, as
    // without a push nothing would clear it.
    if (isSelect || !nav)
        return;
    isSelect = true;
    auto next = std::make_shared<BodyPartSecondListController>();
    next->Id = bodyId;
    next->setTitle(title);
    nav->pushViewController(next, true);
}

UI_REGISTER_CLASS(IntelligenceViewController)
