// "My doctor" on the sample server: pairing by application (accepted after the review time)
// or by code, cancelling, the chat with its paging from the end and its picture upload, and
// the treatment records. Each patient sees only his own, and all of it survives a restart.
#include "ServerHarness.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>

#include <algorithm>

namespace lanyi::server::test {
namespace {

// The text that comes back in "M" after an application. It is the same whether the doctor is still
// to decide or accepts without delay.
const QString Reply = QStringLiteral("申请已提交，请等待医生审核。");
// Expected both when applying with an unknown code and when looking one up.
const QString BadCode = QStringLiteral("邀请码无效，请核对后重新输入");

class MyDoctorTest : public ServerTest {
protected:
    // The base class has to be set up first, because the login needs a server that answers. The
    // tests of this class then start with the sample patient signed in.
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_EQ(R(login()), 200);
    }
    // Applications stay under review unless a test sets a review time.
    void adjust(ServerOptions& options) override { options.reviewSeconds = reviewSeconds; }
    // The review time has to be set before the start, since adjust() copies it into the server's
    // options at that point. The login afterwards gives the test a fresh session with the new
    // server.
    void restartWithReview(qint64 seconds)
    {
        reviewSeconds = seconds;
        startServer(VersionMode::Current);
        ASSERT_EQ(R(login()), 200);
    }

    // The tiles as "<id>:<status>", in the order of the reply.
    QStringList tiles()
    {
        // The page size is large enough to get all entries at once, so that the order and number
        // of the tiles can be compared as a whole.
        const QJsonObject reply = call({{"TX", "HT001006"}, {"page_no", 1}, {"page_size", 10000}});
        EXPECT_EQ(R(reply), 200) << I(reply).toStdString();
        QStringList out;
        for (const QJsonValue& v : reply.value("list").toArray()) {
            const QJsonObject e = v.toObject();
            // Guards the JSON types, which the formatting below would hide: the status is a text,
            // while type and id are numbers.
            EXPECT_TRUE(e.value("status").isString() && e.value("type").isDouble() && e.value("id").isDouble());
            out << QStringLiteral("%1:%2").arg(e.value("id").toInteger()).arg(e.value("status").toString());
        }
        return out;
    }
    // Returns an empty object when there is no such entry. Its values then read as 0 or as an
    // empty text, so a check for 0 does not by itself prove that the tile is there.
    QJsonObject tile(qint64 id)
    {
        for (const QJsonValue& v : call({{"TX", "HT001006"}, {"page_no", 1}, {"page_size", 10000}}).value("list").toArray())
            if (v.toObject().value("id").toInteger() == id)
                return v.toObject();
        return {};
    }
    // Shares its code with lookup(). The "reason" field makes the difference: with it the request
    // is an application, without it a question about whom the code belongs to.
    QJsonObject apply(const QString& code, const QString& reason)
    {
        return call({{"TX", "HT001001"}, {"invitation_code", code}, {"reason", reason}});
    }
    QJsonObject lookup(const QString& code) { return call({{"TX", "HT001001"}, {"invitation_code", code}}); }
    // The app sends the lookup reply's "type" back as it came.
    QJsonObject confirm(const QJsonObject& found)
    {
        return call({{"TX", "HT001002"}, {"type", found.value("type")}, {"id", found.value("id").toInteger()}});
    }
    // The type is passed as a JSON value because the tests send it both as a number, 1 for a
    // doctor and 2 for a team, and as the text "3", which drops a refused entry.
    QJsonObject cancel(qint64 id, const QJsonValue& type) { return call({{"TX", "HT001007"}, {"id", id}, {"type", type}}); }

