// Check records: the byte-exact upload texts, the editors' input checks and submissions, the
// chooser and the detail screens, against a scripted loopback api.
#include "records/MedicalCheckAddComplexViewController.h"
#include "records/MedicalCheckAddOtherViewController.h"
#include "records/MedicalCheckAddYornViewController.h"
#include "records/MedicalCheckListViewController.h"
#include "records/MedicalCheckUserListViewController.h"
#include "records/MedicalCheckViewController.h"
#include "records/RecordUpload.h"
#include "RecordTestSupport.h"

#include "Tools/Categories.h"
#include "Tools/QevActionSheet.h"
#include "core/Globals.h"
#include "media/ImagePicker.h"
#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "ui/Recorder.h"

#include <QDate>
#include <QPainter>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A picture whose PNG is exactly `bytes` long: a small drawing padded by short text chunks,
// stored plain, so that one more character is one more byte.
ui::Image pictureOfPngSize(int bytes)
{
    // The picture grows in equal steps until one more would overshoot, then two filler texts make
    // up the exact difference. This works only while each text stays short, because the PNG writer
    // compresses longer ones and a character would no longer cost one byte.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    auto size = [](const QImage& i) { return int(ui::Image(i).pngData().size()); };
    // Both filler keys are set even when their texts are empty, so the cost of the two chunks is
    // already in the measured size and only the characters are added later. The image is taken by
    // value, so the caller's copy stays without fillers.
    auto padded = [](QImage i, int key, int a, int b) {
        i.setText(QStringLiteral("p%1").arg(key), QString(a, QLatin1Char('x')));
        i.setText(QStringLiteral("q%1").arg(key), QString(b, QLatin1Char('x')));
        return i;
    };
    int key = 0;
    while (true) {
        QImage more = image;
        more.setText(QStringLiteral("k%1").arg(key), QString(30, QLatin1Char('x')));
        // The trial includes the empty fillers of the next round, so the picture kept when the
        // loop ends still has room for them.
        if (size(padded(more, key + 1, 0, 0)) > bytes)
            break;
        image = more;
        ++key;
    }
    // The gap can exceed 30, since a rejected step costs its 30 characters plus the chunk around
    // them. A gap of 37 becomes 30 characters in the first filler and 7 in the second; a gap of 12
    // becomes 12 and 0.
    const int need = bytes - size(padded(image, key, 0, 0));
    const int a = std::clamp(need, 0, 30);
    const QImage exact = padded(image, key, a, need - a);
    // Checked here so that a change in how the PNG is written shows up as a wrong size and not as
    // a puzzling threshold result in the caller.
    EXPECT_EQ(size(exact), bytes);
    return ui::Image(exact);
}

// Signs a person in through the process-wide login globals and resets them afterwards, so that
// tests don't inherit each other's session. The upload texts take their "S" value from
// userInfoDict.
class SignedIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        loginFlag = true;
        userInfoDict = {{QStringLiteral("S"), QStringLiteral("s-1")}};
    }
    void TearDown() override
    {
        // Screens are closed while the login globals still hold their values. The pending pick is
        // cleared because it is global too and would otherwise reach the next test that opens the
        // picker.
        closeAllScreens();
        media::ImagePicker::clearNextPick();
        loginFlag = false;
        userInfoDict.clear();
    }
};

using UploadTextTest = SignedIn;

