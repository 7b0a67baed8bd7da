// My doctors: the tiles and their states, the long press that cancels a pairing, the two tabs
// and the record rows.
#include "consult/ConsultTestSupport.h"

#include "mydoctor/MyDoctorAlreadyController.h"
#include "mydoctor/MyDoctorTargets.h"

#include "ui/ImageView.h"
#include "ui/LongPress.h"

namespace mydoctor_test {
namespace {

using namespace consult_test;

const QString kChat = QStringLiteral("MyDoctorPatientOnlineConsultationViewController");
const QString kInvite = QStringLiteral("MyDoctorInviteViewController");

// One entry of the HT001006 reply. The fields are QVariants so that a test can send the same key
// as a number, a string or a null. The default is_read of 0 gives a tile without a dot.
QVariantMap doctor(const QVariant& id, const QVariant& name, const QVariant& type, const QVariant& status,
                   const QVariant& isRead = 0)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("type"), type},
            {QStringLiteral("status"), status},
            {QStringLiteral("is_read"), isRead}};
}

// One row of the HT001010 reply. The type is the same in each row, and no check here depends on
// it.
QVariantMap record(const QVariant& title, const QVariant& time, const QVariant& name, const QVariant& isRead)
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("create_time"), time},
            {QStringLiteral("name"), name},
            {QStringLiteral("is_read"), isRead},
            {QStringLiteral("type"), 4}};
}

// The chat and the pairing screens come from other parts of the app: these stand in for them.
class ChatStandIn : public ui::ViewController, public mydoctor::ChatScreen {
public:
    void setId(qint64 id) override { Id = id; }
    void setType(qint64 type) override { Type = type; }
    // Both start at -1 so that a check for 0 tells "set to 0" from "not set".
    qint64 Id = -1, Type = -1;
};
// Also pushed over the grid as a neutral screen, so that popping it makes the grid appear again
// and ask for its list.
class InviteStandIn : public ui::ViewController {};

// A class registered under a name for the scope; whatever was there before comes back after.
class Substitute {
public:
    // The earlier factory is read in the initialiser list, before the body registers the new one.
    // In the other order the destructor would put the substitute back in its own place.
    Substitute(QString name, ui::ClassFactory make) : name_(std::move(name)), old_(ui::classFromString(name_))
    {
        ui::registerClass(name_, std::move(make));
    }
    ~Substitute() { ui::registerClass(name_, old_); }

private:
    // Must stay declared before old_. Members are initialised in this order, and old_ is looked up
    // with name_ because the parameter has already been moved from.
    QString name_;
    ui::ClassFactory old_;
};

// Qt turns this into a JSON null, so a reply can carry the key with nothing in it.
const QVariant kNull = QVariant::fromValue(nullptr);

class Grid : public ConsultTest {
protected:
    Substitute chat{kChat, [] { return std::make_shared<ChatStandIn>(); }};
    Substitute invite{kInvite, [] { return std::make_shared<InviteStandIn>(); }};
    std::shared_ptr<MyDoctorAlreadyController> screen;

    void SetUp() override
    {
        ConsultTest::SetUp();
        signIn();
    }

    // The reply is scripted before the screen opens, because showing the screen sends the request.
    // The ASSERTs return from this helper alone: a test that calls it goes on to its own checks.
    void openWith(const QVariantList& doctors)
    {
        api.script(QStringLiteral("HT001006"), list(doctors));
        screen = open(std::make_shared<MyDoctorAlreadyController>());
        ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT001006")));
        // The request is out; the tiles come with its reply.
        ASSERT_TRUE(waitUntil([&] { return tiles().size() == size_t(doctors.size()) + 1; }));
        settle();
    }

    // The tiles on show, add tile last.
    std::vector<ui::Button*> tiles()
    {
        // Doctor number i carries tag 100 + i and the add tile the next one, so a tag of 100 or
        // more marks a tile among the other buttons. A reload builds new tiles, so ask again after
        // one instead of keeping the pointers.
        std::vector<ui::Button*> out;
        for (auto* b : findAll<ui::Button>(screen->scrollView))
            if (b->tag() >= 100 && isShown(b))
                out.push_back(b);
        return out;
    }

