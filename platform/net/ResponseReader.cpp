/*
 * Turns the raw bytes of one HTTP/1.x reply into status, headers and a bounded, inflated body,
 * however the bytes are cut up on arrival. Each feed adds to a pending buffer and runs a state
 * machine over it, which goes as far as the bytes allow and leaves the rest for the next call. The
 * end of the head selects the framing; the body states then pass their bytes through one
 * size-checked sink. A failure is final and drops the body, while bytes after a finished reply are
 * only counted. The owner must report the end of the connection, since some bodies have no other
 * end.
 */
#include "ResponseReader.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace net {

namespace {

constexpr qsizetype kMaxLine = 8 * 1024;  // a chunk-size or trailer line
// Bounds the header lines and, counted separately, the trailer lines.
constexpr int kMaxHeaders = 200;

bool isDigits(const QByteArray& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Compares whole list items, so "Keep-Alive, Upgrade" contains "keep-alive" but "closed" does not
// match "close".
bool hasToken(const QByteArray& list, const char* token)
{
    for (const QByteArray& part : list.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

// zlib inflation of a gzip, zlib or bare deflate stream, fed piece by piece.
struct ResponseReader::Inflater {
    // Ok means the input is used up, Stop that the receiver refused output, Bad that zlib found an
    // error.
    enum Result { Ok, Stop, Bad };

    z_stream z{};
    bool open = false;
    bool ended = false;
    bool triedRaw = false;
    bool producedAny = false;
    QByteArray start;  // the input up to the first output, for a second try as a bare stream

    // Adding 32 to the window bits makes zlib detect a gzip or zlib header by itself; a bare
    // deflate stream has neither and needs the second try in run().
    Inflater() { open = inflateInit2(&z, MAX_WBITS + 32) == Z_OK; }
    ~Inflater()
    {
        if (open)
            inflateEnd(&z);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Each piece of output goes to `out`, which answers false to stop.
    template <typename Out>
    bool run(const char* data, qsizetype size, Out& out)
    {
        // Input is saved only until output appears. Past 64 KB without output the flag is set
        // although no second try took place, which gives up the fallback and bounds the saved
        // copy.
        if (!producedAny && !triedRaw) {
            if (start.size() + size <= 64 * 1024)
                start.append(data, size);
            else
                triedRaw = true;
        }
        const Result r = pump(data, size, out);
        // A restart is possible only while nothing has been handed out; otherwise the receiver
        // would get the beginning twice. `start` already includes the current piece, so replaying
        // it alone covers all the input so far.
        if (r == Bad && !producedAny && !triedRaw) {
            // "deflate" sent without the zlib wrapper, as some servers do.
            triedRaw = true;
            inflateEnd(&z);
            z = z_stream{};
            ended = false;
            open = inflateInit2(&z, -MAX_WBITS) == Z_OK;
            const QByteArray all = std::move(start);
            return open && pump(all.constData(), all.size(), out) == Ok;
        }
        if (producedAny)
            start.clear();
        return r == Ok;
    }

    // Inflates one piece of input through a fixed buffer, handing on each bufferful. The zlib
    // state lives on between calls, so a piece may end anywhere in the stream.
    template <typename Out>
    Result pump(const char* data, qsizetype size, Out& out)
    {
        char buffer[64 * 1024];
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z.avail_in = static_cast<uInt>(size);
        for (;;) {
            if (ended) {
                // A finished stream is reset only when more bytes follow, so `ended` stays true at
                // a proper end and finishBody() can rely on it.
                if (z.avail_in == 0)
                    return Ok;
                // Another gzip member follows.
                if (inflateReset(&z) != Z_OK)
                    return Bad;
                ended = false;
            }
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            const int rc = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR only says that no progress was possible with the present input, so it is
            // not treated as damage.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                return Bad;
            const qsizetype produced = static_cast<qsizetype>(sizeof buffer - z.avail_out);
            if (produced > 0) {
                producedAny = true;
                if (!out(buffer, produced))
                    return Stop;
            }
            if (rc == Z_STREAM_END) {
                ended = true;
                continue;
            }
            // A full output buffer may mean that zlib holds more output even with no input left,
            // so the loop goes round again. Room left over with no input means this piece is done.
            if (rc == Z_BUF_ERROR || (z.avail_in == 0 && z.avail_out != 0))
                return Ok;  // wants more input
        }
    }
};

ResponseReader::ResponseReader(qint64 maxBodyBytes) : maxBody_(std::max<qint64>(0, maxBodyBytes)) {}
ResponseReader::~ResponseReader() = default;

// Returns false so that callers can write `return fail(...)`. The body and the unread bytes go,
// but status, headers and tooLarge_ stay as they were.
bool ResponseReader::fail(const QString& why)
{
    state_ = State::Failed;
    error_ = why;
    body_.clear();
    pending_.clear();
    return false;
}

QByteArray ResponseReader::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers_)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Surplus bytes rule out reuse because the next request would take them for the start of its own
// reply.
bool ResponseReader::reusable() const
{
    return state_ == State::Done && keepAlive_ && surplus_ == 0;
}

// Moves `pos` past the line only when a line feed is there; otherwise `pos` stays put and the same
// line is tried again after the next feed.
bool ResponseReader::readLine(qsizetype& pos, QByteArray& line)
{
    const qsizetype end = pending_.indexOf('\n', pos);
    if (end < 0)
        return false;
    line = pending_.mid(pos, end - pos);
    if (line.endsWith('\r'))
        line.chop(1);
    pos = end + 1;
    return true;
}

bool ResponseReader::parseHead(const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    QByteArray statusLine = lines.value(0);
    if (statusLine.endsWith('\r'))
        statusLine.chop(1);
    // HTTP/1.x NNN reason
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ')
        return fail(QStringLiteral("not an HTTP/1 response"));
    http11_ = statusLine[7] != '0';
    const QByteArray code = statusLine.mid(9, 3);
    if (!isDigits(code) || (statusLine.size() > 12 && statusLine[12] != ' '))
        return fail(QStringLiteral("bad status line"));
    status_ = code.toInt();
    if (status_ < 100)
        return fail(QStringLiteral("bad status code"));

    headers_.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.startsWith(' ') || line.startsWith('\t'))
            return fail(QStringLiteral("folded header line"));
        const qsizetype colon = line.indexOf(':');
        // Catches both a missing colon (-1) and an empty name (0).
        if (colon <= 0)
            return fail(QStringLiteral("bad header line"));
        const QByteArray name = line.left(colon);
        // A line such as "Content-Length : 5" is refused here rather than kept under a name that
        // no look-up would match.
        if (name.contains(' ') || name.contains('\t'))
            return fail(QStringLiteral("bad header name"));
        headers_.append({name, line.mid(colon + 1).trimmed()});
        if (headers_.size() > kMaxHeaders)
            return fail(QStringLiteral("too many header lines"));
    }
    return true;
}

// Shared end of the framed bodies and of those that run to the close. Even when the framing is
// complete, a compressed stream must have reached its own end, or the body is known to be partial.
bool ResponseReader::finishBody()
{
    if (inflater_ && !inflater_->ended)
        return fail(QStringLiteral("compressed body cut short"));
    state_ = State::Done;
    return true;
}

bool ResponseReader::append(const char* data, qsizetype size)
{
    if (size <= 0)
        return true;
    auto keep = [this](const char* bytes, qsizetype n) {
        // Guards the size after inflation: with a limit of 1000, a 100-byte gzip body that yields
        // 5000 bytes is stopped here, although it passes the check on bytes as sent below.
        if (body_.size() + n > maxBody_) {
            tooLarge_ = true;
            return false;
        }
        body_.append(bytes, n);
        return true;
    };
    rawBody_ += size;
    if (rawBody_ > maxBody_) {
        tooLarge_ = true;
        return fail(QStringLiteral("reply larger than allowed"));
    }
    const bool ok = inflater_ ? inflater_->run(data, size, keep) : keep(data, size);
    // The inflater answers false both for damaged data and for a refused piece; tooLarge_ tells
    // the two apart.
    if (!ok)
        return fail(tooLarge_ ? QStringLiteral("reply larger than allowed") : QStringLiteral("bad compressed body"));
    return true;
}

bool ResponseReader::feed(const char* data, qsizetype size)
{
    if (state_ == State::Failed)
        return false;
    if (state_ == State::Done) {
        surplus_ += size;
        return true;
    }
    pending_.append(data, size);
    qsizetype pos = 0;
    const bool ok = process(pos);
    if (state_ == State::Failed)
        return false;
    if (state_ == State::Done) {
        // What lies beyond `pos` arrived in the same piece as the end of the reply but does not
        // belong to it.
        surplus_ += pending_.size() - pos;
        pending_.clear();
    } else {
        pending_.remove(0, pos);
        // scanFrom_ is an index into pending_, so it must shift by the bytes just removed from the
        // front.
        scanFrom_ = std::max<qsizetype>(0, scanFrom_ - pos);
    }
    return ok;
}

bool ResponseReader::startBody()
{
    headDone_ = true;
    const QByteArray connection = header("Connection");
    // HTTP/1.1 connections persist unless "close" is given; HTTP/1.0 ones end unless "keep-alive"
    // is given.
    keepAlive_ = http11_ ? !hasToken(connection, "close") : hasToken(connection, "keep-alive");

    const QByteArray encoding = header("Content-Encoding").trimmed().toLower();
    if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate")
        inflater_ = std::make_unique<Inflater>();
    else if (!encoding.isEmpty() && encoding != "identity")
        return fail(QStringLiteral("unsupported content encoding"));

    const QByteArray transfer = header("Transfer-Encoding").trimmed();
    QList<QByteArray> lengths;
    for (const auto& [key, value] : headers_)
        if (key.compare("Content-Length", Qt::CaseInsensitive) == 0)
            lengths.append(value.trimmed());

    // These two statuses have no body whatever the headers announce, so this test must come before
    // the framing headers are looked at.
    if (status_ == 204 || status_ == 304) {
        inflater_.reset();
        state_ = State::Done;
    } else if (!transfer.isEmpty()) {
        // Only chunked as the last coding marks its own end; with another one the body runs until
        // the connection closes.
        if (transfer.split(',').last().trimmed().compare("chunked", Qt::CaseInsensitive) == 0) {
            state_ = State::ChunkSize;
        } else {
            state_ = State::UntilClose;
            keepAlive_ = false;
        }
        if (!lengths.isEmpty())
            keepAlive_ = false;  // two framings at once: never trust the connection again
    } else if (!lengths.isEmpty()) {
        // Repeated equal lengths are accepted; "5" and "6" in one reply would leave the end of the
        // body uncertain.
        for (const QByteArray& l : lengths)
            if (l != lengths.first())
                return fail(QStringLiteral("conflicting content lengths"));
        // Eighteen digits always fit in a qint64, so the conversion cannot overflow.
        if (!isDigits(lengths.first()) || lengths.first().size() > 18)
            return fail(QStringLiteral("bad content length"));
        remaining_ = lengths.first().toLongLong();
        if (remaining_ > maxBody_) {
            tooLarge_ = true;
            return fail(QStringLiteral("reply larger than allowed"));
        }
        state_ = State::Length;
        // A zero length completes the reply without finishBody(), so an encoding announced for an
        // empty body is no error.
        if (remaining_ == 0) {
            inflater_.reset();
            state_ = State::Done;
        }
    } else {
        state_ = State::UntilClose;
        keepAlive_ = false;
    }
    return true;
}

// Runs states until the input is short or the reply ends. `continue` goes on with the next state
// on the same bytes; `return true` before Done means more input is needed. `pos` marks what has
// been consumed, which feed() then removes.
bool ResponseReader::process(qsizetype& pos)
{
    for (;;) {
        const qsizetype available = pending_.size() - pos;
        switch (state_) {
        case State::Head: {
            // A head that trickles in is searched only where it grew.
            const qsizetype from = std::max(pos, scanFrom_);
            qsizetype end = pending_.indexOf("\r\n\r\n", from);
            qsizetype skip = 4;
            const qsizetype lf = pending_.indexOf("\n\n", from);
            // The earlier of the two blank-line forms wins, so a later one inside the body cannot
            // be taken for the end of the head.
            if (lf >= 0 && (end < 0 || lf < end)) {
                end = lf;
                skip = 2;
            }
            if (end < 0 ? available > kMaxHeadBytes : end - pos > kMaxHeadBytes)
                return fail(QStringLiteral("response head too long"));
            if (end < 0) {
                // Three bytes of the four-byte ending may already be here: with 100 bytes searched
                // from the start, the next search begins at 97.
                scanFrom_ = std::max(pos, pending_.size() - 3);
                return true;
            }
            scanFrom_ = 0;
            const QByteArray head = pending_.mid(pos, end - pos);
            pos = end + skip;
            if (!parseHead(head))
                return false;
            if (status_ < 200) {
                if (status_ == 101)
                    return fail(QStringLiteral("unexpected protocol switch"));
                headers_.clear();  // an interim response; the real one follows
                status_ = 0;
                continue;
            }
            if (!startBody())
                return false;
            continue;
        }
        case State::Length:
        case State::ChunkData: {
            // With 10 bytes due and 4 at hand, 4 are taken and 6 stay due for the next feed.
            const qsizetype n = static_cast<qsizetype>(std::min<qint64>(remaining_, available));
            if (!append(pending_.constData() + pos, n))
                return false;
            pos += n;
            remaining_ -= n;
            if (remaining_ > 0)
                return true;
            if (state_ == State::ChunkData) {
                state_ = State::ChunkDataEnd;
                continue;
            }
            return finishBody();
        }
        case State::UntilClose:
            if (!append(pending_.constData() + pos, available))
                return false;
            pos += available;
            return true;
        case State::ChunkSize:
        case State::ChunkDataEnd:
        case State::Trailer: {
            QByteArray line;
            // Without a line feed the reader waits, but only while the unfinished line is within
            // the limit; a whole line that arrives at once is measured just below.
            if (!readLine(pos, line))
                return available <= kMaxLine || fail(QStringLiteral("chunk line too long"));
            if (line.size() > kMaxLine)
                return fail(QStringLiteral("chunk line too long"));
            if (state_ == State::ChunkDataEnd) {
                if (!line.isEmpty())
                    return fail(QStringLiteral("chunk not ended by a line break"));
                state_ = State::ChunkSize;
                continue;
            }
            if (state_ == State::Trailer) {
                if (line.isEmpty())
                    return finishBody();
                if (++trailers_ > kMaxHeaders)
                    return fail(QStringLiteral("too many trailer lines"));
                continue;  // trailer fields are not used
            }
            QByteArray hex = line;
            const qsizetype ext = hex.indexOf(';');
            if (ext >= 0)
                hex.truncate(ext);
            hex = hex.trimmed();
            // Fifteen hex digits are 60 bits, which fit in a qint64. The digit test also keeps out
            // signs and "0x", which the conversion might accept. "1A;x=y" becomes "1A", a chunk of
            // 26 bytes.
            const bool allHex = !hex.isEmpty() && hex.size() <= 15 &&
                                std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
            if (!allHex)
                return fail(QStringLiteral("bad chunk size"));
            remaining_ = hex.toLongLong(nullptr, 16);
            // Checks this chunk alone, before its data arrives; the running total is checked in
            // append().
            if (remaining_ > maxBody_) {
                tooLarge_ = true;
                return fail(QStringLiteral("reply larger than allowed"));
            }
            state_ = remaining_ == 0 ? State::Trailer : State::ChunkData;
            continue;
        }
        case State::Done:
        case State::Failed:
            return state_ == State::Done;
        }
    }
}

// Only a body without a length of its own may end this way; in the other unfinished states the
// close is a failure.
bool ResponseReader::closed()
{
    if (state_ == State::UntilClose)
        return finishBody();
    if (state_ == State::Done)
        return true;
    if (state_ != State::Failed)
        return fail(headDone_ ? QStringLiteral("connection closed in the middle of the reply")
                              : QStringLiteral("connection closed without a reply"));
    return false;
}

}  // namespace net
