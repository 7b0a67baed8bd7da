#pragma once

#include "HttpClient.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace net {

// Reads one HTTP/1.x response from the bytes of a connection as they arrive: the status line and
// head, then a body delimited by its length, by chunks or by the end of the connection, inflated
// when it came gzip- or deflate-compressed. The inflated body is bounded; past the bound the
// reader stops and keeps nothing.
class ResponseReader {
public:
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

    explicit ResponseReader(qint64 maxBodyBytes);
    ~ResponseReader();
    ResponseReader(const ResponseReader&) = delete;
    ResponseReader& operator=(const ResponseReader&) = delete;

    // Takes the next bytes; false once the response cannot be read any further (see error()).
    bool feed(const char* data, qsizetype size);
    bool feed(const QByteArray& bytes) { return feed(bytes.constData(), bytes.size()); }
    // The connection has ended: completes a body that runs to the end of the connection.
    bool closed();

    bool headComplete() const { return headDone_; }
    bool complete() const { return state_ == State::Done; }
    bool failed() const { return state_ == State::Failed; }
    bool tooLarge() const { return tooLarge_; }
    QString error() const { return error_; }

    int status() const { return status_; }
    const HeaderList& headers() const { return headers_; }
    QByteArray header(const QByteArray& name) const;  // first value, any case
    const QByteArray& body() const { return body_; }
    QByteArray takeBody() { return std::move(body_); }
    // The connection may carry another request: the response said so and ended on its own.
    bool reusable() const;
    // Bytes that came after the end of the response.
    qsizetype surplus() const { return surplus_; }

private:
    enum class State { Head, Length, ChunkSize, ChunkData, ChunkDataEnd, Trailer, UntilClose, Done, Failed };

    bool fail(const QString& why);
    bool parseHead(const QByteArray& head);
    bool process(qsizetype& pos);
    bool startBody();
    bool append(const char* data, qsizetype size);
    bool finishBody();
    bool readLine(qsizetype& pos, QByteArray& line);

    struct Inflater;
    std::unique_ptr<Inflater> inflater_;
    qint64 maxBody_;
    State state_ = State::Head;
    QByteArray pending_;  // bytes taken in but not yet read
    qint64 remaining_ = 0;
    qsizetype scanFrom_ = 0;  // where the search for the head's end resumes
    qint64 rawBody_ = 0;  // body bytes as sent, before inflating
    int trailers_ = 0;
    int status_ = 0;
    bool http11_ = true;
    bool keepAlive_ = true;
    bool headDone_ = false;
    bool tooLarge_ = false;
    qsizetype surplus_ = 0;
    HeaderList headers_;
    QByteArray body_;
    QString error_;
};

}  // namespace net
