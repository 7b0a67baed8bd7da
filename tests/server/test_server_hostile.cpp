// What a hostile or careless client sends: paging at the ends of 64 bits, ids beyond 32 bits,
// values of the wrong type, endless addresses, refused uploads and a flood of SMS requests.
// The server answers each sensibly, keeps nothing of what it refused, and lets nobody block
// the others.
#include "ServerHarness.h"

#include <limits>

namespace lanyi::server::test {
namespace {

constexpr qint64 Top = std::numeric_limits<qint64>::max();

class HostileTest : public ServerTest {
protected:
    QJsonArray list(const QJsonObject& request)
    {
        const QJsonObject reply = call(request);
        EXPECT_EQ(R(reply), 200) << I(reply).toStdString();
        return reply.value(QStringLiteral("list")).toArray();
    }

    // One of the app's hand-built upload texts with a picture, as a multipart form.
    QJsonObject upload(const QString& fields)
    {
        const QString text = QStringLiteral(R"({"T":"3","V":"100","S":"%1",%2})").arg(session, fields);
        QByteArray picture("\x89PNG\r\n\x1a\n", 8);
        picture.append(QByteArray(2000, '\x05'));
        const httplib::MultipartFormDataItems items{
            {"requestData", toStd(text), "", ""},
            {"attachment_1", std::string(picture.constData(), static_cast<size_t>(picture.size())), "tavik.jpg", "image/jpg"}};
        auto c = client();
        return parse(c.Post("/api/exec/1.htm", httplib::Headers{}, items, "AaB03x"));
    }

