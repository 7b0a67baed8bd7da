// Discomfort records: the byte-exact upload texts, the two pickers and what they hand the
// editor, adding, modifying and deleting, against a scripted loopback api.
#include "RecordTestSupport.h"
#include "Accounts.h"
#include "SampleServer.h"
#include "records/DiscomfortRecordAddViewController.h"
#include "records/DiscomfortRecordBodySymlistViewController.h"
#include "records/DiscomfortRecordBodylistViewController.h"
#include "records/DiscomfortRecordDetailViewController.h"
#include "records/DiscomfortRecordViewController.h"
#include "records/HealthRecordsMainViewController.h"
#include "records/RecordUpload.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "Tools/QevActionSheet.h"
#include "core/Globals.h"
#include "media/ImagePicker.h"
#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "ui/ImageView.h"
#include "ui/Recorder.h"
#include "ui/TextView.h"
#include "ui/ZoomScrollView.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The value is 4294967296 + 6001 = 4294973297, the number written out in the expected upload texts
// below.
const qint64 kBigId = (qint64(1) << 32) + 6001;  // must not wrap to 6001

// The common shape of the list replies: success, the rows and a single page.
LoopbackApi::Reply listReply(const QVariantList& rows)
{
    return LoopbackApi::Reply::json({{"R", 200}, {"list", rows}, {"page_count", 1}});
}

// Through both pickers from the editor: the body part at `part`, then the symptoms at `rows`.
void pickThrough(ui::NavigationController& nav, DiscomfortRecordAddViewController* editor, int part,
                 const std::vector<int>& rows)
{
    // An ASSERT that fails in here leaves only this helper, so the calling test goes on and its
    // own checks must notice the missing choice.
    editor->addAct();
    auto* parts = topOf<DiscomfortRecordBodylistViewController>(nav);
    ASSERT_NE(parts, nullptr);
    // The table doesn't exist until the reply has arrived, hence the null check before the row
    // count.
    ASSERT_TRUE(waitUntil([&] { return parts->TableList && parts->TableList->numberOfRowsInSection(0) > part; }));
    tapRow(parts->TableList, {0, part});
    auto* symptoms = topOf<DiscomfortRecordBodySymlistViewController>(nav);
    ASSERT_NE(symptoms, nullptr);
    // The highest row decides how long to wait, so the row list must not be empty: the maximum of
    // an empty range can't be dereferenced.
    const int last = *std::max_element(rows.begin(), rows.end());
    ASSERT_TRUE(waitUntil([&] { return symptoms->TableList && symptoms->TableList->numberOfRowsInSection(0) > last; }));
    // A tap toggles a symptom, so a row given twice would end up not chosen.
    for (int row : rows)
        tapRow(symptoms->TableList, {0, row});
    tap(buttonTitled(symptoms->view(), QStringLiteral("确  定")));
    // Confirming goes back past the list of body parts, straight to the editor.
    ASSERT_EQ(nav.topViewController().get(), editor);
}

// Signs in, scripts the two picker lists and shows an empty root screen. The api is declared
// before the endpoint that uses it, and TearDown closes the screens before either is destroyed.
class Discomfort : public ::testing::Test {
protected:
    LoopbackApi api;
    std::vector<ScopedEnv> endpoint = api.use();
    std::shared_ptr<ui::NavigationController> nav;

    void SetUp() override
    {
        loginFlag = true;
        userInfoDict = {{QStringLiteral("S"), QStringLiteral("s-1")}};
        nav = showScreen(std::make_shared<ui::ViewController>());
        // The ids 1 and 6 differ from the row numbers 0 and 1, so an upload that sent rows in
        // place of ids would be noticed.
        api.script(QStringLiteral("HT003007"),
                   listReply({QVariantMap{{"id", 1}, {"name", QStringLiteral("头部")}},
                              QVariantMap{{"id", 6}, {"name", QStringLiteral("腹部")}}}));
        // Symptoms have names but no ids, which is why they travel as comma-separated text. The
        // same three are returned for whichever part is asked about.
        api.script(QStringLiteral("HT003008"),
                   listReply({QVariantMap{{"name", QStringLiteral("头痛")}}, QVariantMap{{"name", QStringLiteral("头晕")}},
                              QVariantMap{{"name", QStringLiteral("偏头痛")}}}));
    }
    void TearDown() override
    {
        // Screens go first, while the login globals are still set; the globals and the pending
        // pick are then reset for the next test.
        closeAllScreens();
        media::ImagePicker::clearNextPick();
        loginFlag = false;
        userInfoDict.clear();
    }

    template <typename T>
    T* waitForTop()
    {
        return topOf<T>(*nav);
    }

    void pick(DiscomfortRecordAddViewController* editor, int part, const std::vector<int>& rows)
    {
        pickThrough(*nav, editor, part, rows);
    }

    // The picture flag is optional and is left untouched if no request came, so callers start it
    // as false.
    QString uploaded(const QString& code, bool* withPicture = nullptr)
    {
        EXPECT_TRUE(api.waitForRequest(code));
        const auto request = api.last(code);
        if (!request)
            return {};
        if (withPicture) {
            const auto* part = request->part(QStringLiteral("attachment_1"));
            *withPicture = part && !part->bytes.isEmpty();
        }
        return request->requestData;
    }

