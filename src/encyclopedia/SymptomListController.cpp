/*
 * Shows a symptom's questionnaire as side-by-side pages, one question each, and submits the ticked
 * options. The reply fills arrayDataList, from which buildPages makes the pages and a matching
 * grid of "0" and "1" marks in quesArray. A row tap goes through toggleOption, which updates both
 * that grid, read by the cells, and quesDict, which holds the ticked options by id for submission.
 * All tables share this controller as data source and tell it their question through their tag.
 */
#include "SymptomListController.h"

#include "DiseaseListController.h"
#include "EncyclopediaKit.h"
#include "TriageSession.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/Animation.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>

namespace {
// The table of question i has the tag 1000 + i, and the callbacks subtract this base to get the
// question back.
constexpr int kTableTag = 1000;
// Question 0, row 3 gives 103 and question 1, row 0 gives 200. Tags stay distinct as long as a
// question has no more than 100 options.
int checkTag(int question, int row) { return 100 * (question + 1) + row; }
}  // namespace

void SymptomListController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    isSelected = false;
    // This entry is there from the start, so the dictionary handed over on submit is not empty
    // even when nothing is ticked.
    quesDict = {{QStringLiteral("-1"), QString()}};
    // Kept out of the view until buildPages has questions to show.
    scrollView = new ui::ScrollView(ui::Rect(0, 0, encyclopedia::screenWidth(), encyclopedia::contentHeight()));
    scrollView->setBackgroundColor(QColor(234, 238, 240));
    scrollView->setPagingEnabled(true);
    scrollView->setBounces(true);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    auto self = sharedAs<SymptomListController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("Z010008")}, {QStringLiteral("id"), Id.toLongLong()}}, okv::Screen,
        [self](const QVariantMap& reply) {
            // Must be stored before buildPages, which reads the questions and options from it.
            self->arrayDataList = ListForKey(reply);
            self->buildPages();
        });
}

void SymptomListController::viewDidDisappear(bool animated)
{
    TalvoViewStyle::viewDidDisappear(animated);
    isSelected = false;
}

QVariantList SymptomListController::optionsOf(int question) const
{
    return ListForKey(ObjectAtIndex(arrayDataList, question).toMap(), QStringLiteral("list1"));
}

void SymptomListController::buildPages()
{
    if (!isViewLoaded() || arrayDataList.isEmpty())
        return;
    const double W = encyclopedia::screenWidth();
    const double H = ui::Window::screenHeight();
    const int n = int(arrayDataList.size());
    const QColor blue = encyclopedia::themeBlue();
    quesArray.clear();
    for (int i = 0; i < n; ++i) {
        const QVariantMap question = arrayDataList.at(i).toMap();
        const QVariantList options = optionsOf(i);
        // One mark per option, all unticked. It has to exist before the table is loaded below,
        // because the cells look up their state here.
        quesArray.append(QStringList(options.size(), QStringLiteral("0")));
        // Pages stand one screen width apart: at a width of 320, question 2 starts at x = 640.
        // movePage relies on this spacing.
        auto* page = scrollView->add<ui::View>(ui::Rect(i * W, 0, W, encyclopedia::contentHeight()));
        page->add<ui::ImageView>(ui::Rect(0, 0, 320, 55))->setImage(ui::Image::named(QStringLiteral("question_background.png")));
        page->add<ui::ImageView>(ui::Rect(17, 10, 30, 30))->setImage(ui::Image::named(QStringLiteral("question.png")));
        auto* title = page->add<ui::Label>(ui::Rect(65, 10, 245, 31));
        title->setText(StringForKey(question, QStringLiteral("title")));
        title->setFont(ui::systemFont(18));
        title->setTextColor(blue);

        auto* table = page->add<ui::TableView>(ui::Rect(0, 55, W, 300));
        table->setTag(kTableTag + i);
        table->setSeparatorStyle(ui::SeparatorStyle::None);
        table->setBackgroundColor(Qt::transparent);
        // Six cells of 50 fill the table's height of 300, so only a seventh option makes scrolling
        // necessary.
        table->setScrollEnabled(options.size() > 6);
        table->setDataSource(this);
        table->setDelegate(this);
        table->reloadData();

        auto* left = page->add<ui::Button>(ui::Rect(0, H - 104, 135, 40));
        // The first page has nothing to go back to, so its left button is a disabled picture.
        if (i == 0) {
            left->setBackgroundImage(ui::Image::named(QStringLiteral("first_question.png")));
            left->setEnabled(false);
        } else {
            left->setBackgroundColor(blue);
            left->setTitle(QStringLiteral("上一题"));
            left->setTitleColor(Qt::white);
            left->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &SymptomListController::LeftButton));
        }
        // Takes the space between the two buttons of 135 each, which is 50 at a width of 320.
        auto* counter = page->add<ui::Label>(ui::Rect(135, H - 104, W - 270, 40));
        counter->setText(QString::asprintf("%d/%lu", i + 1, static_cast<unsigned long>(n)));
        counter->setTextAlignment(Qt::AlignHCenter);
        counter->setFont(ui::systemFont(11));
        counter->setTextColor(blue);
        auto* right = page->add<ui::Button>(ui::Rect(W - 135, H - 104, 135, 40));
        right->setBackgroundColor(blue);
        right->setTitleColor(Qt::white);
        // The last page submits instead of moving on. With a single question, that page is both
        // first and last.
        if (i == n - 1) {
            right->setTitle(QStringLiteral("提交"));
            right->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &SymptomListController::SubmitButton));
        } else {
            right->setTitle(QStringLiteral("下一题"));
            right->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &SymptomListController::RightButton));
        }
    }
    scrollView->setContentSize(ui::Size(n * W, encyclopedia::contentHeight()));
    view()->addSubview(scrollView);
}