    // Chat of a doctor (kind 1) or a team (kind 2), as the chat screen asks for it.
    QJsonObject history(int kind, qint64 id, int pageNo = 1, int pageSize = 20)
    {
        // Doctor and team chats have separate codes and name their id differently, "id" and
        // "team_id". The fixed "type" 2 has nothing to do with the kind.
        return call({{"TX", kind == 1 ? "HT001005" : "HT001008"},
                     {"type", 2},
                     {kind == 1 ? "id" : "team_id", id},
                     {"page_no", pageNo},
                     {"page_size", pageSize}});
    }
    // Page 1 holds the newest messages with the latest at its end, so this is the last message of
    // the whole chat. Fetching it counts as reading the chat.
    QJsonObject lastItem(int kind, qint64 id) { return history(kind, id).value("list").toArray().last().toObject(); }
    // Here the kind does travel as "type", written as text, and doctor and team alike are
    // addressed by "id".
    QJsonObject sendText(int kind, qint64 id, const QString& text)
    {
        return call({{"TX", "HT001004"}, {"type", QString::number(kind)}, {"id", id}, {"msg_type", "1"}, {"content", text}, {"file_count", 0}});
    }
    // The chat's hand-built upload text with one picture, sent without the key as the app does.
    QJsonObject sendPicture(int kind, qint64 id, const QByteArray& picture)
    {
        // Written out as text, not built from an object, to keep the app's mix of types: the id
        // and file_count as numbers, the type and msg_type as texts. The session is part of the
        // text, so the test must be signed in.
        const QString text = QStringLiteral(R"({"TX":"HT001004","T":"3","V":"100","S":"%1","id":%2,"type":"%3","msg_type":"2","content":"","file_count":1})")
                                 .arg(session)
                                 .arg(id)
                                 .arg(kind);
        httplib::MultipartFormDataItems items{{"requestData", toStd(text), "", ""},
                                              {"attachment_1", picture.toStdString(), "tavik.jpg", "image/jpg"}};
        auto c = client();
        return parse(c.Post("/api/exec/1.htm", httplib::Headers{}, items, "AaB03x"));
    }
    // Fetches a file of the server by its absolute address. Any failure gives an empty string, so
    // callers check for content or compare it with what they sent.
    std::string fetch(const QString& url)
    {
        const QString prefix = QStringLiteral("http://127.0.0.1:%1").arg(port);
        EXPECT_TRUE(url.startsWith(prefix + "/")) << url.toStdString();
        auto c = client();
        const auto res = c.Get(toStd(url.mid(prefix.size())));
        return res && res->status == 200 ? res->body : std::string();
    }