    // What lies on a tile: its shown texts, and whether the red dot shows.
    QStringList textsOn(ui::Button* tile)
    {
        // Labels are matched to a tile by position, not by parent, so this holds as long as both
        // frames are in the same coordinates. Empty labels are skipped: a tile of nulls gives an
        // empty list.
        QStringList out;
        for (auto* l : findAll<ui::Label>(screen->scrollView))
            if (isShown(l) && tile->frame().contains(l->frame()) && !l->text().isEmpty())
                out << l->text();
        return out;
    }
    bool dotOn(ui::Button* tile)
    {
        // Any visible image view inside the tile counts as the dot. This works because the person
        // or group picture is the button's background image and not an image view of its own.
        for (auto* d : findAll<ui::ImageView>(screen->scrollView))
            if (isShown(d) && tile->frame().contains(d->frame()))
                return true;
        return false;
    }
    // Every text on the tile lies where its picture is plain white, off the figure drawn on it.
    bool textsOnPlainGround(ui::Button* tile)
    {
        // grab() draws the tile and its children, so a label lying beside it in the scroll view
        // adds no dark strokes of its own to the picture.
        const QImage picture = tile->grab().toImage();
        // Pixels per unit of the frame: a picture 290 pixels wide for a tile of 145 gives 2.
        const double scale = picture.width() / tile->frame().width();
        for (auto* l : findAll<ui::Label>(screen->scrollView)) {
            if (!isShown(l) || l->text().isEmpty() || !tile->frame().contains(l->frame()))
                continue;
            // The label's frame may be wider than its words, so the fitted size is used, centred
            // where the label is. Subtracting the tile's corner gives coordinates within the tile:
            // a label centred at (237, 80) on a tile at (165, 10) is looked up around (72, 70), or
            // pixel (144, 140) at scale 2.
            QRectF text(QPointF(), l->sizeThatFits(l->frame().size()));
            text.moveCenter(l->frame().center() - tile->frame().topLeft());
            // toAlignedRect rounds outwards, so pixels the text only partly covers are tested too.
            // The intersection keeps pixelColor inside the picture.
            const QRect pixels = QRectF(text.topLeft() * scale, text.size() * scale).toAlignedRect() & picture.rect();
            // QRect's bottom() and right() are the last pixels inside the rectangle, hence <= in
            // both loops.
            for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                for (int x = pixels.left(); x <= pixels.right(); ++x)
                    if (picture.pixelColor(x, y) != QColor(Qt::white))
                        return false;
        }
        return true;
    }
    static bool shows(ui::Button* tile, const char* picture)
    {
        // QImage's == compares the pixels, so the two need not share the same data.
        return tile->backgroundImage().qimage() == ui::Image::named(QLatin1String(picture)).qimage();
    }

    // Back from the screen on top: the grid's tab asks again, and its reply is shown.
    void backToGrid()
    {
        // Counted before the pop, because the request may go out during it. A count taken
        // afterwards could already include it, and the wait would run to its limit.
        const int asked = api.count();
        nav->popViewControllerAnimated(false);
        waitUntil([&] { return api.count() > asked; });
        settle();
    }
};

TEST_F(Grid, TilesFillTwoColumnsWithTheAddTileLast)
{
    // The add tile takes the place after the last doctor. With 8 doctors it has index 8: column 0,
    // row 4, so x is 10 and y is 10 + 4 * 95 = 390. The content ends 20 below the last row: 390 +
    // 85 + 20 = 495. An odd count puts it in the second column and needs no new row.
    const struct {
        int count;
        ui::Rect add;
        double height;
    } cases[] = {
        {0, ui::Rect(10, 10, 145, 85), 115},
        {1, ui::Rect(165, 10, 145, 85), 115},
        {2, ui::Rect(10, 105, 145, 85), 210},
        {3, ui::Rect(165, 105, 145, 85), 210},
        {8, ui::Rect(10, 390, 145, 85), 495},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        QVariantList doctors;
        for (int i = 0; i < c.count; ++i)
            doctors << doctor(1100 + i, QStringLiteral("医生%1").arg(i), 1, QStringLiteral("1"));
        // Scripted before either branch, since both make the screen ask. The first round opens the
        // screen and the later ones reuse it, so tiles left over from the round before would show
        // in the count.
        api.script(QStringLiteral("HT001006"), list(doctors));
        if (!screen) {
            openWith(doctors);
        } else {
            // Coming back to the screen asks again and builds the grid anew.
            nav->pushViewController(std::make_shared<InviteStandIn>(), false);
            settle();
            backToGrid();
        }
        const auto shown = tiles();
        ASSERT_EQ(int(shown.size()), c.count + 1);
        // Index 3, for example, is column 1 of row 1: x = 10 + 155 = 165 and y = 10 + 95 = 105.
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(shown[i]->frame(), ui::Rect(10 + (i % 2) * 155, 10 + (i / 2) * 95, 145, 85)) << i;
        EXPECT_EQ(shown.back()->frame(), c.add);
        EXPECT_TRUE(shows(shown.back(), "mydoctor_add.png"));
        EXPECT_TRUE(textsOn(shown.back()).isEmpty());
        EXPECT_EQ(screen->scrollView->contentSize().height(), c.height);
    }
    // The list is asked for as a single page of 10000 from page 1, with no other fields sent.
    EXPECT_EQ(callerKeys(QStringLiteral("HT001006")), (QStringList{"TX", "page_no", "page_size"}));
    EXPECT_EQ(sent(QStringLiteral("HT001006")).value("page_no"), 1);
    EXPECT_EQ(sent(QStringLiteral("HT001006")).value("page_size"), 10000);
}