TEST_F(UploadTextTest, CheckRecordTextsAreByteExact)
{
    // Takes the request code and the bundle version. It has no opening brace, which the expected
    // texts add themselves.
    const QString head = QStringLiteral(R"("TX":"%1","T":"3","V":"%2","S":"s-1")");
    const QString v = QStringLiteral(LANYI_BUNDLE_VERSION);
    struct Case {
        records::CheckRecordText record;
        QString expected;
    };
    // A record without an id gives the add request HT003012; one with an id gives HT003022 and a
    // "record_id" field. The list rows have unquoted keys, so the text is not strict JSON and has
    // to be compared as a string.
    records::CheckRecordText labAdd{std::nullopt, 101, "1", "2026-12-01", std::nullopt, "1",
                                    {records::valueRow(1011, "6.8", 1), records::plusMinusRow(1021, 2)}};
    // Without rows the whole "list" field is left out, not sent as an empty array.
    records::CheckRecordText labAddEmpty{std::nullopt, 101, "1", "2026-12-01", std::nullopt, "0", {}};
    records::CheckRecordText labModify{5001, 101, "1", "2026-12-01", std::nullopt, "0", {records::plusMinusRow(1021, 1)}};
    // The content holds quotes, a backslash, a newline and a tab, which must come out as
    // two-character escapes. Lab records pass nullopt here and get no "content" field at all.
    records::CheckRecordText reportAdd{std::nullopt, 202, "2", "2026-12-01", QStringLiteral("见\"结节\"\\ 1\n2\t"), "0", {}};
    // An empty content is different from an absent one: the optional is set, so "content":"" is
    // still sent.
    records::CheckRecordText reportModify{5003, 301, "3", "2026-09-15", QString(), "1", {}};
    const Case cases[] = {
        {labAdd, "{" + head.arg("HT003012", v) +
                     R"(,"id":101,"type":"1","date":"2026-12-01","file_count":"1","list":[{id:1011,type:1,value:"6.8",unit_id:1},{id:1021,type:2,value:2}]})"},
        {labAddEmpty, "{" + head.arg("HT003012", v) + R"(,"id":101,"type":"1","date":"2026-12-01","file_count":"0"})"},
        {labModify, "{" + head.arg("HT003022", v) +
                        R"(,"record_id":5001,"id":101,"type":"1","date":"2026-12-01","file_count":"0","list":[{id:1021,type:2,value:1}]})"},
        {reportAdd, "{" + head.arg("HT003012", v) +
                        R"(,"id":202,"type":"2","date":"2026-12-01","content":"见\"结节\"\\ 1\n2\t","file_count":"0"})"},
        {reportModify, "{" + head.arg("HT003022", v) +
                           R"(,"record_id":5003,"id":301,"type":"3","date":"2026-09-15","content":"","file_count":"1"})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(records::checkRecordText(c.record), c.expected);

    EXPECT_EQ(records::escapeText(QString(QChar(1)) + "a"), QStringLiteral("\\u0001a"));
    // The value typed by the person is escaped inside a row as well. Unit id 0 is written out, not
    // dropped.
    EXPECT_EQ(records::valueRow(7, "a\"b", 0), QStringLiteral(R"({id:7,type:1,value:"a\"b",unit_id:0})"));

    userInfoDict.clear();  // signed out: "S" is empty
    EXPECT_TRUE(records::uploadHead("HT003012").endsWith(QStringLiteral(R"("S":"")")));
}

TEST_F(UploadTextTest, APictureCountsFrom3000PngBytes)
{
    // The count is the string "0" or "1", decided by the encoded size: 2999 bytes is no picture,
    // 3000 is one. A null image encodes to nothing and counts as none.
    EXPECT_EQ(records::fileCount(pictureOfPngSize(2999)), QStringLiteral("0"));
    EXPECT_EQ(records::fileCount(pictureOfPngSize(3000)), QStringLiteral("1"));
    EXPECT_EQ(records::fileCount(ui::Image()), QStringLiteral("0"));
}

// Adds a scripted api and a navigation stack to the signed-in state. Members are built in order
// and destroyed in reverse, so api must stay above endpoint, which calls it. TearDown runs before
// any member goes, so screens close while the api still exists.
class CheckScreens : public SignedIn {
protected:
    LoopbackApi api;
    std::vector<ScopedEnv> endpoint = api.use();
    std::shared_ptr<ui::NavigationController> nav = showScreen(std::make_shared<ui::ViewController>());

    // Polls until the top screen is a T. The cast is repeated on each poll, so the result is null
    // after a timeout and callers must check it. The pointer is not owning; the navigation stack
    // keeps the screen alive.
    template <typename T>
    T* waitForTop()
    {
        T* top = nullptr;
        waitUntil([&] { return (top = dynamic_cast<T*>(nav->topViewController().get())) != nullptr; });
        return top;
    }

    // The upload's text and whether a picture part came with it.
    std::pair<QString, bool> uploaded(const QString& code)
    {
        // An EXPECT, because the ASSERT macros can't be used in a function that returns a value.
        // If no request came, the empty result below makes the caller's comparisons fail without a
        // null access.
        EXPECT_TRUE(api.waitForRequest(code));
        const auto request = api.last(code);
        if (!request)
            return {};
        const auto* part = request->part(QStringLiteral("attachment_1"));
        // A missing part and a part with no bytes both count as no picture.
        return {request->requestData, part && !part->bytes.isEmpty()};
    }

    // One item for each case the editor handles: a number with a choice of units, a number with no
    // units, and a plus/minus item. The position of a unit in its list differs from its id by one,
    // so mixing up the two shows in the upload.
    static QVariantList labItems()
    {
        return {QVariantMap{{"id", 1011}, {"name", QStringLiteral("白细胞计数")}, {"type", "1"},
                            {"listModel", QVariantList{QVariantMap{{"id", 1}, {"name", "10^9/L"}},
                                                       QVariantMap{{"id", 2}, {"name", QStringLiteral("个/μL")}},
                                                       QVariantMap{{"id", 3}, {"name", "g/L"}}}}},
                QVariantMap{{"id", 1012}, {"name", QStringLiteral("尿比重")}, {"type", "1"}, {"listModel", QVariantList()}},
                QVariantMap{{"id", 1021}, {"name", QStringLiteral("尿蛋白")}, {"type", "2"}}};
    }
};

TEST_F(CheckScreens, LabSheetAddChecksValuesThenSendsRowsWithChosenUnits)
{
    // Scripted before the push, because the editor asks for its items as it opens.
    api.script(QStringLiteral("HT003011"), LoopbackApi::Reply::json({{"R", 200}, {"list", labItems()}}));
    auto editor = std::make_shared<MedicalCheckAddYornViewController>();
    editor->setNextSource({{"id", 101}, {"name", QStringLiteral("血常规")}, {"type", 1}});
    nav->pushViewController(editor, false);
    // On a timeout the map is empty and the id reads as 0, so the next expectation fails cleanly.
    const QVariantMap asked = api.waitForRequest(QStringLiteral("HT003011")) ? api.last()->envelope : QVariantMap();
    EXPECT_EQ(asked.value("id").toLongLong(), 101);
    // Two fixed rows come before the three items, so item n sits in row n + 2.
    ASSERT_TRUE(waitUntil([&] { return editor->TableList->numberOfRowsInSection(0) == 5; }));
    EXPECT_EQ(editor->statusArray, (QStringList{"2", "2", "2"}));

    auto* wbc = findAll<ui::TextField>(editor->TableList->cellForRowAtIndexPath({0, 2})).front();
    struct Entry {
        QString typed;
        bool refused;
    };
    // A minus sign is accepted, but a plus sign, an exponent and a dot without digits on both
    // sides are not. An empty field passes, since an item may be left out.
    for (const Entry& e : {Entry{"12", false}, Entry{"-3", false}, Entry{"0.25", false}, Entry{".5", true},
                           Entry{"1.", true}, Entry{"1e3", true}, Entry{"+4", true}, Entry{"", false}}) {
        // Emptied for each entry, or one refusal would make all later entries look refused.
        ui::Recorder::instance().alerts.clear();
        wbc->becomeFirstResponder();
        wbc->setText(e.typed);
        // The outcome is checked after the field gives up focus, when editing ends. A refused
        // entry raises the alert and leaves the field blank.
        wbc->resignFirstResponder();
        EXPECT_EQ(!ui::Recorder::instance().alerts.empty(), e.refused) << e.typed.toStdString();
        if (e.refused) {
            expectCheckAlert(QStringLiteral("请输入正确数值"));
            EXPECT_EQ(wbc->text(), QString());
        }
    }

    // The unit list of the first item, its third unit chosen.
    auto* unitButton = findAll<ui::Button>(editor->TableList->cellForRowAtIndexPath({0, 2})).back();
    tap(unitButton);
    EXPECT_FALSE(editor->subTableView->isHidden());
    EXPECT_EQ(editor->subTableView->frame(), ui::Rect(240, 165, 70, 160));
    // Row 2 is the third unit, "g/L" with id 3, and the upload below must carry unit_id:3 and not
    // the row number.
    tapRow(editor->subTableView, {0, 2});
    EXPECT_TRUE(editor->subTableView->isHidden());
    EXPECT_TRUE(shownTexts(editor->TableList->cellForRowAtIndexPath({0, 2})).contains(QStringLiteral("g/L")));
    grab(window(), QStringLiteral("records_lab_editor"));

    wbc->setText(QStringLiteral("5.6"));
    auto* sg = findAll<ui::TextField>(editor->TableList->cellForRowAtIndexPath({0, 3})).front();
    // The trailing zero has to survive, so the value must travel as text and not pass through a
    // number.
    sg->setText(QStringLiteral("1.020"));
    // Choosing (+) turns the item's starting status "2" into the value 1 in the upload.
    tap(buttonTitled(editor->TableList->cellForRowAtIndexPath({0, 4}), QStringLiteral("(+)")));

    api.script(QStringLiteral("HT003012"), LoopbackApi::Reply::json({{"R", 200}, {"M", QStringLiteral("添加成功")}}));
    tap(editor->saveButton);
    const auto [text, withPicture] = uploaded(QStringLiteral("HT003012"));
    // Only the tail is compared, because the date before it is the day of the run. The item
    // without units sends unit_id:0.
    EXPECT_TRUE(text.endsWith(QStringLiteral(
        R"("file_count":"0","list":[{id:1011,type:1,value:"5.6",unit_id:3},{id:1012,type:1,value:"1.020",unit_id:0},{id:1021,type:2,value:1}]})")))
        << text.toStdString();
    EXPECT_FALSE(withPicture);
    ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), QStringLiteral("添加成功"));
}