    // Waits for the alert, checks its text and presses its first button, which lets the screen
    // behind it carry on. It returns nothing, so it can use ASSERT.
    static void confirm(const QString& message)
    {
        ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
        EXPECT_EQ(topAlert()->message(), message);
        tapAlertButton(0);
    }
};

TEST_F(Discomfort, UploadTextsAreByteExact)
{
    // The version is joined in and not passed as an argument, so the request code is the only
    // placeholder left. Unlike the head in the check record tests, this one includes the opening
    // brace and the trailing comma.
    const QString head = QStringLiteral(R"({"TX":"%1","T":"3","V":")") + QStringLiteral(LANYI_BUNDLE_VERSION) +
                         QStringLiteral(R"(","S":"s-1",)");
    using records::BodyPart;
    using records::DiscomfortItem;
    struct Case {
        records::DiscomfortRecordText record;
        QString expected;
    };
    // The first case has no items, so "list" is left out, yet the empty detail is still sent.
    // Records without an id go as HT003003 with "user_type"; the one with an id goes as HT003021
    // with "id" in its place. Part names don't appear in the text. A numeric id is written as a
    // number, so "007" becomes 7, while an id that is not a number, or is empty, is quoted and
    // escaped.
    const Case cases[] = {
        {{std::nullopt, "2026-12-01", "", "0", {}},
         head.arg("HT003003") + R"("user_type":3,"time":"2026-12-01","detail":"","file_count":"0"})"},
        {{std::nullopt, "2026-12-01", QStringLiteral("饭后\"胀\"\\痛\n半小时"), "1",
          {DiscomfortItem{BodyPart{QStringLiteral("头部"), "1"}, QStringLiteral("头痛,头晕")},
           DiscomfortItem{BodyPart{QStringLiteral("腰,背\"部"), "7"}, QString()}}},
         head.arg("HT003003") +
             QStringLiteral(R"("user_type":3,"time":"2026-12-01","detail":"饭后\"胀\"\\痛\n半小时","file_count":"1","list":[{id:1,sympton:"头痛,头晕"},{id:7,sympton:""}]})")},
        {{kBigId, "2026-11-02", "x", "0", {DiscomfortItem{BodyPart{QStringLiteral("其他"), "a\"1"}, QStringLiteral("乏力")},
                                            DiscomfortItem{BodyPart{QStringLiteral("下肢"), "007"}, QStringLiteral("\"抽筋\"")},
                                            DiscomfortItem{BodyPart{QStringLiteral("无"), ""}, "x"}}},
         head.arg("HT003021") + QStringLiteral(R"("id":4294973297,"time":"2026-11-02","detail":"x","file_count":"0","list":[{id:"a\"1",sympton:"乏力"},{id:7,sympton:"\"抽筋\""},{id:"",sympton:"x"}]})")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(records::discomfortRecordText(c.record), c.expected);
}