TEST_F(Grid, EachTileShowsItsStateAndOpensWhatItStandsFor)
{
    // One doctor for each state: plain and marked with is_read 1, a team, status "0", status "2",
    // and an entry made of nulls.
    openWith({doctor(1102, QStringLiteral("李慧敏"), 1, QStringLiteral("1"), 1),
              doctor(9001, QStringLiteral("糖尿病管理团队"), 2, QStringLiteral("1")),
              doctor(1104, QStringLiteral("赵明"), 1, QStringLiteral("0")),
              doctor(1103, QStringLiteral("陈立"), 1, QStringLiteral("2")),
              doctor(kNull, kNull, kNull, kNull, kNull)});
    grab(window(), QStringLiteral("mydoctor_grid"));
    const auto shown = tiles();
    ASSERT_EQ(shown.size(), 6u);
    // Type 1 gives the person picture, and both the team and the null type give the group one.
    // Status "0" adds its note and disables the tile. Status "2" adds a note too but leaves the
    // tile enabled.
    const struct {
        QStringList texts;
        const char* picture;
        bool enabled, dot;
    } expected[] = {
        {{"李慧敏"}, "mydoctor_person.png", true, true},
        {{"糖尿病管理团队"}, "mydoctor_group.png", true, false},
        {{"赵明", "(正在审核)"}, "mydoctor_person.png", false, false},
        {{"陈立", "(拒绝结对)"}, "mydoctor_person.png", true, false},
        {{}, "mydoctor_group.png", true, false},  // nothing known of it: no type 1, no name
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textsOn(shown[i]), expected[i].texts);
        EXPECT_TRUE(shows(shown[i], expected[i].picture));
        EXPECT_EQ(shown[i]->isEnabled(), expected[i].enabled);
        EXPECT_EQ(dotOn(shown[i]), expected[i].dot);
        EXPECT_TRUE(textsOnPlainGround(shown[i]));
    }

    tap(shown[2]);  // under review
    settle();
    // Still the opening screen and the grid: the disabled tile pushed nothing.
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    // The team opens its chat with its own type, titled with its name; a second tap where the
    // first tile was, while the chat is being pushed, opens nothing more.
    const QPoint firstTile = shown[0]->mapTo(window(), shown[0]->rect().center());
    tap(shown[1]);
    // The point was worked out before the first tap, while the tile still stood there. Sent to the
    // window, the click lands on whatever is at that point during the push. A second chat would
    // make the stack 4 instead of 3.
    click(window(), firstTile);
    auto* team = waitForTop<ChatStandIn>();
    ASSERT_TRUE(team);
    EXPECT_EQ(team->Id, 9001);
    EXPECT_EQ(team->Type, 2);
    EXPECT_EQ(team->navigationItem().title(), QStringLiteral("糖尿病管理团队"));
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    backToGrid();

    tap(tiles()[3]);  // refused: still opens
    auto* refused = waitForTop<ChatStandIn>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Id, 1103);
    EXPECT_EQ(refused->Type, 1);
    backToGrid();

    tap(tiles()[4]);
    auto* unknown = waitForTop<ChatStandIn>();
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->Id, 0);
    EXPECT_EQ(unknown->Type, 0);
    EXPECT_EQ(unknown->navigationItem().title(), QString());
    backToGrid();

    tap(tiles().back());
    EXPECT_TRUE(waitForTop<InviteStandIn>());
}