    // Pictures the server keeps.
    qint64 keptPictures() const { return stateValue(stateDir.path(), QStringLiteral("SELECT count(*) FROM uploads")).toLongLong(); }
};

// Every code, with paging at the ends of what 64 bits hold, answers and the server lives on.
TEST_F(HostileTest, PagingAtTheEndsOf64BitsAnswersOnEveryCode)
{
    ASSERT_EQ(R(login()), 200);
    // One question of the patient's own, so that the question records have rows to page.
    ASSERT_EQ(R(call({{"TX", "HT002006"}, {"doctor_id", 201101}, {"question", QStringLiteral("头痛三天")}, {"list", QJsonArray()}})), 200);
    const QJsonValue pagings[][2] = {
        {QString::number(Top), QStringLiteral("20")},
        {QString::number(Top), QString::number(Top)},
        {QStringLiteral("2"), QString::number(Top)},
        {QStringLiteral("-9223372036854775808"), QStringLiteral("-1")},
        {1e300, -1e300},
    };
    for (const QString& code : server->registry().codes()) {
        for (const auto& [no, size] : pagings) {
            // "type" picks the tab of the question records.
            for (const char* type : {"-1", "2", "3"}) {
                const QJsonObject reply = call({{"TX", code}, {"page_no", no}, {"page_size", size}, {"type", QLatin1String(type)}});
                ASSERT_TRUE(reply.contains("R")) << code.toStdString() << " page " << no.toVariant().toString().toStdString();
                if (code != QLatin1String("HT002007"))
                    break;
            }
        }
    }
    EXPECT_EQ(R(call({{"TX", "HT002007"}, {"type", "-1"}, {"page_no", 1}, {"page_size", 20}})), 200);
}

// A doctor id 2^32 beyond a known one is no doctor, and a question to it is filed nowhere.
TEST_F(HostileTest, DoctorIdsBeyond32BitsFindNobody)
{
    ASSERT_EQ(R(login()), 200);
    const qint64 known = 201101;  // 王建国's expert id
    const qint64 wrapped = (qint64(1) << 32) + known;
    ASSERT_EQ(R(call({{"TX", "HT002003"}, {"id", known}})), 200);
    const qsizetype asked = list({{"TX", "HT002007"}, {"type", "-1"}, {"page_size", 10000}}).size();
    for (const QJsonValue& id : {QJsonValue(static_cast<double>(wrapped)), QJsonValue(QString::number(wrapped)),
                                QJsonValue(QString::number(Top)), QJsonValue(QStringLiteral("-9223372036854775808"))}) {
        for (const char* code : {"HT002003", "HT002004"})
            EXPECT_EQ(R(call({{"TX", code}, {"id", id}})), 654) << code << " " << id.toVariant().toString().toStdString();
        EXPECT_EQ(R(call({{"TX", "HT002006"}, {"doctor_id", id}, {"question", QStringLiteral("问")}, {"list", QJsonArray()}})), 654);
    }
    EXPECT_EQ(list({{"TX", "HT002007"}, {"type", "-1"}, {"page_size", 10000}}).size(), asked) << "no question was filed";

    const QJsonArray faculties = list({{"TX", "HT002001"}, {"hospital_id", "626"}});
    ASSERT_FALSE(faculties.isEmpty());
    const qint64 faculty = faculties.first().toObject().value("id").toInteger();
    EXPECT_FALSE(list({{"TX", "HT002002"}, {"faculty_id", faculty}}).isEmpty());
    EXPECT_TRUE(list({{"TX", "HT002002"}, {"faculty_id", (qint64(1) << 32) + faculty}}).isEmpty());
}

// An add or change whose fields are objects, lists or truth values is refused, and so is one
// without a name; nothing of it is stored.
TEST_F(HostileTest, RecordsOfTheWrongTypeOrWithoutANameAreRefused)
{
    ASSERT_EQ(R(login()), 200);
    struct Kind {
        const char *list, *add, *modify, *name;
        QJsonObject good;
    };
    const Kind kinds[] = {
        {"HT003004", "HT003001", "HT003019", "name", {{"time", "2024-01-02"}, {"name", QStringLiteral("糖尿病")}, {"detail", ""}, {"type", "1"}}},
        {"HT003005", "HT003002", "HT003020", "drug_name",
         {{"start_time", "2024-01-02"}, {"stop_time", ""}, {"drug_name", QStringLiteral("二甲双胍片")}, {"drug_dose", ""},
          {"drug_way", QStringLiteral("口服")}, {"unit", ""}, {"frequency", ""}}},
    };
    for (const Kind& k : kinds) {
        const QJsonArray before = list({{"TX", k.list}, {"page_size", 50000}});
        ASSERT_FALSE(before.isEmpty());
        const qint64 id = before.first().toObject().value("id").toVariant().toLongLong();

        QJsonObject allWrong{{"TX", k.add}};
        for (auto it = k.good.begin(); it != k.good.end(); ++it)
            allWrong.insert(it.key(), QJsonObject{{"x", 1}});
        QJsonObject oneList = k.good;
        oneList.insert("TX", k.add);
        oneList.insert(k.name, QJsonArray{QStringLiteral("糖尿病")});
        QJsonObject oneBool = k.good;
        oneBool.insert("TX", k.add);
        oneBool.insert(k.name, true);
        QJsonObject noName = k.good;
        noName.insert("TX", k.add);
        noName.remove(k.name);
        QJsonObject emptyName = noName;
        emptyName.insert(k.name, "");
        QJsonObject wrongChange = allWrong;
        wrongChange.insert("TX", k.modify);
        wrongChange.insert("id", id);
        for (const QJsonObject& bad : {allWrong, oneList, oneBool, noName, emptyName, wrongChange})
            EXPECT_EQ(R(call(bad)), 400) << k.add << " " << QJsonDocument(bad).toJson(QJsonDocument::Compact).toStdString();
        EXPECT_EQ(list({{"TX", k.list}, {"page_size", 50000}}), before) << k.list;

        QJsonObject good = k.good;
        good.insert("TX", k.add);
        EXPECT_EQ(R(call(good)), 200);
    }
}

// Picture addresses of questions and thread messages are bounded.
TEST_F(HostileTest, PictureAddressesAreBounded)
{
    ASSERT_EQ(R(login()), 200);
    const QString fair = QStringLiteral("http://127.0.0.1:%1/uploads/%2.png").arg(port).arg(QString(32, u'a'));
    const QString endless = fair + QString(300000, u'x');
    const auto ask = [&](const QString& address) {
        return call({{"TX", "HT002006"}, {"doctor_id", 201101}, {"question", QStringLiteral("头痛三天")},
                     {"list", QJsonArray{QJsonObject{{"file_address", address}}}}});
    };
    EXPECT_EQ(R(ask(endless)), 413);
    const QJsonObject asked = ask(fair);
    ASSERT_EQ(R(asked), 200);
    const qint64 question = asked.value("id").toInteger();

    const auto send = [&](const QString& address) {
        return call({{"TX", "HT002008"}, {"id", question}, {"type", "01"}, {"content", ""}, {"file_address", address}});
    };
    EXPECT_EQ(R(send(endless)), 413);
    EXPECT_EQ(R(send(fair)), 200);
    const QJsonObject thread = call({{"TX", "HT002005"}, {"id", question}, {"page_size", 100}});
    ASSERT_EQ(R(thread), 200);
    EXPECT_EQ(thread.value("consult").toArray().size(), 1);
    EXPECT_LT(QJsonDocument(thread).toJson().size(), 10000);
}

// An upload the handler refuses (unknown template, unknown message type, missing record)
// keeps no picture; an accepted one keeps its one.
TEST_F(HostileTest, ARefusedUploadKeepsNoPicture)
{
    ASSERT_EQ(R(login()), 200);
    const QString refused[] = {
        QStringLiteral(R"("TX":"HT003012","id":999999,"type":2,"date":"2024-01-02","content":"x","file_count":"1")"),
        QStringLiteral(R"("TX":"HT001004","id":1101,"type":"1","msg_type":"9","content":"","file_count":1)"),
        QStringLiteral(R"("TX":"HT003022","record_id":999999,"id":1,"type":2,"date":"2024-01-02","content":"x","file_count":"1")"),
        QStringLiteral(R"("TX":"HT003021","id":999999,"time":"2024-01-02","detail":"x","file_count":"1")"),
    };
    for (const QString& fields : refused) {
        const QJsonObject reply = upload(fields);
        EXPECT_NE(R(reply), 200) << fields.toStdString();
        EXPECT_EQ(keptPictures(), 0) << fields.toStdString();
    }
    const QJsonObject accepted = upload(QStringLiteral(R"("TX":"HT002011","file_count":1)"));
    ASSERT_EQ(R(accepted), 200) << I(accepted).toStdString();
    EXPECT_EQ(keptPictures(), 1);
    auto c = client();
    const QString path = accepted.value("path").toString().section(QLatin1Char('/'), 3);
    const auto back = c.Get(toStd(QLatin1Char('/') + path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, 200);
}

// A raw HTTP request from a loopback address of our choice (127.0.0.x): another client.
QJsonObject postFrom(const char* sourceAddress, int port, const QJsonObject& envelope)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, sourceAddress, &source.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
        ::close(fd);
        return {};
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        ::close(fd);
        return {};
    }
    const std::string body = "requestData=" + httplib::detail::encode_query_param(QJsonDocument(envelope).toJson().toStdString());
    const std::string request = "POST /api/exec/1.htm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nK: " +
                                toStd(SampleServer::builtInClientKey()) +
                                "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string response;
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        response.append(buf, static_cast<size_t>(n));
    ::close(fd);
    const size_t at = response.find("\r\n\r\n");
    return at == std::string::npos ? QJsonObject() : QJsonDocument::fromJson(QByteArray::fromStdString(response.substr(at + 4))).object();
}

QJsonObject smsRequest(const QString& phone) { return {{"TX", "U001001"}, {"phone", phone}, {"T", "3"}, {"V", "100"}, {"S", ""}, {"D", ""}}; }

// One client asking codes for a thousand numbers gets its few and blocks nobody else; one
// number gets a few an hour, whoever asks.
TEST_F(HostileTest, AFloodOfSmsRequestsBlocksOnlyItsSender)
{
    int granted = 0;
    for (int i = 0; i < 1000; ++i) {
        const QJsonObject reply = postFrom("127.0.0.2", port, smsRequest(QStringLiteral("1350000%1").arg(i, 4, 10, QLatin1Char('0'))));
        ASSERT_FALSE(reply.isEmpty()) << "request " << i;
        granted += R(reply) == 200;
    }
    EXPECT_EQ(granted, Accounts::SmsCodesPerClient);

    // Somebody else registers at once.
    const QString phone = QStringLiteral("13700137000");
    const QJsonObject mine = call({{"TX", "U001001"}, {"phone", phone}});
    ASSERT_EQ(R(mine), 200) << I(mine).toStdString();
    const QString code = smsSent().last().section(QLatin1Char(' '), 2);
    EXPECT_EQ(R(call({{"TX", "U001002"}, {"phone", phone}, {"password", digest(QStringLiteral("abc123"))}, {"valid", code}})), 200);

    // One number, asked for by many clients, gets its few an hour.
    const QString target = QStringLiteral("13600136000");
    int toTarget = 0;
    for (int i = 0; i < 10; ++i) {
        const std::string from = "127.0.1." + std::to_string(i + 1);
        toTarget += R(postFrom(from.c_str(), port, smsRequest(target))) == 200;
    }
    EXPECT_EQ(toTarget, Accounts::SmsCodesPerPhone);
    EXPECT_EQ(I(postFrom("127.0.2.1", port, smsRequest(target))), QStringLiteral("验证码发送过于频繁，请稍后再试"));
}

}  // namespace
}  // namespace lanyi::server::test
