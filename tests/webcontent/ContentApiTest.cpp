// The sample server's news, guideline and booklet codes through the real request class.
#include "WebContentTestSupport.h"

#include "OKVNetRequest/OKVNetRequest.h"

using namespace testsupport;
using namespace webcontenttest;

namespace {

// Turns the callback request into a blocking call. A failure comes back as a map holding just
// "failed", so its R reads as 0 and its list as empty; if neither callback fires in time, the
// expectation fails and the caller gets an empty map.
QVariantMap ask(const QVariantMap& dict)
{
    std::optional<QVariantMap> reply;
    OKVNetRequest::request()->setOKVPostDict(dict, okv::Quiet, [&](const QVariantMap& r) { reply = r; },
                                             [&](int code, const std::optional<QVariantMap>&) { reply = QVariantMap{{"failed", code}}; });
    EXPECT_TRUE(waitUntil([&] { return reply.has_value(); }));
    return reply.value_or(QVariantMap());
}

// A reply without a list counts as 0 rows, since an invalid QVariant converts to an empty list.
int rows(const QVariantMap& reply) { return reply.value("list").toList().size(); }

}  // namespace

TEST(ContentApi, NewsGuidelinesAndBooklets)
{
    SampleServerScope sample;
    ASSERT_TRUE(sample.loaded);
    const QString host = QStringLiteral("http://127.0.0.1:%1").arg(sample.port);
    struct Case {
        QVariantMap dict;
        int rows;
        int pageCount;
    };
    // Class 2 holds 25 topics: 20 on page 1, 5 on page 2, page_count 2. Class 3 is asked with
    // numbers instead of text and has 20 rows on its third page of 50. Unknown or non-numeric
    // classes are no error: they answer R 200 with no rows and 0 pages.
    const std::vector<Case> cases = {
        {{{"TX", "Z002001"}, {"class_id", "2"}, {"page_no", "1"}, {"page_size", "20"}}, 20, 2},
        {{{"TX", "Z002001"}, {"class_id", "2"}, {"page_no", "2"}, {"page_size", "20"}}, 5, 2},
        {{{"TX", "Z002001"}, {"id", 3}, {"class_id", 3}, {"page_no", 3}, {"page_size", 50}}, 20, 3},
        {{{"TX", "Z002001"}, {"class_id", "999"}, {"page_no", "1"}, {"page_size", "20"}}, 0, 0},
        {{{"TX", "Z002004"}, {"class_id", "97"}, {"page_no", "1"}, {"page_size", "20"}}, 8, 1},
        {{{"TX", "Z002004"}, {"class_id", "87"}, {"page_no", "1"}, {"page_size", "20"}}, 6, 1},
        {{{"TX", "Z002004"}, {"class_id", "2"}, {"page_no", "1"}, {"page_size", "20"}}, 0, 0},
        {{{"TX", "Z002004"}, {"class_id", "abc"}, {"page_no", "1"}, {"page_size", "20"}}, 0, 0},
        {{{"TX", "missionApi"}, {"page_no", 1}, {"page_size", 50000}}, 5, 1},
    };
    for (const auto& c : cases) {
        const QVariantMap reply = ask(c.dict);
        // Names the code and class in a failure message, since the loop runs all cases through the
        // same checks.
        const std::string what = (c.dict.value("TX").toString() + " " + c.dict.value("class_id").toString()).toStdString();
        EXPECT_EQ(reply.value("R").toInt(), 200) << what;
        EXPECT_EQ(rows(reply), c.rows) << what;
        EXPECT_EQ(reply.value("page_count").toInt(), c.pageCount) << what;
    }

    // Addresses in the replies point at the server itself.
    const QVariantMap topic = ask({{"TX", "Z002001"}, {"class_id", "2"}, {"page_no", "1"}, {"page_size", "20"}}).value("list").toList().at(0).toMap();
    // The sample server's port is known just at run time, so its addresses must be filled in per
    // reply.
    EXPECT_TRUE(topic.value("big_photo").toString().startsWith(host + "/news/pics/"));
    const QVariantMap web = ask({{"TX", "Z002004"}, {"class_id", "84"}, {"page_no", "1"}, {"page_size", "20"}}).value("list").toList().at(0).toMap();
    EXPECT_TRUE(web.value("content").toString().contains(host + "/news/pics/"));
    // A leftover placeholder would mean that some address in the text was missed, even though
    // another one was replaced.
    EXPECT_FALSE(web.value("content").toString().contains("{host}"));
    const QVariantMap book = ask({{"TX", "missionApi"}, {"page_no", 1}, {"page_size", 50000}}).value("list").toList().at(0).toMap();
    EXPECT_EQ(book.value("url").toString(), host + "/handbook/1/index.htm");

    // Related articles: the topics next to the one asked for, never itself; none for an unknown id.
    const QVariantList related = ask({{"TX", "Z002003"}, {"id", topic.value("id")}}).value("list").toList();
    ASSERT_EQ(related.size(), 4);
    for (const QVariant& r : related)
        EXPECT_NE(r.toMap().value("id"), topic.value("id"));
    // An id without a topic yields an empty list rather than unrelated articles.
    EXPECT_EQ(rows(ask({{"TX", "Z002003"}, {"id", 42}})), 0);
}