TEST_F(Grid, WithoutTheChatInTheBuildATileOpensNothing)
{
    // An empty factory takes the class away for this test. The fixture's Substitute read the
    // earlier factory before this, so its destructor still puts the right one back.
    ui::registerClass(kChat, {});
    openWith({doctor(1102, QStringLiteral("李慧敏"), 1, QStringLiteral("1"))});
    tap(tiles()[0]);
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // With one doctor the second tile is the add tile. The first tap found no class, and the
    // screen must still take the next one.
    tap(tiles()[1]);  // the guard was not left set
    EXPECT_TRUE(waitForTop<InviteStandIn>());
}

TEST_F(Grid, ALongPressAsksAndCancelsThePairing)
{
    // The team's id and type come as strings here and the others as numbers, to show which of the
    // two is converted when the cancel is sent.
    const QVariantList doctors{doctor(1102, QStringLiteral("李慧敏"), 1, QStringLiteral("1")),
                               doctor(QStringLiteral("9001"), QStringLiteral("糖尿病管理团队"), QStringLiteral("2"), QStringLiteral("1")),
                               doctor(1103, QStringLiteral("陈立"), 1, QStringLiteral("2")),
                               doctor(1104, QStringLiteral("赵明"), 1, QStringLiteral("0"))};
    openWith(doctors);
    const struct {
        int tile;
        QString name;
        qint64 id;
        QVariant type;  // as sent
    } cases[] = {
        {0, QStringLiteral("李慧敏"), 1102, 1},
        {1, QStringLiteral("糖尿病管理团队"), 9001, QStringLiteral("2")},  // its type as it came
        {2, QStringLiteral("陈立"), 1103, QStringLiteral("3")},           // refused: dropped as "3"
        {3, QStringLiteral("赵明"), 1104, 1},                             // an application under review too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile);
        // The checks below count from zero: exactly one alert for this press and no request after
        // it is turned down.
        ui::Recorder::instance().reset();
        api.clearReceived();
        ui::sendLongPress(tiles()[c.tile]);
        ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
        ASSERT_EQ(seen().alerts.size(), 1u);
        EXPECT_EQ(seen().alerts[0].title, QStringLiteral("提示"));
        EXPECT_EQ(seen().alerts[0].message, QStringLiteral("您确定取消 %1对你的慢病管理 ？").arg(c.name));
        EXPECT_EQ(seen().alerts[0].buttons, (QStringList{"确定", "取消"}));

        tapAlertButton(1);  // 取消
        settle();
        EXPECT_EQ(api.count(), 0);

        // Three doctors instead of four, so the new grid has 4 tiles where the old one had 5 and
        // the count tells them apart. It is scripted before the press because the reload follows
        // the cancel by itself.
        api.script(QStringLiteral("HT001006"), list(doctors.mid(0, 3)));
        ui::sendLongPress(tiles()[c.tile]);
        ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
        tapAlertButton(0);  // 确定
        // Once the reload is seen the cancel has been sent too, so its fields can be read below.
        ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT001006")));
        settle();
        const QVariantMap cancel = sent(QStringLiteral("HT001007"));
        EXPECT_EQ(callerKeys(QStringLiteral("HT001007")), (QStringList{"TX", "id", "type"}));
        // The kind of value is checked apart from the number, because toLongLong() would accept
        // the string "9001" as well. The id must go out as a number even when it came as text.
        EXPECT_EQ(cancel.value("id").typeId(), QMetaType::LongLong);
        EXPECT_EQ(cancel.value("id").toLongLong(), c.id);
        EXPECT_EQ(cancel.value("type"), c.type);
        EXPECT_EQ(tiles().size(), 4u);  // the grid of the new reply
        // Puts all four doctors back for the next round. Without it the last case would have no
        // doctor under tile 3.
        api.script(QStringLiteral("HT001006"), list(doctors));
        nav->pushViewController(std::make_shared<InviteStandIn>(), false);
        settle();
        backToGrid();
    }
}