TEST_F(Discomfort, PickersHandTheirChoiceOverOnceAndInListOrder)
{
    // The pickers pass their choice through the global discomfortBodyPartSelection: tapping a part
    // sets it, and backing out, merging it into the editor or creating a new editor clears it.
    // This test follows the global through each of those steps.
    auto editor = std::make_shared<DiscomfortRecordAddViewController>();
    nav->pushViewController(editor, false);
    ASSERT_TRUE(waitUntil([&] { return editor->isViewLoaded(); }));

    // Nothing chosen: "确  定" refuses and the screen stays; backing out leaves nothing pending.
    editor->addAct();
    auto* parts = waitForTop<DiscomfortRecordBodylistViewController>();
    ASSERT_NE(parts, nullptr);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT003007")));
    // The large page size asks for the whole list in one request.
    EXPECT_EQ(api.last(QStringLiteral("HT003007"))->envelope.value("page_size").toInt(), 50000);
    ASSERT_TRUE(waitUntil([&] { return parts->TableList && parts->TableList->numberOfRowsInSection(0) == 2; }));
    grab(window(), QStringLiteral("discomfort_body_parts"));
    tapRow(parts->TableList, {0, 1});
    // The part is pending as soon as it is tapped, before any symptom has been chosen.
    EXPECT_EQ(discomfortBodyPartSelection, (records::BodyPart{QStringLiteral("腹部"), "6"}));
    auto* symptoms = waitForTop<DiscomfortRecordBodySymlistViewController>();
    ASSERT_NE(symptoms, nullptr);
    tap(buttonTitled(symptoms->view(), QStringLiteral("确  定")));  // perhaps before the reply
    expectCheckAlert(QStringLiteral("请选择症状"));
    ASSERT_TRUE(waitUntil([&] { return symptoms->stateArray.size() == 3; }));
    // The symptoms are asked for by the part's id, 6, and not by its row, 1.
    EXPECT_EQ(api.last(QStringLiteral("HT003008"))->envelope.value("id").toLongLong(), 6);
    tapRow(symptoms->TableList, {0, 0});
    grab(window(), QStringLiteral("discomfort_symptoms"));
    tapRow(symptoms->TableList, {0, 0});  // chosen and un-chosen
    // Emptied so that the alert from the first refusal can't satisfy the second check.
    ui::Recorder::instance().alerts.clear();
    tap(buttonTitled(symptoms->view(), QStringLiteral("确  定")));
    expectCheckAlert(QStringLiteral("请选择症状"));
    EXPECT_EQ(nav->topViewController().get(), symptoms);
    nav->popViewControllerAnimated(false);
    // Leaving the symptoms without confirming must drop the part, or the editor would merge it on
    // its return.
    EXPECT_FALSE(discomfortBodyPartSelection.has_value());
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(editor->keyArray.isEmpty());

    // The third symptom, then the first: the text follows the list.
    pick(editor.get(), 0, {2, 0});
    ASSERT_EQ(editor->keyArray.size(), 1);
    // Rows were tapped as 2 then 0, but the text joins them in list order, so the first symptom
    // comes before the third.
    EXPECT_EQ(editor->addNameAndIdDic.value(editor->keyArray.at(0)), QStringLiteral("头痛,偏头痛"));
    EXPECT_FALSE(discomfortBodyPartSelection.has_value());  // merged once
    pick(editor.get(), 1, {1});
    // The editor keeps one entry for each part. Choosing part 0 again replaces its symptoms with
    // the newly chosen one and doesn't append to the old text or move the part behind the abdomen.
    pick(editor.get(), 0, {1});  // chosen again: keeps its place, takes the new symptoms
    ASSERT_EQ(editor->keyArray.size(), 2);
    EXPECT_EQ(editor->keyArray.at(0).name, QStringLiteral("头部"));
    EXPECT_EQ(editor->addNameAndIdDic.value(editor->keyArray.at(0)), QStringLiteral("头晕"));
    // Two parts plus four fixed rows. The parts start at row 2, so row 2 is the first part and row
    // 3 the second.
    EXPECT_EQ(editor->TableList->numberOfRowsInSection(0), 6);
    grab(window(), QStringLiteral("discomfort_editor_parts"));

    // A removed part stays removed when the editor appears again.
    auto* row = editor->TableList->cellForRowAtIndexPath({0, 2});
    ASSERT_NE(row, nullptr);
    // The last button in a part's row removes that part.
    tap(findAll<ui::Button>(row).back());
    ASSERT_EQ(editor->keyArray.size(), 1);
    // Called directly to stand for a return to the editor, where a selection left pending would
    // bring the removed part back.
    editor->viewWillAppear(false);
    EXPECT_EQ(editor->keyArray.size(), 1);
    EXPECT_EQ(editor->keyArray.at(0).name, QStringLiteral("腹部"));

    // A new editor starts with nothing pending.
    discomfortBodyPartSelection = records::BodyPart{"x", "1"};
    // Constructing the editor is enough to clear the selection; this one is never shown.
    DiscomfortRecordAddViewController fresh;
    EXPECT_FALSE(discomfortBodyPartSelection.has_value());
}

