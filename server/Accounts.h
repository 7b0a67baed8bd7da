#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <mutex>
#include <optional>

namespace lanyi::server {

class Database;
class Fixtures;

struct User {
    QString userId;
    QString loginName;       // the mobile number the account signs in with
    QString passwordDigest;  // lower-case hex SHA-256 of the password, as the app sends it
    QString tempDigest;      // a one-time password sent by SMS after "forgot password"
    QDateTime tempUntil;
    QJsonObject profile;     // "name", "sex", "id_card", "treate_card", "address", ...
};

// How repeated wrong passwords hold an account back: after `freeTries` wrong ones in a row
// it waits `firstLockSeconds`, doubling with each further miss up to `maxLockSeconds`.
// A right password (once the wait is over) clears the count, and so does a restart.
struct LoginThrottle {
    int freeTries = 5;
    qint64 firstLockSeconds = 60;
    qint64 maxLockSeconds = 15 * 60;
};

// Accounts, sign-in sessions and pending SMS codes. Accounts the app made or changed and
// sessions live in the database (inside the call's transaction); SMS codes and
// wrong-password counts only in memory, under a lock of their own.
class Accounts {
public:
    static constexpr int MaxUsers = 10000;
    static constexpr int MaxSessionsPerUser = 20;
    // SMS codes: each number gets a few an hour (however many clients ask for it), each
    // client a few per window (however many numbers it names); the table of pending codes
    // is only a bound on memory, far beyond what the client caps let anybody fill.
    static constexpr int SmsCodesPerPhone = 5;
    static constexpr qint64 SmsPhoneWindowSeconds = 3600;
    static constexpr int SmsCodesPerClient = 20;
    static constexpr qint64 SmsClientWindowSeconds = 600;
    static constexpr int MaxSmsCodes = 100000;
    static constexpr int MaxSmsClients = 100000;

    void load(const Fixtures& fixtures, Database& db, LoginThrottle throttle = {});

    std::optional<User> byLoginName(const QString& loginName);
    std::optional<User> byId(const QString& userId);
    // Nothing when the server already keeps MaxUsers accounts.
    std::optional<User> create(const QString& loginName, const QString& passwordDigest);
    // Stores the changed account (password, one-time password, profile).
    void save(const User& user);

    bool passwordMatches(const User& user, const QString& digest) const;

    // Seconds the account must still wait before a password is tried again; 0 when free.
    qint64 lockedFor(const User& user) const;
    // Counts a sign-in attempt: a miss may start or lengthen the wait, a hit clears it.
    void noteSignIn(const User& user, bool matched);

    // The login reply: the user's data with a fresh session in "S" and "session_id".
    QJsonObject loginReply(const User& user, const QString& session) const;

    QString openSession(const QString& userId);
    // The signed-in user. Reading needs no write; a session last noted long ago is noted
    // again in a short write of its own when `touch` is set (outside any call's transaction).
    std::optional<QString> sessionUser(const QString& session, bool touch = false);
    // Ends every session of the user but `keep` (a password change keeps its own).
    void endSessions(const QString& userId, const QString& keep = QString());

    // A fresh six-digit code for the number, replacing any earlier one; nothing when the
    // number or the client (its address) has had its share for now.
    std::optional<QString> issueSmsCode(const QString& phone, const QString& client);
    // True once for the right code within its lifetime; a few wrong tries void it.
    bool takeSmsCode(const QString& phone, const QString& code);
    int pendingSmsCodes() const;

    static QString randomDigits(int count);
    static QString randomHex(int bytes);
    static QString sha256Hex(const QString& text);
    static bool sameText(const QString& a, const QString& b);  // constant time on equal lengths

private:
    struct SmsCode {
        QString code;
        QDateTime until;
        int wrongTries = 0;
    };
    struct Misses {
        int count = 0;
        QDateTime lockedUntil;
    };

    void purgeSmsCodes();
    std::optional<User> stored(const QString& where, const QString& value);
    // Sessions are kept by the digest of their value, so the state folder holds no live token.
    static QString sessionKey(const QString& session);

    Database* db_ = nullptr;
    LoginThrottle throttle_;
    QHash<QString, User> fixtureUsers_;  // by user id; the database has those that changed
    qint64 firstUserId_ = 100001;
    mutable std::mutex mutex_;  // the tables below
    QHash<QString, SmsCode> smsCodes_;  // by phone
    QHash<QString, QList<QDateTime>> smsByPhone_;   // when codes went to the number, in its window
    QHash<QString, QList<QDateTime>> smsByClient_;  // when the client was sent codes, in its window
    QDateTime smsPurged_;
    QHash<QString, Misses> misses_;     // by user id
};

}  // namespace lanyi::server
