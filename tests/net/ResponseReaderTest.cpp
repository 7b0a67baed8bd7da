/*
 * Plays hand-written HTTP replies into net::ResponseReader and compares what it makes of them with
 * a table of expected results. Each row holds the bytes on the wire, the size limit and the
 * outcome; zlib helpers build the compressed bodies. A fresh reader takes every run: bytes go in
 * through feed() until it returns false, then closed() reports the end of the connection if the
 * row calls for it and nothing was refused. Only after that are the results read.
 */
#include "net/ResponseReader.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// windowBits chooses the wrapping: MAX_WBITS gives a zlib header, 16 more gives gzip, and a
// negative value gives bare deflate data with no header or checksum.
QByteArray compress(const QByteArray& in, int windowBits)
{
    // The zeroed struct makes zlib use its default allocators.
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() needs the initialised stream. Its worst case plus 32 spare bytes lets the
    // single deflate() call below finish, so no output loop is needed; total_out then gives the
    // real length.
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(in.size())) + 32), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray gzip(const QByteArray& in) { return compress(in, MAX_WBITS + 16); }

// In rows with complete false, the status, body and reusable values are fillers that check() does
// not compare. tooLarge separates a reply refused for its size from one that is broken or cut
// short.
struct Case {
    const char* name;
    QByteArray wire;
    qint64 limit;
    bool closeAfter;      // the server ends the connection after the bytes
    bool complete;
    int status;
    QByteArray body;
    bool reusable;
    bool tooLarge;
};

// Fed whole, then byte by byte: the result must not depend on how the bytes arrive.
void check(const Case& c, qsizetype step)
{
    SCOPED_TRACE(testing::Message() << c.name << " step " << step);
    net::ResponseReader reader(c.limit);
    // Feeding stops at the first refusal. An empty wire never enters the loop, so for that row
    // closed() is the only call the reader gets.
    bool ok = true;
    for (qsizetype i = 0; ok && i < c.wire.size(); i += step)
        ok = reader.feed(c.wire.constData() + i, std::min(step, c.wire.size() - i));
    // A reply with neither a length nor chunks is complete only through this call; for one still
    // short of its promised length, it settles the failure.
    if (ok && c.closeAfter)
        reader.closed();
    EXPECT_EQ(reader.complete(), c.complete) << reader.error().toStdString();
    EXPECT_EQ(reader.tooLarge(), c.tooLarge);
    if (c.complete) {
        EXPECT_EQ(reader.status(), c.status);
        EXPECT_EQ(reader.body(), c.body);
        EXPECT_EQ(reader.reusable(), c.reusable);
    } else {
        EXPECT_TRUE(reader.body().isEmpty());  // nothing of a refused reply is kept
    }
}

TEST(ResponseReader, ReadsEveryFramingAndRefusesWhatIsBrokenOrTooLarge)
{
    // These are 24 bytes. The chunked row sends them as 5 and hexadecimal 13, that is 19, and the
    // row that is cut short promises 30.
    const QByteArray json = R"({"R":200,"list":[1,2,3]})";
    // Too large for the 1000-byte rows when sent plain, yet tiny once gzipped, so that row tests
    // the limit on inflated data.
    const QByteArray big(100000, 'x');
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const qint64 mb = 1 << 20;
    // The length and chunk rows over the limit announce 2000 bytes (7D0 in hexadecimal) against
    // 1000 and send none of them: the announcement alone must be refused. A connection counts as
    // reusable only when the reply marks its own end, nothing asks for a close and no bytes
    // follow, which is why "{}junk" is complete but not reusable.
    const Case cases[] = {
        {"length", ok + "Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json, mb, false, true, 200, json, true, false},
        {"chunked with extension and trailer",
         ok + "Transfer-Encoding: chunked\r\n\r\n5;x=1\r\n{\"R\":\r\n13\r\n200,\"list\":[1,2,3]}\r\n0\r\nX-T: 1\r\n\r\n", mb, false,
         true, 200, json, true, false},
        {"until close", "HTTP/1.1 200 OK\r\n\r\n" + json, mb, true, true, 200, json, false, false},
        {"gzip", ok + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(gzip(json).size()) + "\r\n\r\n" + gzip(json),
         mb, false, true, 200, json, true, false},
        {"zlib deflate", ok + "Content-Encoding: deflate\r\nConnection: close\r\n\r\n" + compress(json, MAX_WBITS), mb, true, true,
         200, json, false, false},
        {"bare deflate", ok + "Content-Encoding: deflate\r\nConnection: close\r\n\r\n" + compress(json, -MAX_WBITS), mb, true, true,
         200, json, false, false},
        {"interim 100 first", "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\n{}", mb, false, true, 200, "{}",
         true, false},
        {"no body on 204", "HTTP/1.1 204 No Content\r\n\r\n", mb, false, true, 204, "", true, false},
        {"http/1.0 closes", "HTTP/1.0 500 Oops\r\nContent-Length: 2\r\n\r\n{}", mb, false, true, 500, "{}", false, false},
        {"bytes after the end", ok + "Content-Length: 2\r\n\r\n{}junk", mb, false, true, 200, "{}", false, false},
        {"length past limit", ok + "Content-Length: 2000\r\n\r\n", 1000, false, false, 0, "", false, true},
        {"chunk past limit", ok + "Transfer-Encoding: chunked\r\n\r\n7D0\r\n", 1000, false, false, 0, "", false, true},
        {"until close past limit", "HTTP/1.1 200 OK\r\n\r\n" + big, 1000, true, false, 0, "", false, true},
        {"inflates past limit", ok + "Content-Encoding: gzip\r\nConnection: close\r\n\r\n" + gzip(big), 1000, true, false, 0, "",
         false, true},
        {"cut short", ok + "Content-Length: 30\r\n\r\n" + json, mb, true, false, 0, "", false, false},
        {"nothing at all", "", mb, true, false, 0, "", false, false},
        {"not http", "SSH-2.0-OpenSSH\r\n\r\n", mb, false, false, 0, "", false, false},
        {"two lengths", ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}", mb, false, false, 0, "", false, false},
        {"bad chunk size", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", mb, false, false, 0, "", false, false},
        {"corrupt gzip", ok + "Content-Encoding: gzip\r\nContent-Length: 4\r\n\r\nabcd", mb, false, false, 0, "", false, false},
        {"unknown encoding", ok + "Content-Encoding: br\r\nContent-Length: 2\r\n\r\n{}", mb, false, false, 0, "", false, false},
        {"endless head", ok + "X: " + QByteArray(net::ResponseReader::kMaxHeadBytes + 10, 'a'), mb, false, false, 0, "", false,
         false},
    };
    for (const Case& c : cases)
        for (qsizetype step : {qsizetype(1 << 20), qsizetype(1)})
            check(c, step);
}

}  // namespace