TEST_F(Discomfort, AddingChecksInputStaysOnFailureAndReturnsToTheReloadedList)
{
    // The list starts empty, so the row seen at the end of the test must come from a reload after
    // the save.
    api.script(QStringLiteral("HT003006"), listReply({}));
    auto list = std::make_shared<DiscomfortRecordViewController>();
    nav->pushViewController(list, false);
    ASSERT_TRUE(waitUntil([&] { return list->noDataLabel && isShown(list->noDataLabel); }));
    EXPECT_EQ(api.last(QStringLiteral("HT003006"))->envelope.value("page_size").toInt(), 50000);

    tap(buttonTitled(list->view(), QStringLiteral("添  加")));
    auto* editor = waitForTop<DiscomfortRecordAddViewController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), QStringLiteral("添加不适记录"));
    EXPECT_EQ(editor->timeLabel->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    tap(editor->saveButton);
    expectCheckAlert(QStringLiteral("症状、详情、图片至少填写其中一种"));
    // The refusal has to happen before anything is sent, so the count of add requests is still
    // zero.
    EXPECT_EQ(api.count(QStringLiteral("HT003003")), 0);

    pick(editor, 0, {0, 1});
    pick(editor, 1, {2});
    editor->detailTextview->typeText(QStringLiteral("起床后\"明显\"\n"));
    EXPECT_EQ(editor->textStr, QStringLiteral("起床后\"明显\""));  // the newline closed the field
    // The hint label gives way once there is text.
    EXPECT_TRUE(editor->showLabel->isHidden());
    editor->timeAct();
    // The chosen time of day is dropped: 30 November at 9:00 is sent as "2026-11-30".
    editor->datePicker->setDate(QDateTime(QDate(2026, 11, 30), QTime(9, 0)));
    tap(buttonTitled(editor->timeView, QStringLiteral("完  成")));
    // Set before the sheet opens, since the picker hands this picture over as soon as the library
    // is chosen.
    media::ImagePicker::setNextPick(photo());
    tap(editor->addPicBtn);
    settle(Awaiting::ScreensOnly);  // the sheet has slid up
    tap(buttonTitled(findAll<QevActionSheet>(window()).back(), QStringLiteral("来自照片")));
    ASSERT_TRUE(waitUntil([&] { return records::countsAsPicture(editor->postImage); }));
    settle(Awaiting::ScreensOnly);  // the sheet has gone down
    grab(window(), QStringLiteral("discomfort_editor"));

    // The save is refused first, to show that the parts, text, date and picture survive and can be
    // sent again.
    api.script(QStringLiteral("HT003003"), LoopbackApi::Reply::json({{"R", 500}, {"I", QStringLiteral("保存失败")}}));
    tap(editor->saveButton);
    bool withPicture = false;
    const QString text = uploaded(QStringLiteral("HT003003"), &withPicture);
    // The parts come in the order they were picked, each with its id and its symptoms as one text.
    // The quotes in the detail are escaped, and the picture makes the count "1".
    EXPECT_TRUE(text.endsWith(QStringLiteral(
        R"("user_type":3,"time":"2026-11-30","detail":"起床后\"明显\"","file_count":"1","list":[{id:1,sympton:"头痛,头晕"},{id:6,sympton:"偏头痛"}]})")))
        << text.toStdString();
    EXPECT_TRUE(withPicture);
    confirm(QStringLiteral("保存失败"));
    EXPECT_EQ(nav->topViewController().get(), editor);  // the input stays for another try
    EXPECT_EQ(editor->keyArray.size(), 2);

    api.script(QStringLiteral("HT003003"), LoopbackApi::Reply::json({{"R", 200}, {"M", QStringLiteral("添加成功")}}));
    // From here the list's request returns one row, so the list shows it only if it asks again
    // when it reappears.
    api.script(QStringLiteral("HT003006"),
               listReply({QVariantMap{{"id", 6004}, {"sympton", QStringLiteral("头痛,头晕,偏头痛")}, {"time", "2026-11-30"}, {"is_picture", 1}}}));
    // Forgets the requests received so far; the scripted replies stay, as the save below still
    // gets its success.
    api.clearReceived();
    tap(editor->saveButton);
    confirm(QStringLiteral("添加成功"));
    EXPECT_TRUE(waitUntil([&] { return nav->topViewController() == list; }));
    EXPECT_TRUE(waitUntil([&] { return list->TableList && list->TableList->numberOfRowsInSection(0) == 1; }));
    EXPECT_FALSE(isShown(list->noDataLabel));
}

TEST_F(Discomfort, ListMarksPicturesAndDeletesById)
{
    const QString longSymptoms = QStringLiteral("头痛,头晕,偏头痛,颈部僵硬,胸闷");
    // The picture flag comes both as a number and as a string, and both must show the mark.
    api.script(QStringLiteral("HT003006"),
               listReply({QVariantMap{{"id", kBigId}, {"sympton", QStringLiteral("腹胀")}, {"time", "2026-11-18"}, {"is_picture", 1}},
                          QVariantMap{{"id", 6002}, {"sympton", longSymptoms}, {"time", "2026-11-02"}, {"is_picture", "1"}},
                          QVariantMap{{"id", 6003}, {"sympton", QStringLiteral("乏力")}, {"time", "2026-12-05"}, {"is_picture", 0}}}));
    auto list = std::make_shared<DiscomfortRecordViewController>();
    nav->pushViewController(list, false);
    ASSERT_TRUE(waitUntil([&] { return list->TableList && list->TableList->numberOfRowsInSection(0) == 3; }));
    // Finds the picture mark in a row by its width of 12 points, since the cell may hold other
    // image views. It returns null if there is none, which is why the first use checks for that.
    auto mark = [&](int row) {
        auto* cell = list->TableList->cellForRowAtIndexPath({0, row});
        for (auto* picture : findAll<ui::ImageView>(cell)) {
            if (picture->frame().width() == 12)
                return picture;
        }
        return static_cast<ui::ImageView*>(nullptr);
    };
    ASSERT_NE(mark(0), nullptr);
    EXPECT_FALSE(mark(0)->isHidden());
    // With short symptoms the mark follows the text, so it sits left of 150; the long text pushes
    // it only as far as that limit.
    EXPECT_LT(mark(0)->frame().x(), 150);
    EXPECT_EQ(mark(1)->frame().x(), 150);  // past the label's 140 points
    // The mark exists in a row without a picture as well, but is hidden.
    EXPECT_TRUE(mark(2)->isHidden());
    grab(window(), QStringLiteral("discomfort_list"));

    api.script(QStringLiteral("HT003017"), LoopbackApi::Reply::json({{"R", 500}, {"I", QStringLiteral("删除失败")}}));
    tap(swipeRow(list->TableList, {0, 0}));
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT003017")));
    // The id is compared as a 64-bit number; cut to 32 bits it would read 6001.
    EXPECT_EQ(api.last(QStringLiteral("HT003017"))->envelope.value("id").toLongLong(), kBigId);
    // A refused delete changes nothing that could be waited for, so the reply is given time to be
    // handled before the rows are counted.
    settle();
    EXPECT_EQ(list->listArray.size(), 3);  // a failed delete keeps the row

    api.script(QStringLiteral("HT003017"), LoopbackApi::Reply::json({{"R", 200}}));
    // Removes the top row three times, leaving 2, 1 and then 0 rows.
    for (int left = 2; left >= 0; --left) {
        // Without this the wait below would be met at once by the request from the previous pass.
        api.clearReceived();
        tap(swipeRow(list->TableList, {0, 0}));
        ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT003017")));
        ASSERT_TRUE(waitUntil([&] { return list->listArray.size() == left; }));
    }
    // Deleting the last row has to bring the no-data label back without a new visit to the screen.
    EXPECT_TRUE(waitUntil([&] { return list->noDataLabel && isShown(list->noDataLabel); }));
}

TEST_F(Discomfort, DetailRowsThenModifyingSendsTheSamePictureAndReturnsToTheList)
{
    const QString pictureUrl = api.url().replace("/api/exec/1.htm", "/p.png");
    // The head appears twice with the same id, first with one symptom and then with two. The
    // detail lists both entries, while the editor joins them into one.
    api.script(QStringLiteral("HT003009"),
               LoopbackApi::Reply::json({{"R", 200},
                                         {"model", QVariantMap{{"time", "2026-11-02"}, {"detail", QStringLiteral("早上起床后明显，休息后缓解。")}}},
                                         {"sympton_list", QVariantList{QVariantMap{{"body_name", QStringLiteral("头部")}, {"sympton", QStringLiteral("头痛")}, {"id", 1}},
                                                                       QVariantMap{{"body_name", QStringLiteral("颈部")}, {"sympton", QStringLiteral("颈部僵硬")}, {"id", 4}},
                                                                       QVariantMap{{"body_name", QStringLiteral("头部")}, {"sympton", QStringLiteral("头痛,头晕")}, {"id", 1}}}},
                                         {"picture_list", QVariantList{pictureUrl}}}));
    // The delay leaves a gap between the record and its picture, in which the change button can be
    // seen still disabled.
    api.script(QStringLiteral(""), LoopbackApi::Reply::raw(photo().pngData(), 200, "image/png").delayed(300));
    api.script(QStringLiteral("HT003006"), listReply({}));

    // The list lies below the detail so that there is a screen to return to after the save.
    auto list = std::make_shared<DiscomfortRecordViewController>();
    nav->pushViewController(list, false);
    auto detail = std::make_shared<DiscomfortRecordDetailViewController>();
    detail->setId(kBigId);
    nav->pushViewController(detail, false);
    EXPECT_EQ(detail->title(), QStringLiteral("详细"));
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT003009")));
    EXPECT_EQ(api.last(QStringLiteral("HT003009"))->envelope.value("id").toLongLong(), kBigId);
    auto* change = static_cast<ui::Button*>(detail->navigationItem().rightBarButtonItem()->customView());
    ASSERT_TRUE(waitUntil([&] { return detail->TableList != nullptr; }));
    EXPECT_FALSE(change->isEnabled());  // the picture is still on its way
    // Modifying has to wait for the picture, because the editor sends it again with the record; an
    // earlier change would have no picture to send.
    ASSERT_TRUE(waitUntil([&] { return change->isEnabled(); }));
    ASSERT_EQ(detail->TableList->numberOfRowsInSection(0), 6);  // picture, date, three parts, detail
    EXPECT_EQ(detail->TableList->rectForRowAtIndexPath({0, 0}).height(), 190);
    EXPECT_TRUE(shownTexts(detail->TableList).contains(QStringLiteral("点击查看大图")));
    QStringList values;
    for (auto* text : findAll<ui::TextView>(detail->TableList))
        values << text->text();
    // A part is shown as its name, a colon and its symptoms in one text view.
    EXPECT_TRUE(values.contains(QStringLiteral("颈部:颈部僵硬")));
    EXPECT_TRUE(values.contains(QStringLiteral("2026-11-02")));
    grab(window(), QStringLiteral("discomfort_detail"));

    tap(detail->navigationItem().rightBarButtonItem());
    auto* editor = waitForTop<DiscomfortRecordAddViewController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), QStringLiteral("修改不适记录"));
    EXPECT_EQ(editor->timeLabel->text(), QStringLiteral("2026-11-02"));
    ASSERT_EQ(editor->keyArray.size(), 2);  // the part named twice is listed once, with its last symptoms
    // The later entry's symptoms replace the earlier ones, in the place where the part was first
    // listed.
    EXPECT_EQ(editor->addNameAndIdDic.value(editor->keyArray.at(0)), QStringLiteral("头痛,头晕"));
    EXPECT_EQ(editor->textStr, QStringLiteral("早上起床后明显，休息后缓解。"));
    // The picture was handed over by the detail screen, so nothing has to be picked again.
    EXPECT_TRUE(records::countsAsPicture(editor->postImage));
    EXPECT_EQ(buttonTitled(editor->view(), QStringLiteral("修  改")), editor->saveButton);
    grab(window(), QStringLiteral("discomfort_modify"));

    api.script(QStringLiteral("HT003021"), LoopbackApi::Reply::json({{"R", 200}, {"M", QStringLiteral("修改成功")}}));
    // Ensures that the list request awaited at the end is a new one, made after the save, and not
    // one from the list's first showing.
    api.clearReceived();
    tap(editor->saveButton);
    bool withPicture = false;
    const QString text = uploaded(QStringLiteral("HT003021"), &withPicture);
    // The id goes out in full 64 bits, and the stored date is kept instead of today's.
    EXPECT_TRUE(text.contains(QStringLiteral(
        R"("id":4294973297,"time":"2026-11-02","detail":"早上起床后明显，休息后缓解。","file_count":"1","list":[{id:1,sympton:"头痛,头晕"},{id:4,sympton:"颈部僵硬"}]})")))
        << text.toStdString();
    EXPECT_TRUE(withPicture);
    confirm(QStringLiteral("修改成功"));
    EXPECT_TRUE(waitUntil([&] { return nav->topViewController() == list; }));  // past the detail
    EXPECT_TRUE(api.waitForRequest(QStringLiteral("HT003006")));
}