TEST_F(Grid, AFailedCancelOrReloadLeavesTheTiles)
{
    openWith({doctor(1102, QStringLiteral("李慧敏"), 1, QStringLiteral("1")), doctor(1103, QStringLiteral("陈立"), 1, QStringLiteral("2"))});
    // The cancel is refused, which must give a notice with the server's words, no reload and the
    // same three tiles.
    api.script(QStringLiteral("HT001007"), refused(500, QStringLiteral("操作失败")));
    api.clearReceived();
    ui::sendLongPress(tiles()[0]);
    ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
    tapAlertButton(0);
    ASSERT_TRUE(waitUntil([] { return !seen().notices.empty(); }));
    // Settling before the count gives a reload that should not happen the time to show up.
    settle();
    EXPECT_EQ(seen().notices.back().details, QStringLiteral("操作失败"));
    EXPECT_EQ(api.count(QStringLiteral("HT001006")), 0);
    EXPECT_EQ(tiles().size(), 3u);

    api.script(QStringLiteral("HT001006"), refused(500, QStringLiteral("系统繁忙")));
    nav->pushViewController(std::make_shared<InviteStandIn>(), false);
    settle();
    backToGrid();
    // Shows that the list was asked for again, so the tiles below stayed because the reply was
    // refused and not because nothing was sent.
    EXPECT_EQ(api.count(QStringLiteral("HT001006")), 1);
    ASSERT_EQ(tiles().size(), 3u);
    EXPECT_EQ(textsOn(tiles()[1]), (QStringList{"陈立", "(拒绝结对)"}));
}

TEST_F(Grid, TabsAskForTheirListAndRecordRowsShowTheirLines)
{
    openWith({doctor(1102, QStringLiteral("李慧敏"), 1, QStringLiteral("1"))});
    // The rows cover a full date and time with is_read 1, a short date with is_read 0, and a row
    // of nulls.
    api.script(QStringLiteral("HT001010"),
               ok({{QStringLiteral("arr"),
                    QVariantList{record(QStringLiteral("复诊提醒"), QStringLiteral("2026-12-15 09:30:00"),
                                        QStringLiteral("李慧敏医生提醒您12月22日上午来院复查空腹血糖。"), 1),
                                 record(QStringLiteral("宣教"), QStringLiteral("12-15"), QStringLiteral("糖尿病饮食指导"), 0),
                                 record(kNull, kNull, kNull, kNull)}}}));
    // Drops the request made on opening, so the count after the tap is that of the tap alone.
    api.clearReceived();
    tap(screen->leftBtn);  // already on it
    settle();
    EXPECT_EQ(api.count(), 0);

    tap(screen->rightBtn);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT001010")));
    settle();
    EXPECT_EQ(callerKeys(QStringLiteral("HT001010")), (QStringList{"TX", "page_no", "page_size"}));
    EXPECT_EQ(sent(QStringLiteral("HT001010")).value("page_size"), 10000);
    EXPECT_TRUE(screen->rightBtn->isSelected());
    EXPECT_FALSE(screen->leftBtn->isSelected());
    EXPECT_TRUE(isShown(screen->TableList));
    EXPECT_FALSE(isShown(screen->scrollView));
    EXPECT_FALSE(isShown(screen->alerLabel));
    grab(window(), QStringLiteral("mydoctor_records"));
    ASSERT_EQ(rows(screen->TableList), 3);
    // The row shows just the day of "2026-12-15 09:30:00". The shorter "12-15" in the next row
    // comes through whole, and the row of nulls shows no text.
    EXPECT_EQ(rowTexts(screen->TableList, 0),
              (QStringList{"复诊提醒", "2026-12-15", "李慧敏医生提醒您12月22日上午来院复查空腹血糖。"}));
    EXPECT_EQ(rowTexts(screen->TableList, 1), (QStringList{"宣教", "12-15", "糖尿病饮食指导"}));
    EXPECT_EQ(rowTexts(screen->TableList, 2), QStringList());
    for (int row = 0; row < 3; ++row) {
        auto* cell = screen->TableList->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        auto dots = findAll<ui::ImageView>(cell);
        // Each cell holds one image view whatever its state. The dot is hidden or shown, not added
        // or removed, so its hidden flag is what has to be checked.
        ASSERT_EQ(dots.size(), 1u);
        EXPECT_EQ(!dots[0]->isHidden(), row == 0) << row;
    }

    api.clearReceived();
    tap(screen->rightBtn);
    settle();
    EXPECT_EQ(api.count(), 0);

    // Back on the doctors and again to the records, which are empty now: the hint instead.
    api.script(QStringLiteral("HT001010"), ok({{QStringLiteral("arr"), QVariantList{}}}));
    // Changing to the other tab sends its request again, though the doctors were loaded before.
    tap(screen->leftBtn);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT001006")));
    settle();
    EXPECT_TRUE(isShown(screen->scrollView));
    EXPECT_FALSE(isShown(screen->TableList));
    EXPECT_EQ(tiles().size(), 2u);
    tap(screen->rightBtn);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT001010")));
    settle();
    // An empty list hides the table itself, not just its rows, and the hint takes over.
    EXPECT_FALSE(isShown(screen->TableList));
    EXPECT_TRUE(isShown(screen->alerLabel));
    EXPECT_EQ(screen->alerLabel->text(), QStringLiteral("及时完善健康档案，医生会根据您的档案给您建议。"));
    grab(window(), QStringLiteral("mydoctor_records_empty"));

    // Coming back to the screen reloads the tab it is on.
    api.clearReceived();
    nav->pushViewController(std::make_shared<InviteStandIn>(), false);
    settle();
    backToGrid();
    // One request for the records and none for the doctors: the chosen tab outlives the visit to
    // another screen.
    EXPECT_EQ(api.count(QStringLiteral("HT001010")), 1);
    EXPECT_EQ(api.count(QStringLiteral("HT001006")), 0);
}

