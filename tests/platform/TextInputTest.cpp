/*
 * Runs the same typing and pasting tests against the one-line field and the multi-line view. A key
 * goes to the focused input, which asks its delegate before changing its text; the delegate here
 * logs the proposed change and answers with a flag the test sets. The tests then compare both the
 * log and the resulting text. Keys reach the input only through focus, so the fixture shows a
 * screen and focuses the input first.
 */
#include "support/Screens.h"

#include "ui/TextView.h"
#include "ui/ViewController.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A proposed edit: `length` characters from `location` give way to `text`. Typing has length 0,
// deleting has an empty text. The defaulted comparison lets whole lists of offers be compared at
// once.
struct Offer {
    int location = 0;
    int length = 0;
    QString text;
    bool operator==(const Offer&) const = default;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Offer. A typed x
// at 1 prints as 1+0 "x".
void PrintTo(const Offer& o, std::ostream* os) { *os << o.location << "+" << o.length << " \"" << o.text.toStdString() << "\""; }

class OfferLog : public ui::TextFieldDelegate, public ui::TextViewDelegate {
public:
    bool shouldChangeCharactersInRange(ui::TextField*, ui::TextRange r, const QString& s) override { return note(r, s); }
    bool shouldChangeTextInRange(ui::TextView*, ui::TextRange r, const QString& s) override { return note(r, s); }
    std::vector<Offer> offers;
    bool accept = true;

private:
    // Logs before answering, so a refused change is on record too.
    bool note(ui::TextRange r, const QString& s)
    {
        offers.push_back({r.location, r.length, s});
        return accept;
    }
};

// One input of either kind, focused on a shown screen, its text "ab" and the cursor at `cursor`.
struct Input {
    ui::View* view = nullptr;
    std::function<QString()> text;
    std::function<void(int)> moveCursor;
};

class TextInput : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        screen = std::make_shared<ui::ViewController>();
        showScreen(screen);
        if (GetParam()) {
            auto* field = new ui::TextField(ui::Rect(10, 10, 200, 30));
            screen->view()->addSubview(field);
            field->setDelegate(&log);
            field->setText(QStringLiteral("ab"));
            // The window has to be active for the input to get keyboard focus, which paste()
            // relies on through focusWidget().
            window()->activateWindow();
            field->becomeFirstResponder();
            input = {field, [field] { return field->text(); }, [field](int at) { field->lineEdit()->setCursorPosition(at); }};
        } else {
            auto* view = new ui::TextView(ui::Rect(10, 10, 200, 80));
            screen->view()->addSubview(view);
            view->setDelegate(&log);
            view->setText(QStringLiteral("ab"));
            window()->activateWindow();
            view->becomeFirstResponder();
            input = {view, [view] { return view->text(); }, [view](int at) {
                         // textCursor() returns a copy; moving it does nothing to the editor until
                         // it is set back.
                         QTextCursor c = view->editor()->textCursor();
                         c.setPosition(at);
                         view->editor()->setTextCursor(c);
                     }};
        }
        QCoreApplication::processEvents();
    }

    void paste()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }

    // The window keeps the screen after the test: the input must stop telling a log that is gone
    // when the next test's screen takes its focus.
    void TearDown() override
    {
        // Only one of the two casts succeeds, depending on the parameter.
        if (auto* field = dynamic_cast<ui::TextField*>(input.view))
            field->setDelegate(nullptr);
        if (auto* view = dynamic_cast<ui::TextView*>(input.view))
            view->setDelegate(nullptr);
    }

    std::shared_ptr<ui::ViewController> screen;
    OfferLog log;
    Input input;
};

}  // namespace

TEST_P(TextInput, EveryKeyThatChangesTheTextIsOfferedFirstAndNothingBeyondTheEnds)
{
    struct Case {
        const char* what;
        int cursor;
        Qt::Key key;
        std::vector<Offer> offered;
        QString after;
    };
    // Each case starts from "ab". Backspace with the cursor at 1 offers the character before it,
    // {0, 1}; delete offers the one after it, {1, 1}. At either end there is nothing to remove, so
    // no offer is expected.
    const std::vector<Case> cases{
        {"a letter", 1, Qt::Key_X, {{1, 0, QStringLiteral("x")}}, QStringLiteral("axb")},
        {"backspace", 1, Qt::Key_Backspace, {{0, 1, QString()}}, QStringLiteral("b")},
        {"delete", 1, Qt::Key_Delete, {{1, 1, QString()}}, QStringLiteral("a")},
        {"backspace at the start", 0, Qt::Key_Backspace, {}, QStringLiteral("ab")},
        {"delete at the end", 2, Qt::Key_Delete, {}, QStringLiteral("ab")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text is set again for each case because the one before may have changed it. Clearing
        // the log first means that an offer made by setText itself would fail the comparison.
        log.offers.clear();
        if (GetParam())
            static_cast<ui::TextField*>(input.view)->setText(QStringLiteral("ab"));
        else
            static_cast<ui::TextView*>(input.view)->setText(QStringLiteral("ab"));
        input.moveCursor(c.cursor);
        pressKey(c.key);
        EXPECT_EQ(log.offers, c.offered);
        EXPECT_EQ(input.text(), c.after);
    }
}

TEST_P(TextInput, APasteIsOfferedAndARefusedOneLeavesTheText)
{
    QApplication::clipboard()->setText(QStringLiteral("粘"));
    input.moveCursor(2);
    log.accept = false;
    paste();
    // The log was not cleared since the fixture was built, so this also shows that setting the
    // text and moving the cursor offered nothing.
    ASSERT_EQ(log.offers, (std::vector<Offer>{{2, 0, QStringLiteral("粘")}}));
    EXPECT_EQ(input.text(), QStringLiteral("ab"));

    log.accept = true;
    // The cursor is not moved again: the refused paste must have left it at the end for the
    // character to land after "ab".
    paste();
    EXPECT_EQ(input.text(), QStringLiteral("ab粘"));
}

// Every test runs twice, with false for the text view and true for the text field; the lambda puts
// the kind into the test's name.
INSTANTIATE_TEST_SUITE_P(OneLineAndMultiLine, TextInput, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "TextField" : "TextView"; });