// A record of twenty thousand symptoms and a megabyte of detail: the rows come once measured,
// the detail is shown up to a length no record reaches.
TEST_F(Discomfort, AHugeRecordShowsEveryPartAndItsDetailCut)
{
    // All the parts share a name but have different ids and numbered symptoms, so a row can be
    // told from its neighbours by its text.
    QVariantList parts;
    for (int i = 0; i < 20000; ++i)
        parts << QVariantMap{{"body_name", QStringLiteral("头部")}, {"sympton", QStringLiteral("头痛%1").arg(i)}, {"id", i}};
    // The phrase has 8 characters, so 131072 repeats give 1048576 characters.
    const QString detailText = QStringLiteral("早上起床后明显，").repeated(1024 * 1024 / 8);
    api.script(QStringLiteral("HT003009"),
               LoopbackApi::Reply::json({{"R", 200},
                                         {"model", QVariantMap{{"time", "2026-11-02"}, {"detail", detailText}}},
                                         {"sympton_list", parts}}));
    auto detail = std::make_shared<DiscomfortRecordDetailViewController>();
    detail->setId(kBigId);
    nav->pushViewController(detail, false);
    // The wait is longer than the default, because the table appears only after all the rows have
    // been measured.
    ASSERT_TRUE(waitUntil([&] { return detail->TableList != nullptr; }, 30000));
    settle();
    // Three rows besides the parts. Picture and date come first, so part 19999 is at row 20001 and
    // the detail at row 20002.
    ASSERT_EQ(detail->TableList->numberOfRowsInSection(0), 20000 + 3);
    // Only the rows on screen may have cells; building one for each part would make this count run
    // into thousands.
    EXPECT_LE(detail->TableList->visibleCells().size(), 16u);  // rows of 39 points or more
    auto shownValues = [&](int row) {
        // A row has a cell only while it is on screen, so it is scrolled to before its text is
        // read.
        detail->TableList->scrollToRowAtIndexPath({0, row}, false);
        settle();
        QStringList values;
        for (auto* text : findAll<ui::TextView>(detail->TableList->cellForRowAtIndexPath({0, row})))
            values << text->text();
        return values;
    };
    EXPECT_EQ(shownValues(20001), QStringList{QStringLiteral("头部:头痛19999")});
    // The text is cut to the longest length shown and an ellipsis is added, so the cut is visible
    // to the reader.
    EXPECT_EQ(shownValues(20002), QStringList{detailText.left(lists::kLongestShownText) + QStringLiteral("…")});
}