TEST_F(Grid, AHundredThousandDoctorsBuildOnlyTheTilesNearTheScreen)
{
    // openWith() cannot be used here: it waits for a tile for each doctor, and this grid builds
    // just those near the screen.
    QVariantList doctors;
    for (int i = 0; i < 100000; ++i)
        doctors << doctor(100000 + i, QStringLiteral("医生%1").arg(i), 1, QStringLiteral("1"));
    api.script(QStringLiteral("HT001006"), list(doctors));
    screen = open(std::make_shared<MyDoctorAlreadyController>());
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT001006")));
    // Waits for the first tile, with a longer limit because the reply is so large.
    ASSERT_TRUE(waitUntil([&] { return !tiles().empty(); }, 20000));
    settle();
    // The grid is as tall as every tile and the add tile need; the tiles built are those of the
    // rows on screen and a row either side.
    EXPECT_EQ(screen->scrollView->contentSize().height(), 50001 * 95 + 20);
    // The whole rows that fit, up to two cut off at the edges, and one more on either side, times
    // two columns. A height of 480 gives 5 + 4 = 9 rows, so at most 18 tiles.
    const size_t near = size_t(screen->scrollView->frame().height() / 95 + 4) * 2;
    EXPECT_LE(tiles().size(), near);
    // Null means that no tile with this tag is built and shown, so it also serves to check that a
    // tile far away is gone.
    auto tagged = [&](int tag) -> ui::Button* {
        for (ui::Button* b : tiles())
            if (b->tag() == tag)
                return b;
        return nullptr;
    };
    ASSERT_TRUE(tagged(100));

    // Flung to the end: the last doctors and the add tile, and still no more tiles than that.
    screen->scrollView->setContentOffset(screen->scrollView->maxOffset(), false);
    settle();
    // Objects released with deleteLater stay in the tree until this event is handled, and would
    // still be found and counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LE(tiles().size(), near);
    EXPECT_FALSE(tagged(100));
    // The last doctor has index 99999, so the tag is 100099 and the id 100000 + 99999 = 199999.
    ui::Button* last = tagged(100 + 99999);
    ASSERT_TRUE(last);
    EXPECT_EQ(textsOn(last), QStringList{QStringLiteral("医生99999")});
    click(last);
    auto* chat = waitForTop<ChatStandIn>();
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->Id, 199999);
    backToGrid();
    // The add tile is in the last row, so finding it built means the grid came back near its end
    // and not at the top.
    ASSERT_TRUE(waitUntil([&] { return tagged(100 + 100000); }));
    click(tagged(100 + 100000));
    EXPECT_TRUE(waitForTop<InviteStandIn>());
}

}  // namespace
}  // namespace mydoctor_test