TEST_F(CheckScreens, ReportEditorNeedsTextOrPictureAndStaysWhenTheServerRefuses)
{
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);  // the chooser's place
    auto editor = std::make_shared<MedicalCheckAddOtherViewController>();
    // This editor is given type 2, a report, which carries a content text where a lab sheet has a
    // list of rows.
    editor->setNextSource({{"id", 202}, {"name", QStringLiteral("腹部B超")}, {"type", 2}});
    nav->pushViewController(editor, false);
    ASSERT_TRUE(waitUntil([&] { return editor->isViewLoaded(); }));

    tap(editor->saveButton);
    expectCheckAlert(QStringLiteral("图片和诊断结果至少填写一项"));

    // A picture alone is enough; no camera here, the library gives one.
    ui::Recorder::instance().alerts.clear();
    tap(editor->addPicBtn);
    settle(Awaiting::ScreensOnly);  // the sheet has slid up
    tap(buttonTitled(findAll<QevActionSheet>(window()).back(), QStringLiteral("拍照")));
    expectCheckAlert(QStringLiteral("设备无摄像头或者摄像头不可用"));
    // The picker returns this picture on its next use, so it must be set before the library is
    // chosen.
    media::ImagePicker::setNextPick(photo());
    // Lets the first sheet finish leaving, so that the search for the last sheet below finds the
    // new one.
    settle(Awaiting::ScreensOnly);
    tap(editor->addPicBtn);
    settle(Awaiting::ScreensOnly);
    tap(buttonTitled(findAll<QevActionSheet>(window()).back(), QStringLiteral("来自照片")));
    ASSERT_TRUE(waitUntil([&] { return records::countsAsPicture(editor->postImage); }));

    // The closing newline ends the input and is not kept in the text, as the next line checks.
    editor->detailTextview->typeText(QStringLiteral("肝内\"小\"囊肿\n"));
    EXPECT_EQ(editor->detailTextview->text(), QStringLiteral("肝内\"小\"囊肿"));
    settle(Awaiting::ScreensOnly);  // the keyboard has gone down and the form back
    grab(window(), QStringLiteral("records_report_editor"));

    // A refusal brings its message in "I", while a success brings it in "M"; the alert has to show
    // the right one.
    api.script(QStringLiteral("HT003012"), LoopbackApi::Reply::json({{"R", 500}, {"I", QStringLiteral("保存失败")}}));
    tap(editor->saveButton);
    auto [text, withPicture] = uploaded(QStringLiteral("HT003012"));
    EXPECT_TRUE(withPicture);
    EXPECT_TRUE(text.contains(QStringLiteral(R"("content":"肝内\"小\"囊肿","file_count":"1")")));
    ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), QStringLiteral("保存失败"));
    tapAlertButton(0);
    EXPECT_EQ(nav->topViewController(), editor);  // the input stays for another try
    // The button must be usable again after the refusal, as the second save below taps it.
    EXPECT_TRUE(editor->saveButton->isEnabled());

    api.script(QStringLiteral("HT003012"), LoopbackApi::Reply::json({{"R", 200}, {"M", QStringLiteral("添加成功")}}));
    tap(editor->saveButton);
    ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
    tapAlertButton(0);
    EXPECT_TRUE(waitUntil([&] { return nav->topViewController() != editor; }));
}