// Megabyte symptoms and detail: the editor shows them cut as the detail screen does, and a save
// without a change sends them whole again.
TEST_F(Discomfort, TheEditorShowsMegabyteTextsCutAndSavesThemWhole)
{
    // Here the megabyte is counted in UTF-8 bytes: the phrase takes 24, so 43690 repeats give
    // 1048560 bytes, or 349520 characters.
    const QString megabyte = QStringLiteral("早上起床后明显，").repeated(1024 * 1024 / 24);
    const QString cut = megabyte.left(lists::kLongestShownText) + QStringLiteral("…");
    api.script(QStringLiteral("HT003009"),
               LoopbackApi::Reply::json(
                   {{"R", 200},
                    {"model", QVariantMap{{"time", "2026-11-02"}, {"detail", megabyte}}},
                    {"sympton_list", QVariantList{QVariantMap{{"body_name", QStringLiteral("头部")}, {"sympton", megabyte}, {"id", 1}},
                                                  QVariantMap{{"body_name", QStringLiteral("颈部")}, {"sympton", megabyte}, {"id", 4}}}}}));
    auto detail = std::make_shared<DiscomfortRecordDetailViewController>();
    detail->setId(kBigId);
    nav->pushViewController(detail, false);
    ASSERT_TRUE(waitUntil([&] { return detail->TableList != nullptr; }, 30000));
    settle();
    tap(detail->navigationItem().rightBarButtonItem());
    auto* editor = waitForTop<DiscomfortRecordAddViewController>();
    ASSERT_NE(editor, nullptr);
    settle();
    ASSERT_EQ(editor->keyArray.size(), 2);
    // The parts' rows, after the two fixed rows. Each must hold exactly one text view, with the
    // cut text in it.
    for (int row : {2, 3}) {
        editor->TableList->scrollToRowAtIndexPath({0, row}, false);
        QStringList shown;
        for (auto* text : findAll<ui::TextView>(editor->TableList->cellForRowAtIndexPath({0, row})))
            shown << text->text();
        EXPECT_EQ(shown, QStringList{cut}) << row;
    }
    // The detail follows the two parts at row 4, and is brought on screen before its text view is
    // used.
    editor->TableList->scrollToRowAtIndexPath({0, 4}, false);
    ASSERT_TRUE(editor->detailTextview);
    EXPECT_EQ(editor->detailTextview->text(), cut);

    api.script(QStringLiteral("HT003021"), LoopbackApi::Reply::json({{"R", 200}, {"M", QStringLiteral("修改成功")}}));
    api.clearReceived();
    tap(editor->saveButton);
    const QString text = uploaded(QStringLiteral("HT003021"));
    // The closing quote right after the text proves that neither the cut nor the ellipsis reached
    // the upload. The text shown in the view is therefore not what the editor saves.
    EXPECT_TRUE(text.contains(QStringLiteral(R"("detail":")") + megabyte + QLatin1Char('"')));
    EXPECT_TRUE(text.contains(QStringLiteral("{id:1,sympton:\"") + megabyte + QStringLiteral("\"},{id:4,sympton:\"") + megabyte));
    confirm(QStringLiteral("修改成功"));
}

// Without a picture of the person's own the upload carries the placeholder picture, which
// counts as none.
TEST_F(Discomfort, WithoutAPictureTheUploadCarriesThePlaceholder)
{
    auto editor = std::make_shared<DiscomfortRecordAddViewController>();
    nav->pushViewController(editor, false);
    // The editor builds its text view some time after the push, so typing has to wait for it.
    ASSERT_TRUE(waitUntil([&] { return editor->detailTextview.data() != nullptr; }));
    editor->detailTextview->typeText(QStringLiteral("夜间咳嗽"));
    api.script(QStringLiteral("HT003003"), LoopbackApi::Reply::json({{"R", 200}, {"M", QStringLiteral("添加成功")}}));
    tap(editor->saveButton);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT003003")));
    const auto request = api.last(QStringLiteral("HT003003"));
    // With neither parts nor a picture, the text ends with the count "0" and has no list.
    EXPECT_TRUE(request->requestData.endsWith(QStringLiteral(R"("detail":"夜间咳嗽","file_count":"0"})")))
        << request->requestData.toStdString();
    // The picture part is sent even though the count is "0", so file_count and not the presence of
    // the part tells whether there is a picture.
    const auto* part = request->part(QStringLiteral("attachment_1"));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->bytes, ui::Image::named(QStringLiteral("HealthRecords_add_pic.png")).pngData());
    // Guards the comparison above: if the placeholder could not be loaded, two empty byte arrays
    // would be equal and the test would pass for nothing.
    EXPECT_FALSE(part->bytes.isEmpty());
    confirm(QStringLiteral("添加成功"));
}

TEST_F(Discomfort, ARecordWithNothingShowsNoData)
{
    // The reply succeeds but has no model, no parts and no picture, which must lead to the label
    // and not to an empty table.
    api.script(QStringLiteral("HT003009"), LoopbackApi::Reply::json({{"R", 200}, {"sympton_list", QVariantList()}}));
    auto detail = std::make_shared<DiscomfortRecordDetailViewController>();
    detail->setId(1);
    nav->pushViewController(detail, false);
    EXPECT_TRUE(waitUntil([&] { return detail->noDataLabel && isShown(detail->noDataLabel); }));
    // The table is not created at all in this case, so code that uses it has to allow for null.
    EXPECT_EQ(detail->TableList, nullptr);
}


// A person on the sample server: from the records menu, adds a discomfort with two body parts
// and a picture, reads it, changes it and deletes it.
TEST(DiscomfortWalk, AddReadModifyDeleteOnTheSampleServer)
{
    // Declared before the server that keeps its state there, so the directory is removed after the
    // server has gone.
    QTemporaryDir stateDir;
    lanyi::server::ServerOptions options;
    options.stateDir = stateDir.path();
    options.log = [](const QString&) {};
    lanyi::server::SampleServer server(options);
    QString error;
    ASSERT_TRUE(server.load(&error)) << error.toStdString();
    // Port 0 lets the system choose a free one; the chosen number is needed for the addresses
    // below.
    const int port = server.start(0);
    ASSERT_GT(port, 0);
    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
    ScopedEnv api("LANYI_API_URL", "http://" + host + "/api/exec/1.htm");
    // The probe hosts point at the local server as well, so that the walk doesn't depend on an
    // outside network.
    ScopedEnv probe("LANYI_PROBE_PUBLIC_HOST", host);
    ScopedEnv probeServer("LANYI_PROBE_SERVER_HOST", host);

    // A real login through the app's own request path, sending the password as a SHA-256 hex
    // digest. The whole reply becomes userInfoDict, which later requests read.
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("U001003")},
         {QStringLiteral("login_name"), QStringLiteral("13800138000")},
         {QStringLiteral("password"), lanyi::server::Accounts::sha256Hex(QStringLiteral("lanyi123"))}},
        okv::Quiet, [](const QVariantMap& reply) {
            userInfoDict = reply;
            // Set last, because the wait below watches this flag and everything after it relies on
            // the user data being there.
            loginFlag = true;
        });
    ASSERT_TRUE(waitUntil([] { return loginFlag; }));

    // A process-wide appearance, set before the navigation controller is created and reset at the
    // end of the test.
    ui::NavigationBar::setAppearanceBackgroundImage(ui::Image::withColor(QColor(0, 63, 152)));
    auto nav = showScreen(std::make_shared<HealthRecordsMainViewController>());
    // The fourth button of the menu opens the discomfort list.
    tap(findAll<ui::Button>(nav->topViewController()->view())[3]);
    auto* list = topOf<DiscomfortRecordViewController>(*nav);
    ASSERT_NE(list, nullptr);
    // The sample data starts with three records; the later counts of 4 and again 3 build on this.
    ASSERT_TRUE(waitUntil([&] { return list->TableList && list->TableList->numberOfRowsInSection(0) == 3; }));
    settle();
    grab(window(), QStringLiteral("discomfort_walk_list"));

    tap(buttonTitled(list->view(), QStringLiteral("添  加")));
    auto* editor = topOf<DiscomfortRecordAddViewController>(*nav);
    ASSERT_NE(editor, nullptr);
    pickThrough(*nav, editor, 0, {0, 1});  // 头部: 头痛, 头晕
    pickThrough(*nav, editor, 5, {0});     // 腹部: 腹痛
    media::ImagePicker::setNextPick(photo());
    tap(editor->addPicBtn);
    settle(Awaiting::ScreensOnly);  // the sheet has slid up
    tap(buttonTitled(findAll<QevActionSheet>(window()).back(), QStringLiteral("来自照片")));
    ASSERT_TRUE(waitUntil([&] { return records::countsAsPicture(editor->postImage); }));
    settle(Awaiting::ScreensOnly);  // the sheet has gone down
    editor->detailTextview->typeText(QStringLiteral("午饭后出现，持续约两小时"));
    grab(window(), QStringLiteral("discomfort_walk_add"));
    tap(editor->saveButton);
    ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), QStringLiteral("添加成功"));
    tapAlertButton(0);
    ASSERT_TRUE(waitUntil([&] { return list->TableList->numberOfRowsInSection(0) == 4; }));
    // The new record is expected at the top, with the symptoms of both parts joined into one text.
    EXPECT_EQ(ObjectForKey(list->listArray.first(), QStringLiteral("sympton")).toString(), QStringLiteral("头痛,头晕,腹痛"));

    tapRow(list->TableList, {0, 0});
    auto* detail = topOf<DiscomfortRecordDetailViewController>(*nav);
    ASSERT_NE(detail, nullptr);
    auto* change = static_cast<ui::Button*>(detail->navigationItem().rightBarButtonItem()->customView());
    // Waits for both the button and the thumbnail, because the picture is clicked next and the
    // editor needs it later.
    ASSERT_TRUE(waitUntil([&] { return change->isEnabled() && detail->imageView && !detail->imageView->image().isNull(); }));
    settle();
    grab(window(), QStringLiteral("discomfort_walk_detail"));
    // The thumbnail opens the enlargement; a drag leaves it, a tap closes it.
    click(detail->imageView);
    ASSERT_EQ(findAll<ui::ZoomScrollView>(detail->view()).size(), 1u);
    auto* enlarged = findAll<ui::ZoomScrollView>(detail->view()).front();
    grab(window(), QStringLiteral("discomfort_walk_picture"));
    // An upward drag of 80 points has to pan the picture and must not be taken for the tap that
    // closes it.
    drag(enlarged, QPointF(160, 200), QPointF(160, 120));
    settle();
    ASSERT_EQ(findAll<ui::ZoomScrollView>(detail->view()).size(), 1u);
    click(enlarged);
    // Closing takes time, so the view's disappearance is awaited and not checked at once.
    EXPECT_TRUE(waitUntil([&] { return findAll<ui::ZoomScrollView>(detail->view()).empty(); }));

    tap(change);
    // A new editor takes the place of the one that left the stack after the first save, so the old
    // pointer must not be used any more.
    editor = topOf<DiscomfortRecordAddViewController>(*nav);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->keyArray.size(), 2);
    tap(findAll<ui::Button>(editor->TableList->cellForRowAtIndexPath({0, 3})).back());  // 腹部 goes
    tap(editor->saveButton);
    ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), QStringLiteral("修改成功"));
    tapAlertButton(0);
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController().get() == list; }));
    // The list can be on top before its reload has finished, so the changed text itself is
    // awaited. With the abdomen removed, only the head's two symptoms remain.
    ASSERT_TRUE(waitUntil([&] {
        return ObjectForKey(ObjectAtIndex(list->listArray, 0), QStringLiteral("sympton")).toString() == QStringLiteral("头痛,头晕");
    }));
    EXPECT_EQ(ReadInteger(ObjectForKey(list->listArray.first(), QStringLiteral("is_picture"))), 1);  // the same picture again

    // The changed record is still the top row, so deleting it leaves the three sample records.
    tap(swipeRow(list->TableList, {0, 0}));
    EXPECT_TRUE(waitUntil([&] { return list->TableList->numberOfRowsInSection(0) == 3; }));
    ui::NavigationBar::setAppearanceBackgroundImage(ui::Image());
    // This test has no fixture, so it cleans up itself. The screens go while the server is still
    // running, and the login globals are reset after them.
    closeAllScreens();
    userInfoDict.clear();
    loginFlag = false;
}

}  // namespace
