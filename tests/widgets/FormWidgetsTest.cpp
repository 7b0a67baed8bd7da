/*
 * Exercises a text field, an action sheet and a bar attached to text inputs by reading their
 * frames and sending them taps. The sheet tests mostly go through one helper that shows a sheet
 * and waits for it to stop moving. A dismissed sheet deletes itself, so the tests hold it in a
 * guarded pointer and wait for that to turn null. The delegate used here records the indices it
 * receives, which shows both what was reported and that nothing else was.
 */
#include "Tools/QevActionSheet.h"
#include "Tools/QevTextField.h"
#include "Tools/VaroKeyboardView.h"
#include "support/Screens.h"

#include "ui/TextView.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::settle;
using testsupport::waitUntil;

namespace {

// Keeps the indices in the order they arrive, across several sheets if they share one delegate.
struct Choices : QevActionSheetDelegate {
    std::vector<qint64> chosen;
    void clickedButtonAtIndex(QevActionSheet*, qint64 index) override { chosen.push_back(index); }
};

std::shared_ptr<ui::ViewController> blankScreen() { return std::make_shared<ui::ViewController>(); }

// Labels are consecutive hours from 8: choices(2) gives "8:00-9:00" and "9:00-10:00".
QStringList choices(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("%1:00-%2:00").arg(8 + i).arg(9 + i);
    return out;
}

// Shows a sheet on the key window and waits until it rests on the bottom edge.
QPointer<QevActionSheet> showSheet(int n, std::shared_ptr<QevActionSheetDelegate> delegate)
{
    auto* sheet = new QevActionSheet(QStringLiteral("选择时间段"), QStringLiteral("取消"), choices(n));
    sheet->setDelegate(std::move(delegate));
    sheet->show();
    const double H = testsupport::window()->height();
    // A timeout is not reported here. The sheet is returned wherever it stands, and a caller that
    // depends on the position has to check the frame itself.
    waitUntil([&] { return sheet->frame().y() == H - sheet->frame().height(); }, 2000);
    return sheet;
}

}  // namespace

TEST(FormWidgets, TextFieldDrawsItsTextInsideTheMargins)
{
    QevTextField field(ui::Rect(10, 10, 300, 35));
    // The left margin is taken off the width, 300 - 10 = 290, while the top margin only shifts the
    // rectangle down: the height stays 35.
    EXPECT_EQ(field.textRectForBounds(field.bounds()), ui::Rect(10, 2, 290, 35));
    EXPECT_EQ(field.editingRectForBounds(field.bounds()), ui::Rect(10, 2, 290, 35));
    EXPECT_EQ(field.lineEdit()->geometry(), QRect(10, 2, 290, 35));
    EXPECT_DOUBLE_EQ(field.borderWidth(), 0.5);
    EXPECT_EQ(field.borderColor(), ui::rgb(161, 161, 161));
    EXPECT_DOUBLE_EQ(field.cornerRadius(), 2);

    field.setDx(20);
    field.setDy(5);
    // The setters move the inner line edit at once, with no layout call between: 300 - 20 leaves
    // 280.
    EXPECT_EQ(field.lineEdit()->geometry(), QRect(20, 5, 280, 35));
    field.setDx(0);  // back to the default
    EXPECT_EQ(field.textRectForBounds(field.bounds()).x(), 10);
}