TEST_F(CheckScreens, ModifyingALabSheetKeepsStoredUnitAndPicture)
{
    // The record names its unit by text and not by id, and its second item is marked as not shown.
    // The picture address points back at the loopback api, which serves the PNG scripted below.
    api.script(QStringLiteral("HT003014"),
               LoopbackApi::Reply::json({{"R", 200}, {"id", 101}, {"check_time", "2026-11-20"},
                                         {"picture_list", QVariantList{api.url().replace("/api/exec/1.htm", "/p.png")}},
                                         {"list", QVariantList{QVariantMap{{"name", "a"}, {"type", 1}, {"value", "7"}, {"unit", QStringLiteral("个/μL")}, {"is_show", 1}},
                                                               QVariantMap{{"name", "b"}, {"type", 1}, {"value", ""}, {"unit", ""}, {"is_show", 0}},
                                                               QVariantMap{{"name", "c"}, {"type", 2}, {"value", "1"}, {"unit", ""}, {"is_show", 1}}}}}));
    const ui::Image picture = photo();
    api.script(QStringLiteral(""), LoopbackApi::Reply::raw(picture.pngData(), 200, "image/png"));
    api.script(QStringLiteral("HT003011"), LoopbackApi::Reply::json({{"R", 200}, {"list", labItems()}}));

    nav->pushViewController(std::make_shared<ui::ViewController>(), false);  // the list's place
    auto detail = std::make_shared<MedicalCheckUserListViewController>();
    detail->setTitle(QStringLiteral("血常规"));
    detail->setId(5001);
    nav->pushViewController(detail, false);
    auto* change = detail->navigationItem().rightBarButtonItem()->customView();
    // The change button is enabled only some time after the push, once the record has arrived, so
    // the test waits for it before tapping.
    ASSERT_TRUE(waitUntil([&] { return static_cast<ui::Button*>(change)->isEnabled(); }));
    EXPECT_EQ(detail->listArray.size(), 2);  // only the shown items
    grab(window(), QStringLiteral("records_lab_detail"));

    tap(detail->navigationItem().rightBarButtonItem());
    auto* editor = waitForTop<MedicalCheckAddYornViewController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), QStringLiteral("修改血常规"));
    ASSERT_TRUE(waitUntil([&] { return editor->TableList->numberOfRowsInSection(0) == 5; }));
    // The stored "个/μL" is at position 1 in the first item's unit list, so position "1" is kept
    // under item "0". The upload below turns that position into unit_id:2.
    EXPECT_EQ(editor->addRowDic.value("0"), QStringLiteral("1"));  // the stored unit, found by name
    EXPECT_EQ(editor->statusArray.value(2), QStringLiteral("1"));

    api.script(QStringLiteral("HT003022"), LoopbackApi::Reply::json({{"R", 200}, {"M", QStringLiteral("修改成功")}}));
    tap(editor->saveButton);
    const auto [text, withPicture] = uploaded(QStringLiteral("HT003022"));
    // The date is the stored one and not today's, and the record id 5001 stays distinct from the
    // check's id 101.
    EXPECT_TRUE(text.contains(QStringLiteral(R"("record_id":5001,"id":101,"type":"1","date":"2026-11-20","file_count":"1")")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(R"({id:1011,type:1,value:"7",unit_id:2})"))) << text.toStdString();
    EXPECT_TRUE(withPicture);
    ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
    tapAlertButton(0);
    EXPECT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 2; }));  // past the detail
}

