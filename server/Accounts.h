#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace lanyi::server {

class Fixtures;

struct User {
    QString userId;
    QString loginName;       // the mobile number the account signs in with
    QString passwordDigest;  // lower-case hex SHA-256 of the password, as the app sends it
    QString tempDigest;      // a one-time password sent by SMS after "forgot password"
    QDateTime tempUntil;
    QJsonObject profile;     // "name", "sex", "id_card", "treate_card", "address", ...
};

// Accounts, sign-in sessions and pending SMS codes. Callers hold the server's state lock.
class Accounts {
public:
    void load(const Fixtures& fixtures);

    User* byLoginName(const QString& loginName);
    User* byId(const QString& userId);
    User& create(const QString& loginName, const QString& passwordDigest);

    bool passwordMatches(const User& user, const QString& digest) const;

    // The login reply: the user's data with a fresh session in "S" and "session_id".
    QJsonObject loginReply(const User& user, const QString& session) const;

    QString openSession(const QString& userId);
    std::optional<QString> sessionUser(const QString& session);

    // A fresh six-digit code for the number, replacing any earlier one.
    QString issueSmsCode(const QString& phone);
    // True once for the right code within its lifetime; a few wrong tries void it.
    bool takeSmsCode(const QString& phone, const QString& code);

    static QString randomDigits(int count);
    static QString randomHex(int bytes);
    static QString sha256Hex(const QString& text);
    static bool sameText(const QString& a, const QString& b);  // constant time on equal lengths

private:
    struct Session {
        QString userId;
        QDateTime lastUse;
    };
    struct SmsCode {
        QString code;
        QDateTime until;
        int wrongTries = 0;
    };

    QHash<QString, User> users_;  // by user id
    QHash<QString, Session> sessions_;
    QHash<QString, SmsCode> smsCodes_;  // by phone
    qint64 nextUserId_ = 100001;
};

}  // namespace lanyi::server