TEST(FormWidgets, ActionSheetGeometry)
{
    testsupport::showScreen(blankScreen());
    const double W = 320, H = testsupport::window()->height();
    struct Case {
        int n;
        double height, list, content;
    };
    // Height is title 45 + list + cancel 45, and the list shows at most seven rows of 45. Eight
    // choices give a list of 315 over a content of 360, and the sheet stays at 405.
    for (const Case c : {Case{1, 135, 45, 45}, Case{3, 225, 135, 135}, Case{7, 405, 315, 315}, Case{8, 405, 315, 360}}) {
        QPointer<QevActionSheet> sheet = showSheet(c.n, std::make_shared<Choices>());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->frame(), ui::Rect(10, H - c.height, W - 20, c.height)) << c.n;
        EXPECT_EQ(sheet->titleLabel()->frame(), ui::Rect(0, 0, W - 20, 45));
        EXPECT_EQ(sheet->choiceList()->frame(), ui::Rect(0, 45, W - 10, c.list)) << c.n;
        EXPECT_EQ(sheet->choiceList()->contentSize().height(), c.content) << c.n;
        EXPECT_EQ(sheet->cancelButton()->frame(), ui::Rect(0, c.height - 45, W - 10, 45)) << c.n;
        // The cancel button's tag is the index after the last choice, so it never equals a row's
        // tag.
        EXPECT_EQ(sheet->cancelButton()->tag(), c.n);
        const auto rows = testsupport::findAll<ui::Button>(sheet->choiceList());
        ASSERT_EQ(rows.size(), size_t(c.n));
        for (int i = 0; i < c.n; ++i) {
            // Rows are 45 high but only 44 apart, so neighbours overlap by one point: row 1 covers
            // 44 to 89.
            EXPECT_EQ(rows[i]->frame(), ui::Rect(0, 44 * i, W - 10, 45)) << c.n << " row " << i;
            EXPECT_EQ(rows[i]->tag(), i);
            EXPECT_EQ(rows[i]->title(), choices(c.n).at(i));
        }
        EXPECT_EQ(sheet->dimmingView()->frame(), ui::Rect(0, 0, W, H));
        EXPECT_DOUBLE_EQ(sheet->dimmingView()->alpha(), 1.0);
        // The point must lie above the tallest sheet, whose top is at H - 405, or the click would
        // not be one on the dimmed part.
        testsupport::click(sheet->dimmingView(), QPointF(160, 50));  // above the sheet
        EXPECT_TRUE(waitUntil([&] { return !sheet; }, 2000)) << c.n;
    }
}

TEST(FormWidgets, ActionSheetTellsItsDelegateTheChosenIndexOnly)
{
    testsupport::showScreen(blankScreen());
    auto delegate = std::make_shared<Choices>();
    for (int i : {0, 4, 7}) {  // the first, a middle and the last of eight
        QPointer<QevActionSheet> sheet = showSheet(8, delegate);
        // Seven show at once: the eighth is scrolled to first.
        ui::Button* choice = testsupport::findAll<ui::Button>(sheet->choiceList()).at(i);
        testsupport::scrollIntoView(choice);
        testsupport::tap(choice);
        EXPECT_TRUE(waitUntil([&] { return !sheet; }, 2000));
    }
    EXPECT_EQ(delegate->chosen, (std::vector<qint64>{0, 4, 7}));

    // Cancel and a tap on the dimmed screen dismiss without a word to the delegate.
    QPointer<QevActionSheet> sheet = showSheet(3, delegate);
    // Tracked on its own, because a deleted sheet would not prove that the dimming view went too.
    // It has to be read before the tap, while the sheet still exists.
    QPointer<ui::View> dim = sheet->dimmingView();
    testsupport::tap(sheet->cancelButton());
    EXPECT_TRUE(waitUntil([&] { return !sheet && !dim; }, 2000));
    sheet = showSheet(3, delegate);
    dim = sheet->dimmingView();
    testsupport::click(dim.data(), QPointF(160, 50));
    EXPECT_TRUE(waitUntil([&] { return !sheet && !dim; }, 2000));
    // Still the three choices from the loop.
    EXPECT_EQ(delegate->chosen.size(), 3u);
    // The one owner left is this test; a sheet that kept its share would hold the count higher.
    EXPECT_EQ(delegate.use_count(), 1);  // let go with the sheet
}

TEST(FormWidgets, ActionSheetHandlersWithoutADelegate)
{
    testsupport::showScreen(blankScreen());
    std::vector<QString> calls;
    auto* sheet = new QevActionSheet(QStringLiteral("选择"), QStringLiteral("取消"), choices(2));
    QPointer<QevActionSheet> alive(sheet);
    // Both handlers hold a reference to calls, so the sheet must be gone before this test returns.
    // The last wait sees to that.
    sheet->show([&](qint64 i) { calls.push_back(QStringLiteral("choice %1").arg(i)); },
                [&] { calls.push_back(QStringLiteral("cancel")); });
    settle();  // slid up
    testsupport::tap(testsupport::findAll<ui::Button>(sheet->choiceList()).at(1));
    testsupport::tap(sheet->cancelButton());  // already going: no second call
    EXPECT_EQ(calls, (std::vector<QString>{"choice 1", "cancel"}));
    EXPECT_TRUE(waitUntil([&] { return !alive; }, 2000));
}