TEST_F(CheckScreens, ChooserGroupsSearchesAndOpensTheKindsEditor)
{
    api.script(QStringLiteral("HT003010"),
               LoopbackApi::Reply::json({{"R", 200},
                                         {"check_list", QVariantList{QVariantMap{{"id", 101}, {"name", QStringLiteral("血常规")}, {"type", 1}}}},
                                         {"video_report", QVariantList{QVariantMap{{"id", 202}, {"name", QStringLiteral("腹部B超")}, {"type", 2}},
                                                                       QVariantMap{{"id", 205}, {"name", "CT-a"}, {"type", 9}}}},
                                         {"other", QVariantList()}}));
    api.script(QStringLiteral("HT003011"), LoopbackApi::Reply::json({{"R", 200}, {"list", QVariantList()}}));
    auto chooser = std::make_shared<MedicalCheckListViewController>();
    nav->pushViewController(chooser, false);
    ASSERT_TRUE(waitUntil([&] { return chooser->allArray.size() == 3; }));
    // The empty "other" group still has its section.
    EXPECT_EQ(chooser->TableList->numberOfSections(), 3);
    grab(window(), QStringLiteral("records_check_chooser"));

    chooser->textDidChange(chooser->searchBar, QStringLiteral("ct"));
    EXPECT_EQ(chooser->TableList->numberOfRowsInSection(0), 0);  // case-sensitive
    // A search puts its hits into section 0, so the CT entry from the second group is found there
    // at row 0.
    chooser->textDidChange(chooser->searchBar, QStringLiteral("CT"));
    ASSERT_EQ(chooser->TableList->numberOfRowsInSection(0), 1);
    // The entry has type 9 but stands in the group of type 2 reports, so choosing the editor by
    // group would open the wrong one.
    tapRow(chooser->TableList, {0, 0});
    EXPECT_NE(waitForTop<MedicalCheckAddComplexViewController>(), nullptr);  // its own kind, not its group
    nav->popViewControllerAnimated(false);

    // Clearing the search brings the groups back, and the first row is the lab sheet again.
    chooser->textDidChange(chooser->searchBar, QString());
    tapRow(chooser->TableList, {0, 0});
    auto* lab = waitForTop<MedicalCheckAddYornViewController>();
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->title(), QStringLiteral("添加血常规"));
    EXPECT_EQ(lab->nextSource.value("id").toInt(), 101);
}

}  // namespace
