#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace lanyi::server {

class Fixtures;
class StateStore;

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

// Accounts, sign-in sessions and pending SMS codes. Accounts (with changed passwords and
// profiles) and sessions live in the state folder ("accounts", "sessions"); SMS codes and
// wrong-password counts only in memory. Callers hold the server's state lock.
class Accounts {
public:
    static constexpr int MaxUsers = 10000;
    static constexpr int MaxSessions = 10000;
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

    void load(const Fixtures& fixtures, StateStore& state, LoginThrottle throttle = {});

    User* byLoginName(const QString& loginName);
    User* byId(const QString& userId);
    // Nothing when the server already keeps MaxUsers accounts.
    User* create(const QString& loginName, const QString& passwordDigest);
    // Writes every account; call after changing a User.
    bool saveUsers();

    bool passwordMatches(const User& user, const QString& digest) const;

    // Seconds the account must still wait before a password is tried again; 0 when free.
    qint64 lockedFor(const User& user) const;
    // Counts a sign-in attempt: a miss may start or lengthen the wait, a hit clears it.
    void noteSignIn(const User& user, bool matched);

    // The login reply: the user's data with a fresh session in "S" and "session_id".
    QJsonObject loginReply(const User& user, const QString& session) const;

    QString openSession(const QString& userId);
    std::optional<QString> sessionUser(const QString& session);
    // Ends every session of the user but `keep` (a password change keeps its own).
    void endSessions(const QString& userId, const QString& keep = QString());

    // A fresh six-digit code for the number, replacing any earlier one; nothing when the
    // number or the client (its address) has had its share for now.
    std::optional<QString> issueSmsCode(const QString& phone, const QString& client);
    // True once for the right code within its lifetime; a few wrong tries void it.
    bool takeSmsCode(const QString& phone, const QString& code);
    int pendingSmsCodes() const { return static_cast<int>(smsCodes_.size()); }

    static QString randomDigits(int count);
    static QString randomHex(int bytes);
    static QString sha256Hex(const QString& text);
    static bool sameText(const QString& a, const QString& b);  // constant time on equal lengths

private:
    struct Session {
        QString userId;
        QDateTime lastUse;
        QDateTime savedUse;  // lastUse as the state folder has it
    };
    struct SmsCode {
        QString code;
        QDateTime until;
        int wrongTries = 0;
    };
    struct Misses {
        int count = 0;
        QDateTime lockedUntil;
    };

    void loadSessions();
    bool saveSessions();
    void purgeSmsCodes();
    // Sessions are kept by the digest of their value, so the state folder holds no live token.
    static QString sessionKey(const QString& session);

    StateStore* state_ = nullptr;
    LoginThrottle throttle_;
    QHash<QString, User> users_;  // by user id
    QHash<QString, User> fixtureUsers_;  // as the fixtures have them: those unchanged are not stored
    QHash<QString, Session> sessions_;  // by sessionKey
    QHash<QString, SmsCode> smsCodes_;  // by phone
    QHash<QString, QList<QDateTime>> smsByPhone_;   // when codes went to the number, in its window
    QHash<QString, QList<QDateTime>> smsByClient_;  // when the client was sent codes, in its window
    QDateTime smsPurged_;
    QHash<QString, Misses> misses_;     // by user id
    qint64 nextUserId_ = 100001;
};

}  // namespace lanyi::server
