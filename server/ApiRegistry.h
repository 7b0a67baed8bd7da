#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace lanyi::server {

class ServerContext;

// Result codes of the reply envelope ("R"). 200 is success; the app shows "I" for the rest.
namespace Result {
constexpr int Ok = 200;
constexpr int BadRequest = 400;
constexpr int BadClient = 401;
constexpr int NotSignedIn = 403;
constexpr int UnknownApi = 404;
constexpr int TooLarge = 413;
constexpr int Internal = 500;
constexpr int Busy = 503;
constexpr int WrongCredentials = 601;
constexpr int PhoneTaken = 602;
constexpr int BadSmsCode = 603;
constexpr int WrongOldPassword = 604;
constexpr int PhoneUnknown = 605;
constexpr int AccountLocked = 606;
constexpr int SourceTaken = 651;
constexpr int AppointmentUnknown = 652;
constexpr int NotCancellable = 653;
constexpr int DoctorUnknown = 654;
constexpr int ReportUnknown = 655;
constexpr int NoAppointments = 656;
constexpr int RecordUnknown = 661;
}  // namespace Result

// One picture of a multipart upload ("attachment_1", ...), kept in memory.
struct Attachment {
    QString partName;
    QString fileName;
    QString contentType;
    QByteArray data;
    QString url;  // where the server serves it back
};

// One api call as a handler sees it: the envelope after the client key and, where the
// route asks for it, the session have been checked.
struct ApiCall {
    QString tx;
    QJsonObject body;     // the whole envelope: "TX", the call's keys, "T", "V", "S", "D"
    QString userId;       // the signed-in user; empty for public routes
    QString baseUrl;      // "http://host:port" as the client reached us, for URLs in replies
    QString client;       // the client's address, for caps that are counted per client
    std::vector<Attachment> attachments;

    QString text(const QString& key) const;                 // "" for missing/null
    qint64 integer(const QString& key, qint64 fallback = 0) const;
    // An id the app sends as text or number: nothing when missing, not a whole number, or
    // outside 64 bits (never wrapped or cut to a smaller one).
    std::optional<qint64> id(const QString& key) const;
    // The text under the key into `out`, or the reply refusing it when it is longer than
    // `max` characters or no text (an object, a list, a truth value); missing or null is "".
    // Every text a family stores goes through this.
    std::optional<QJsonObject> boundedText(const QString& key, qsizetype max, QString& out) const;
};

using ApiHandler = std::function<QJsonObject(const ApiCall&, ServerContext&)>;

// Who may call a code. Upload codes take pictures (multipart parts besides "requestData")
// from a signed-in user, and may come without the client key: the app's uploads send none.
enum class Access { Public, Session, Upload };

struct ApiRoute {
    ApiHandler handler;
    Access access = Access::Public;
    // Runs in a writing transaction (one at a time); the others read a snapshot, in parallel.
    bool writes = false;
    bool needsSession() const { return access != Access::Public; }
};

// Api code → handler. Each family of codes registers itself (see ApiFamilies.h).
class ApiRegistry {
public:
    void add(const QString& code, ApiHandler handler, Access access = Access::Public);
    void add(const QString& code, ApiHandler handler, bool needsSession)
    {
        add(code, std::move(handler), needsSession ? Access::Session : Access::Public);
    }
    // The codes whose handlers change the database; every other one may only read it.
    void markWriting(const QStringList& codes);
    const ApiRoute* find(const QString& code) const;
    QStringList codes() const;

private:
    QHash<QString, ApiRoute> routes_;
};

// Longest text a family stores unless it says otherwise (feedback, record notes, questions).
inline constexpr qsizetype MaxStoredText = 5000;

// Reply helpers.
QJsonObject ok(QJsonObject extra = {}, const QString& message = QString());
QJsonObject fail(int code, const QString& message);

// Values the app sends as text or number, read the app's way.
QString textOf(const QJsonValue& v);
qint64 integerOf(const QJsonValue& v, qint64 fallback = 0);
std::optional<qint64> idOf(const QJsonValue& v);

// "page_no"/"page_size" of a call within bounds that keep (no - 1) * size far from
// overflowing, whatever the client sends.
struct PageRange {
    qint64 no = 1;
    qint64 size = 20;
    qint64 first() const { return (no - 1) * size; }
};
PageRange pageRange(const ApiCall& call, int defaultSize = 20);

// "page_no"/"page_size" paging of a whole list; adds "list" and "page_count" to the reply.
QJsonObject page(const QJsonArray& all, const ApiCall& call, int defaultSize = 20);

}  // namespace lanyi::server