int SymptomListController::numberOfRowsInSection(ui::TableView* tableView, int)
{
    return int(optionsOf(tableView->tag() - kTableTag).size());
}

ui::TableViewCell* SymptomListController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    const int question = tableView->tag() - kTableTag;
    static const QString identifier = QStringLiteral("OptionCell");
    const double W = encyclopedia::screenWidth();
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setFrame(ui::Rect(0, 0, W, 50));
        auto* background = new ui::ImageView(ui::Rect(0, 0, W, 50));
        background->setImage(ui::Image::named(QStringLiteral("cell_normal.png")));
        cell->setBackgroundView(background);
        auto* selected = new ui::ImageView(ui::Rect(0, 0, W, 50));
        selected->setImage(ui::Image::named(QStringLiteral("cell_clicked.png")));
        cell->setSelectedBackgroundView(selected);
        auto* text = cell->contentView()->add<ui::Label>(ui::Rect(10, 15, W - 85, 20));
        text->setTag(1);
        text->setFont(ui::systemFont(18));
        auto* check = cell->contentView()->add<ui::Button>(ui::Rect(W - 35, 15, 20, 20));
        check->setTag(2);
        check->setImage(ui::Image::named(QStringLiteral("choose_normal.png")));
        check->setImage(ui::Image::named(QStringLiteral("choose_clicked.png")), ui::ControlState::Selected);
        // The box only displays the state, and ticking goes through the selection of the row.
        check->setUserInteractionEnabled(false);
    }
    const QVariantMap option = ObjectAtIndex(optionsOf(question), indexPath.row).toMap();
    if (auto* text = qobject_cast<ui::Label*>(cell->contentView()->viewWithTag(1)))
        text->setText(StringForKey(option, QStringLiteral("content")));
    // Found by type because the tag 2 given at creation is overwritten below, so a reused cell no
    // longer has it. The label keeps tag 1, which cannot clash with check tags, as those start at
    // 100.
    for (auto* check : cell->contentView()->findChildren<ui::Button*>()) {
        check->setSelected(quesArray.value(question).value(indexPath.row) == QStringLiteral("1"));
        check->setTag(checkTag(question, indexPath.row));
    }
    return cell;
}

void SymptomListController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    toggleOption(tableView->tag() - kTableTag, indexPath.row);
}

void SymptomListController::toggleOption(int question, int row)
{
    // Checked against the marks, which have the same shape as the questions and options the pages
    // were built from.
    if (question < 0 || question >= quesArray.size() || row < 0 || row >= quesArray[question].size())
        return;
    const QVariantMap option = ObjectAtIndex(optionsOf(question), row).toMap();
    const QString id = StringForKey(option, QStringLiteral("id"));
    // The mark and the dictionary must change together, as the cells show the one and submission
    // sends the other.
    const bool on = quesArray[question][row] != QStringLiteral("1");
    quesArray[question][row] = on ? QStringLiteral("1") : QStringLiteral("0");
    // One dictionary serves all questions, so option ids need to be unique across the
    // questionnaire. With a shared id, unticking one option would remove the other's entry too.
    if (on)
        quesDict.insert(id, StringForKey(option, QStringLiteral("content")));
    else
        quesDict.remove(id);
    // Only the table of the changed question is reloaded, which redraws its boxes from the marks.
    for (auto* table : scrollView->findChildren<ui::TableView*>()) {
        if (table->tag() == kTableTag + question)
            table->reloadData();
    }
}

void SymptomListController::movePage(int delta)
{
    const double W = encyclopedia::screenWidth();
    // Rounding finds the nearest page even when the offset is slightly off. At a width of 320, an
    // offset of 330 gives page 1, and moving by 1 gives x = 640.
    const double page = std::round(scrollView->contentOffset().x() / W) + delta;
    // Keeps the target within the first and last page: four pages of 320 allow at most 1280 - 320
    // = 960. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp does not permit.
    const double x = std::clamp(page * W, 0.0, std::max(0.0, scrollView->contentSize().width() - W));
    ui::animate(0.5, [this, x] { scrollView->setContentOffset(ui::Point(x, 0)); });
}

void SymptomListController::LeftButton() { movePage(-1); }

void SymptomListController::RightButton() { movePage(1); }

void SymptomListController::SubmitButton()
{
    auto* nav = navigationController();
    // A second tap before the screen changes would submit twice. viewDidDisappear clears the flag,
    // so the user can come back and submit again.
    if (isSelected || !nav)
        return;
    isSelected = true;
    // Collects the ids of all options, ticked or not, in question order, so the session receives
    // what was offered beside what was chosen.
    QStringList offered;
    for (int i = 0; i < arrayDataList.size(); ++i)
        for (const QVariant& option : optionsOf(i))
            offered << StringForKey(option.toMap(), QStringLiteral("id"));
    // Comes before the push, so the session already has the answers when the disease list appears.
    TriageSession::questionnaireSubmitted(Id, title(), quesDict, offered);
    auto next = std::make_shared<DiseaseListController>();
    next->currentId = Id;
    nav->pushViewController(next, true);
}

UI_REGISTER_CLASS(SymptomListController)
