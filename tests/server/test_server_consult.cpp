// Expert online on the sample server: a thread's pages counted back from its newest message, and
// what a refused rating says.
#include "ServerHarness.h"

#include <ostream>

// Readable texts in failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lanyi::server::test {
namespace {

// Checks how an expert thread is paged back from its newest message, and how bad ratings are
// refused. Each test starts logged in, because SetUp runs the base fixture's set-up first and then
// asserts the login. The helpers texts and numbered both give string lists in message order, so a
// whole page is compared in one step. send and threadPage work on the same thread, 7001, so each
// message sent shifts the pages asked for without a time.
class ConsultTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_EQ(R(login()), 200);
    }

    QJsonObject threadPage(int page, int size, qint64 time = 0)
    {
        return call({{"TX", "HT002005"}, {"id", 7001}, {"user_id", 0}, {"time", time}, {"page_no", page}, {"page_size", size}});
    }
    QStringList texts(const QJsonObject& reply)
    {
        QStringList out;
        for (const QJsonValue& v : reply.value("consult").toArray())
            out << v.toObject().value("content").toString();
        return out;
    }
    QJsonObject send(const QString& text) { return call({{"TX", "HT002008"}, {"id", 7001}, {"type", "00"}, {"content", text}}); }
    static QString numbered(int n) { return QStringLiteral("消息%1").arg(n, 3, 10, QLatin1Char('0')); }
    static QStringList numbered(int from, int to)
    {
        QStringList out;
        for (int n = from; n <= to; ++n)
            out << numbered(n);
        return out;
    }
};

TEST_F(ConsultTest, AThreadPagesBackFromItsNewestMessage)
{
    const QStringList fixture = texts(threadPage(1, 100));
    // The numbers below rest on these 7 messages: with the 100 sent next, the thread holds 107.
    ASSERT_EQ(fixture.size(), 7);
    for (int n = 1; n <= 100; ++n)
        ASSERT_EQ(R(send(numbered(n))), 200) << n;

    const QJsonObject newest = threadPage(1, 20);
    // 107 messages at 20 a page make 5 full pages and one of 7. The short page is the last and
    // holds the oldest messages; within a page the newest message comes last.
    EXPECT_EQ(newest.value("page_count").toInt(), 6);
    EXPECT_EQ(texts(newest), numbered(81, 100));
    EXPECT_EQ(texts(threadPage(2, 20)), numbered(61, 80));
    EXPECT_EQ(texts(threadPage(6, 20)), fixture);
    // mid(7) of 7 texts is empty, so exactly the 100 sent messages are expected; the fixture's 7
    // are on page 2.
    EXPECT_EQ(texts(threadPage(1, 100)), fixture.mid(7) + numbered(1, 100));  // the live thread's first page
    EXPECT_EQ(threadPage(1, 100).value("page_count").toInt(), 2);

    // A message sent after the first page shifts nothing of the pages asked from it.
    const qint64 held = newest.value("consult").toArray().last().toObject().value("time").toInteger();
    ASSERT_EQ(R(send(numbered(101))), 200);
    // Counted back from the held time, page 2 still ends at 080. Counted from message 101 it would
    // run from 062 to 081.
    EXPECT_EQ(texts(threadPage(2, 20, held)), numbered(61, 80));
    EXPECT_EQ(threadPage(2, 20, held).value("page_count").toInt(), 6);
    EXPECT_EQ(texts(threadPage(1, 20)).last(), numbered(101));
}

TEST_F(ConsultTest, ARefusedRatingSaysWhatIsWrong)
{
    auto rate = [this](int score, const QString& content) {
        return call({{"TX", "HT002010"}, {"target_id", 7003}, {"score", score}, {"content", content}, {"type", "1"}});
    };
    // Each row breaks one rule only, so the expected text is unambiguous: scores just outside 1 to
    // 5, no text, and one character over 500.
    const struct {
        int score;
        QString content;
        QString says;
    } refused[] = {
        {0, QStringLiteral("很好"), QStringLiteral("请选择1至5星")},
        {6, QStringLiteral("很好"), QStringLiteral("请选择1至5星")},
        {5, QString(), QStringLiteral("评论内容不能为空")},
        {5, QString(501, QChar(0x597D)), QStringLiteral("评论内容不能超过500字")},
    };
    for (const auto& c : refused) {
        const QJsonObject reply = rate(c.score, c.content);
        EXPECT_NE(R(reply), 200);
        EXPECT_EQ(I(reply), c.says) << c.score << " " << c.content.size();
    }
    // Exactly 500 characters are still accepted.
    EXPECT_EQ(R(rate(4, QString(500, QChar(0x597D)))), 200);
}

}  // namespace
}  // namespace lanyi::server::test