TEST(FormWidgets, KeyboardBarEndsEditingOfItsOwnInput)
{
    testsupport::showScreen(blankScreen());
    auto* screen = testsupport::visibleScreen()->view();
    auto* name = new ui::TextField(ui::Rect(10, 100, 300, 30));
    auto* note = new ui::TextView(ui::Rect(10, 150, 300, 80));
    screen->addSubview(name);
    screen->addSubview(note);
    VaroKeyboardView* nameBar = VaroKeyboardView::attachToTextView(name);
    VaroKeyboardView* noteBar = VaroKeyboardView::attachToTextView(note);
    ASSERT_TRUE(nameBar && noteBar);
    EXPECT_EQ(name->inputAccessoryView(), nameBar);
    EXPECT_EQ(note->inputAccessoryView(), noteBar);
    EXPECT_EQ(nameBar->textView(), name);
    EXPECT_EQ(nameBar->frame().size(), ui::Size(320, 40));
    // The button ends 10 points short of the right edge: 320 - 10 - 40 = 270.
    EXPECT_EQ(nameBar->hideButton()->frame(), ui::Rect(270, 0, 40, 40));
    EXPECT_FALSE(nameBar->hideButton()->image().isNull());
    EXPECT_TRUE(nameBar->enableInputClicksWhenVisible());

    name->becomeFirstResponder();
    EXPECT_TRUE(testsupport::isShown(nameBar));
    // Each bar acts on the input it was attached to, not on whichever input has the focus.
    testsupport::tap(noteBar->hideButton());  // the other input's bar leaves this one alone
    EXPECT_TRUE(name->isFirstResponder());
    testsupport::tap(nameBar->hideButton());
    EXPECT_FALSE(name->isFirstResponder());

    note->becomeFirstResponder();
    testsupport::tap(noteBar->hideButton());
    EXPECT_FALSE(note->isFirstResponder());

    // The bar goes with its input.
    QPointer<VaroKeyboardView> gone(nameBar);
    delete name;
    EXPECT_TRUE(waitUntil([&] { return !gone; }, 1000));
}

TEST(FormWidgets, KeyboardBarRefusesWhatIsNotATextInput)
{
    // A label is a view but takes no text, so it is refused just like null. The result is a null
    // pointer, which callers must be ready for.
    ui::Label label(ui::Rect(0, 0, 100, 20));
    EXPECT_EQ(VaroKeyboardView::attachToTextView(&label), nullptr);
    EXPECT_EQ(VaroKeyboardView::attachToTextView(nullptr), nullptr);
}

TEST(FormWidgets, TextSetInCodeShowsItsStartAndTypingStillAppends)
{
    const QString address = QStringLiteral("澜川市江滨区滨江路一段一百二十八号澜川花园七栋二单元一千零一室");
    // The field is far too narrow for the address. QLineEdit scrolls to keep its cursor in sight,
    // so the cursor position decides which part is shown.
    ui::TextField field(ui::Rect(0, 0, 120, 30));
    field.setText(address);
    EXPECT_EQ(field.lineEdit()->cursorPosition(), 0);  // what is shown starts with the text

    // Typing has to land at the end although the cursor stood at 0; otherwise the new character
    // would come first.
    field.typeText(QStringLiteral("甲"));
    EXPECT_EQ(field.text(), address + QStringLiteral("甲"));
    field.setText(QStringLiteral("一二三"));  // while editing, the cursor follows the new text
    field.typeText(QStringLiteral("四"));
    EXPECT_EQ(field.text(), QStringLiteral("一二三四"));
    // Leaving the field brings the start of the text back into view.
    field.resignFirstResponder();
    EXPECT_EQ(field.lineEdit()->cursorPosition(), 0);
}