    qint64 reviewSeconds = ReviewNever;
};

TEST_F(MyDoctorTest, TheSampleStartsWithTwoPairingsAndARefusal)
{
    // The status after the colon is 0 for an application under review, 1 for a pairing and 2 for a
    // refusal. The other tests build on these three entries and their order.
    EXPECT_EQ(tiles(), (QStringList{"1102:1", "9001:1", "1103:2"}));
    const QJsonObject li = tile(1102);
    EXPECT_EQ(li.value("name").toString(), QStringLiteral("李秀英"));
    EXPECT_EQ(li.value("type").toInt(), 1);
    // A 1 stands for something unread, the dot on the tile; opening the chat turns it to 0.
    EXPECT_EQ(li.value("is_read").toInt(), 1);
    EXPECT_EQ(tile(9001).value("type").toInt(), 2);
    EXPECT_EQ(tile(9001).value("name").toString(), QStringLiteral("糖尿病管理团队"));
    EXPECT_EQ(R(call({{"TX", "HT001006"}, {"page_no", 1}, {"page_size", 10000}}, QString())), 403);
}

TEST_F(MyDoctorTest, InvitationListAndItsSearch)
{
    const QJsonArray all = call({{"TX", "HT001009"}, {"page_no", 1}, {"page_size", 10000}}).value("list").toArray();
    ASSERT_GE(all.size(), 6);
    // Compares the whole object, so an extra field in an entry would fail as well as a wrong
    // value.
    EXPECT_EQ(all.first().toObject(), (QJsonObject{{"name", QStringLiteral("王建国")}, {"department", QStringLiteral("内科")}, {"barcode", "LYDOC-1101-8F3K"}}));
    // The key is looked for inside both the name and the department, after blanks around it are
    // removed. 周雅琴 is found by 肾内 as well as by 内科, so a part of the department's name is enough.
    // No match gives an empty list.
    const struct {
        QString key;
        QStringList names;
    } cases[] = {
        {QStringLiteral("王建"), {QStringLiteral("王建国")}},
        {QStringLiteral("内科"), {QStringLiteral("王建国"), QStringLiteral("李秀英"), QStringLiteral("陈志强"), QStringLiteral("赵敏"),
                                   QStringLiteral("孙建华"), QStringLiteral("周雅琴")}},
        {QStringLiteral(" 肾内 "), {QStringLiteral("周雅琴")}},
        {QStringLiteral("骨科"), {}},
    };
    for (const auto& c : cases) {
        QStringList names;
        for (const QJsonValue& v : call({{"TX", "HT001009"}, {"key", c.key}, {"page_no", 1}, {"page_size", 10000}}).value("list").toArray())
            names << v.toObject().value("name").toString();
        EXPECT_EQ(names, c.names) << c.key.toStdString();
    }
}

TEST_F(MyDoctorTest, ApplyingPutsAnEntryUnderReviewOnce)
{
    const QJsonObject applied = apply("LYDOC-1101-8F3K", QStringLiteral("   "));  // only spaces is a reason
    EXPECT_EQ(R(applied), 200) << I(applied).toStdString();
    EXPECT_EQ(applied.value("M").toString(), Reply);
    // The same code in lower case and with a blank at the end is taken as the same doctor. The
    // second application is accepted but adds no second tile.
    EXPECT_EQ(R(apply("lydoc-1101-8f3k ", QStringLiteral("高血压五年，想请王主任长期随访"))), 200);
    EXPECT_EQ(tiles(), (QStringList{"1102:1", "9001:1", "1103:2", "1101:0"}));

    // A refused doctor may be asked again; a paired one is not asked twice.
    EXPECT_EQ(R(apply("LYDOC-1103-7H4N", QStringLiteral("再次申请"))), 200);
    EXPECT_EQ(tile(1103).value("status").toString(), "0");
    const QJsonObject twice = apply("LYDOC-1102-5M2P", QStringLiteral("想继续随访"));
    EXPECT_NE(R(twice), 200);
    // The message has to name the doctor, so that the patient learns why the application was
    // turned down.
    EXPECT_TRUE(I(twice).contains(QStringLiteral("已与李秀英结对"))) << I(twice).toStdString();

    // A reason that is sent but empty is refused; it must not turn the application into a lookup.
    EXPECT_NE(R(apply("LYDOC-1104-3C9R", QString())), 200);
    const QJsonObject unknown = apply("LYDOC-0000-XXXX", QStringLiteral("理由"));
    EXPECT_NE(R(unknown), 200);
    EXPECT_EQ(I(unknown), BadCode);
    // Three entries from the sample and the one for 1101: the refused requests have left no trace.
    EXPECT_EQ(tiles().size(), 4);
}

TEST_F(MyDoctorTest, ACodeLooksUpItsTargetAndTheConfirmationPairsAtOnce)
{
    const QJsonObject found = lookup("LYTEAM-9002-2Q7D");
    // A lookup tells who stands behind the code. Its reply supplies the type and id that the
    // confirmation sends back, so it must have succeeded before the test goes on.
    ASSERT_EQ(R(found), 200) << I(found).toStdString();
    EXPECT_EQ(found.value("name").toString(), QStringLiteral("高血压管理团队"));
    EXPECT_EQ(found.value("type").toInt(), 2);
    EXPECT_EQ(found.value("id").toInteger(), 9002);
    ASSERT_EQ(R(confirm(found)), 200);
    EXPECT_EQ(tiles().last(), "9002:1");

    // Confirming again keeps one entry; a doctor under review is paired by the code.
    ASSERT_EQ(R(confirm(lookup("LYTEAM-9002-2Q7D"))), 200);
    // Puts 1101 under review first, so that the confirmation below meets an entry that is already
    // there.
    ASSERT_EQ(R(apply("LYDOC-1101-8F3K", QStringLiteral("理由"))), 200);
    const QJsonObject wang = lookup("LYDOC-1101-8F3K");
    EXPECT_EQ(wang.value("name").toString(), QStringLiteral("王建国"));
    ASSERT_EQ(R(call({{"TX", "HT001002"}, {"type", "1"}, {"id", 1101}})), 200);  // "type" as a text, too
    // Entry 1101 went from 0 to 1 in its place, and 9002 is listed once although it was confirmed
    // twice.
    EXPECT_EQ(tiles(), (QStringList{"1102:1", "9001:1", "1103:2", "9002:1", "1101:1"}));

    const QJsonObject bad = lookup("NOPE");
    EXPECT_NE(R(bad), 200);
    EXPECT_EQ(I(bad), BadCode);
    // Only a target whose code the patient typed can be confirmed; an unknown one never.
    EXPECT_NE(R(call({{"TX", "HT001002"}, {"type", 1}, {"id", 1104}})), 200);
    // An id that belongs to nobody is refused with a message too, and neither refusal adds a tile
    // to the five.
    const QJsonObject nobody = call({{"TX", "HT001002"}, {"type", 1}, {"id", 4242}});
    EXPECT_NE(R(nobody), 200);
    EXPECT_FALSE(I(nobody).isEmpty());
    EXPECT_EQ(tiles().size(), 5);
}

// The sample doctors accept an application once the review time has passed since it was
// made. The time of the application is kept in the state, and so is the acceptance.
TEST_F(MyDoctorTest, TheSampleDoctorsAcceptAnApplicationAfterTheReviewTime)
{
    ASSERT_EQ(R(apply("LYDOC-1101-8F3K", QStringLiteral("高血压五年，想请王主任长期随访"))), 200);
    EXPECT_EQ(tile(1101).value("status").toString(), "0");
    // The entry exists but its chat is closed until the doctor agrees, and the message says so.
    EXPECT_EQ(I(history(1, 1101)), QStringLiteral("结对申请正在审核，医生同意后才能交流"));

    restartWithReview(3600);
    EXPECT_EQ(tile(1101).value("status").toString(), "0") << "the hour counts from the application, not from the restart";

    // With no review time the application made before both restarts is due. This works because its
    // time was kept with the state.
    restartWithReview(0);
    EXPECT_EQ(tiles(), (QStringList{"1102:1", "9001:1", "1103:2", "1101:1"}));
    EXPECT_EQ(R(history(1, 1101)), 200);
    EXPECT_EQ(R(sendText(1, 1101, QStringLiteral("王主任您好"))), 200);

    // No review time: accepted at the next look, a refused doctor asked again too.
    const QJsonObject again = apply("LYDOC-1103-7H4N", QStringLiteral("再次申请"));
    // Even where the acceptance is immediate, the reply to the application still speaks of a
    // review; the new status shows when the tiles are asked for.
    EXPECT_EQ(again.value("M").toString(), Reply);
    EXPECT_EQ(tile(1103).value("status").toString(), "1");

    // Under ReviewNever an open application would stay at 0. Both entries remain at 1, so the
    // acceptance was stored and is not worked out again from the time.
    restartWithReview(ReviewNever);
    EXPECT_EQ(tiles(), (QStringList{"1102:1", "9001:1", "1103:1", "1101:1"})) << "an acceptance stays";
}

// The my-doctor sample may not give a doctor of the hospital another name or department.
TEST(MyDoctorData, ADoctorOfTheHospitalKeepsHisNameAndDepartment)
{
    const QDir data(SampleServer::defaultDataDir());
    // Each case replaces one value by another that is plausible in itself. The second pattern
    // spans two lines with their indentation, so it depends on the layout of mydoctor.json.
    const struct {
        const char* what;
        QString from, to;
    } cases[] = {
        {"name", QStringLiteral(R"("name": "李秀英")"), QStringLiteral(R"("name": "李慧敏")")},
        {"department", QStringLiteral(R"("name": "陈志强",
      "department": "内科")"),
         QStringLiteral(R"("name": "陈志强",
      "department": "内分泌科")")},
    };
    for (const auto& c : cases) {
        // Each case works on its own copy of the data in a temporary folder, which is deleted with
        // the object, so the sample itself is left as it is.
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("www")));
        for (const QString& name : data.entryList({QStringLiteral("*.json")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(data.filePath(name), QDir(dir.path()).filePath(name)));
        QFile file(QDir(dir.path()).filePath(QStringLiteral("mydoctor.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        // The pattern must occur exactly once. With none the data would stay valid and the test
        // would blame load(); with several more would change than the case says.
        ASSERT_EQ(text.count(c.from), 1) << c.what;
        // A copy made by QFile::copy has the permissions of its source and may therefore be
        // read-only. Removing it and creating a new file lets the test write in that case too.
        ASSERT_TRUE(file.remove());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.replace(c.from, c.to).toUtf8());
        file.close();

        ServerOptions options;
        options.dataDir = dir.path();
        SampleServer server(options);
        QString error;
        // The data must already be rejected while loading, before the server is started. The error
        // has to name doctors.json, which shows that the mismatch was the cause and not some other
        // trouble with the copy.
        EXPECT_FALSE(server.load(&error)) << c.what;
        EXPECT_TRUE(error.contains(QStringLiteral("doctors.json"))) << error.toStdString();
    }
}

// The chat and the doctor's page fill a square head from a portrait: the middle square shows
// the disc whole, framed by the plain ground, and nothing of the name band below it.
TEST(MyDoctorData, APortraitFillsASquareHeadWithItsWholeDisc)
{
    const QDir www(SampleServer::defaultDataDir() + QStringLiteral("/www"));
    QStringList portraits;
    for (const QString& name : QDir(www.filePath(QStringLiteral("doctors"))).entryList({QStringLiteral("*.png")}))
        portraits << www.filePath(QStringLiteral("doctors/") + name);
    for (const QString& name : QDir(www.filePath(QStringLiteral("mydoctor"))).entryList({QStringLiteral("staff_*.png")}))
        portraits << www.filePath(QStringLiteral("mydoctor/") + name);
    // Without this a wrong folder or file pattern would leave the list empty and the test would
    // pass without looking at one picture.
    ASSERT_GT(portraits.size(), 20);
    for (const QString& path : portraits) {
        SCOPED_TRACE(path.toStdString());
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        // The square is as wide as the image, so the image has to be taller than that; otherwise
        // top below would be zero or negative.
        ASSERT_GT(image.height(), image.width());
        // The corner pixel gives the colour of the plain ground that the other pixels are compared
        // with.
        const QRgb ground = image.pixel(0, 0);
        // The middle square of a picture 120 wide and 160 high starts at row (160 - 120) / 2 = 20
        // and ends at row 139.
        const int top = (image.height() - image.width()) / 2, bottom = top + image.width() - 1;
        // Follows the first and last row of the square over their full width. A disc that is cut
        // off or a name band that reaches in would show as another colour.
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(image.pixel(x, top), ground) << "top edge, x " << x;
            ASSERT_EQ(image.pixel(x, bottom), ground) << "bottom edge, x " << x;
        }
        // A point on the middle line, a third of the width above the centre: column 60, row 40 in
        // a picture of 120 by 160. It must lie on the disc, or plain ground alone would satisfy
        // the checks above.
        EXPECT_NE(image.pixel(image.width() / 2, image.height() / 2 - image.width() / 3), ground) << "the disc";
    }
}

TEST_F(MyDoctorTest, CancellingByTheTypeRule)
{
    const QJsonObject notRefused = cancel(1102, "3");
    EXPECT_NE(R(notRefused), 200) << "type \"3\" drops only a refused entry";
    EXPECT_FALSE(I(notRefused).isEmpty());
    EXPECT_EQ(R(cancel(1103, "3")), 200);
    // The type has to fit the entry: 1 asks for a doctor, and the team 9001 goes with type 2 in
    // the next step.
    EXPECT_NE(R(cancel(9001, 1)), 200) << "9001 is a team";
    EXPECT_EQ(R(cancel(9001, 2)), 200);
    EXPECT_EQ(tiles(), QStringList{"1102:1"});

    // Once the pairing is cancelled, its chat can no longer be opened, although it could be read
    // before.
    const QJsonObject gone = history(2, 9001);
    EXPECT_NE(R(gone), 200);
    EXPECT_FALSE(I(gone).isEmpty());
}

TEST_F(MyDoctorTest, HistoryPagesFromTheEndWithAbsoluteAddresses)
{
    const QJsonObject all = history(1, 1102, 1, 10000);
    ASSERT_EQ(R(all), 200) << I(all).toStdString();
    const QJsonArray items = all.value("list").toArray();
    // The paging checks need more than one page of 20.
    ASSERT_GT(items.size(), 20);
    EXPECT_EQ(all.value("page_count").toInt(), 1);

    const qsizetype n = items.size();
    const QJsonObject first = history(1, 1102);
    // Rounds up to full pages: 23 messages would give (23 + 19) / 20 = 2 pages.
    EXPECT_EQ(first.value("page_count").toInt(), (n + 19) / 20);
    // Page 1 is the last 20 messages, still with the oldest first. Of 23 messages it would hold
    // those from index 3 on.
    EXPECT_EQ(first.value("list").toArray(), QJsonArray::fromVariantList(items.toVariantList().mid(n - 20)));
    // Page 2 is what comes before them. The comparison with the whole rest holds as long as the
    // sample chat has no more than 40 messages.
    EXPECT_EQ(history(1, 1102, 2).value("list").toArray(), QJsonArray::fromVariantList(items.toVariantList().mid(0, n - 20)));
    // A page beyond the last is empty, not a repetition of the last one.
    EXPECT_TRUE(history(1, 1102, 9).value("list").toArray().isEmpty());

    QSet<QString> kinds;
    for (const QJsonValue& v : items) {
        const QJsonObject item = v.toObject();
        for (const char* key : {"msg_type", "is_me", "sender_name", "sender_photo", "content", "voice_time", "date"})
            EXPECT_TRUE(item.contains(key)) << key;
        const QString kind = item.value("msg_type").toString();
        kinds << kind;
        if (item.value("is_me").toBool()) {
            EXPECT_EQ(item.value("sender_name").toString(), QStringLiteral("张晓明"));
        } else {
            EXPECT_EQ(item.value("sender_name").toString(), QStringLiteral("李秀英"));
            EXPECT_FALSE(fetch(item.value("sender_photo").toString()).empty());
        }
        // For a text message the content is the text itself; for the other kinds it is the address
        // of a file, which must really be served.
        if (kind != "1") {
            EXPECT_FALSE(fetch(item.value("content").toString()).empty()) << item.value("content").toString().toStdString();
        }
        if (kind == "3") {
            EXPECT_EQ(item.value("voice_time").toString(), "5");
        }
    }
    // Makes sure that the sample has messages of all three kinds, so that the branches above have
    // been run.
    EXPECT_EQ(kinds, (QSet<QString>{"1", "2", "3"}));

    // Reading the chat clears the tile's dot.
    EXPECT_EQ(tile(1102).value("is_read").toInt(), 0);

    const QJsonObject team = history(2, 9001);
    ASSERT_EQ(R(team), 200);
    EXPECT_EQ(team.value("page_count").toInt(), 2);
    EXPECT_EQ(team.value("list").toArray().size(), 20);
    EXPECT_TRUE(team.value("list").toArray().last().toObject().value("is_me").toBool());
}

TEST_F(MyDoctorTest, TextAndPictureMessagesJoinTheChat)
{
    ASSERT_EQ(R(sendText(1, 1102, QStringLiteral("李医生，今天空腹6.3"))), 200);
    QJsonObject last = lastItem(1, 1102);
    EXPECT_EQ(last.value("content").toString(), QStringLiteral("李医生，今天空腹6.3"));
    EXPECT_EQ(last.value("msg_type").toString(), "1");
    EXPECT_TRUE(last.value("is_me").toBool());

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append(QByteArray(2000, '\x05'));
    // The picture goes to the team, so the upload is tried on the other kind of chat than the text
    // before it.
    const QJsonObject sent = sendPicture(2, 9001, png);
    ASSERT_EQ(R(sent), 200) << I(sent).toStdString();
    last = lastItem(2, 9001);
    EXPECT_EQ(last.value("msg_type").toString(), "2");
    // What is served back must be the uploaded picture byte for byte, fetched from the address
    // that the chat gives as its content.
    EXPECT_EQ(fetch(last.value("content").toString()), png.toStdString());
    ASSERT_EQ(R(sendText(2, 9001, QStringLiteral("照片发您了"))), 200);  // a team's messages go by "id"
    EXPECT_EQ(lastItem(2, 9001).value("content").toString(), QStringLiteral("照片发您了"));

    // The requests are sent while the table is being built, one after the other, and the loop
    // afterwards just looks at the replies.
    const struct {
        const char* what;
        QJsonObject reply;
    } refused[] = {
        {"blank text", sendText(1, 1102, QStringLiteral("   "))},
        {"over 500", sendText(1, 1102, QString(501, QChar(u'字')))},
        {"refused pairing", sendText(1, 1103, QStringLiteral("你好"))},
        {"no pairing", sendText(1, 1101, QStringLiteral("你好"))},
        {"not a picture", sendPicture(1, 1102, QByteArray("GIF89a-not-allowed"))},
    };
    for (const auto& r : refused) {
        EXPECT_NE(R(r.reply), 200) << r.what;
        EXPECT_FALSE(I(r.reply).isEmpty()) << r.what;
    }
    // Exactly 500 characters are still accepted, one less than in the refused case.
    EXPECT_EQ(R(sendText(1, 1102, QString(500, QChar(u'字')))), 200);
}

TEST_F(MyDoctorTest, RecordsOfEveryTypeAndTheirTexts)
{
    // Asks the server anew at each call, because the read marks are compared before and after the
    // texts are opened.
    const auto records = [this] {
        return call({{"TX", "HT001010"}, {"page_no", 1}, {"page_size", 10000}}).value("arr").toArray();
    };
    const QJsonArray arr = records();
    QList<int> types;
    // Greater as text than any date that begins with a year up to 9998, so the first record passes
    // the comparison.
    QString previous = "9999";
    for (const QJsonValue& v : arr) {
        const QJsonObject r = v.toObject();
        for (const char* key : {"title", "create_time", "name", "is_read", "type", "content_id", "news_id", "accept_id", "check_name"})
            EXPECT_TRUE(r.contains(key)) << key;
        // The list leaves the text out; it has to be fetched with HT001011, and that request is
        // also what marks the record as read.
        EXPECT_FALSE(r.contains("content"));
        EXPECT_LE(r.value("create_time").toString(), previous) << "newest first";
        previous = r.value("create_time").toString();
        types << r.value("type").toInt();
        // The texts are opened for types up to 6 only, and the check of the read marks below is
        // limited in the same way.
        if (r.value("type").toInt() > 6)
            continue;
        // The type and the three ids go back just as the list gave them.
        const QJsonObject text = call({{"TX", "HT001011"}, {"type", r.value("type")}, {"content_id", r.value("content_id")},
                                       {"accept_id", r.value("accept_id")}, {"news_id", r.value("news_id")}, {"flag", "2"}});
        EXPECT_EQ(R(text), 200);
        EXPECT_GT(text.value("content").toString().size(), 20) << r.value("title").toString().toStdString();
    }
    // The list is ordered by time, so the types are sorted before the comparison. Each of the
    // types 4 to 9 must occur exactly once.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (QList<int>{4, 5, 6, 7, 8, 9}));
    for (const QJsonValue& v : records()) {
        if (v.toObject().value("type").toInt() <= 6) {
            EXPECT_EQ(v.toObject().value("is_read").toInt(), 0) << "opened, so read";
        }
    }

    // Ids that are all zero belong to no record, and the reply must be a refusal with a message
    // instead of an empty text.
    const QJsonObject unknown = call({{"TX", "HT001011"}, {"type", 5}, {"content_id", 0}, {"accept_id", 0}, {"news_id", 0}, {"flag", "2"}});
    EXPECT_NE(R(unknown), 200);
    EXPECT_FALSE(I(unknown).isEmpty());
}

TEST_F(MyDoctorTest, EachPatientHasHisOwnAndKeepsItAcrossARestart)
{
    // One change of each sort is made: an application, a cancelled entry, a message and an opened
    // record. Each is looked for again after the restart.
    ASSERT_EQ(R(apply("LYDOC-1101-8F3K", QStringLiteral("理由"))), 200);
    ASSERT_EQ(R(cancel(1103, "3")), 200);
    ASSERT_EQ(R(sendText(1, 1102, QStringLiteral("只给李医生看"))), 200);
    ASSERT_EQ(R(call({{"TX", "HT001011"}, {"type", 5}, {"content_id", 5002}, {"accept_id", 7002}, {"news_id", 0}, {"flag", "2"}})), 200);
    const QStringList mine = tiles();
    const QJsonObject myLast = lastItem(1, 1102);

    const QString first = session;
    // Signing in as another patient changes the session that the helpers use, so from here on they
    // see that patient's data.
    ASSERT_EQ(R(login(NoCardPhone)), 200);
    // The other patient still has the three entries of the sample, untouched by what the first one
    // did.
    EXPECT_EQ(tiles(), (QStringList{"1102:1", "9001:1", "1103:2"}));
    EXPECT_NE(lastItem(1, 1102).value("content").toString(), QStringLiteral("只给李医生看"));
    // His chat ends with the doctor's message from the sample, so the new message was not added to
    // a chat shared by both.
    EXPECT_EQ(lastItem(1, 1102).value("sender_name").toString(), QStringLiteral("李秀英"));

    session = first;
    startServer(VersionMode::Current);
    ASSERT_EQ(R(login()), 200);
    // The tiles must match in order and status, the application under review and the missing 1103
    // included.
    EXPECT_EQ(tiles(), mine);
    EXPECT_EQ(lastItem(1, 1102), myLast);
    for (const QJsonValue& v : call({{"TX", "HT001010"}, {"page_no", 1}, {"page_size", 10000}}).value("arr").toArray()) {
        // The record opened before the restart still counts as read.
        if (v.toObject().value("content_id").toInt() == 5002) {
            EXPECT_EQ(v.toObject().value("is_read").toInt(), 0);
        }
    }
}

}  // namespace
}  // namespace lanyi::server::test
