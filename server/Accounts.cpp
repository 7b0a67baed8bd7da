#include "Accounts.h"

#include "Fixtures.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRandomGenerator>

#include <algorithm>

namespace lanyi::server {
namespace {

constexpr qint64 SessionIdleSeconds = 12 * 3600;
constexpr qint64 SmsCodeSeconds = 10 * 60;
constexpr qint64 TempPasswordSeconds = 30 * 60;
constexpr int SmsCodeTries = 5;

}  // namespace

void Accounts::load(const Fixtures& fixtures)
{
    const QJsonArray list = fixtures.array(QStringLiteral("users"));
    for (const QJsonValue& v : list) {
        QJsonObject o = v.toObject();
        User u;
        u.userId = o.value(QStringLiteral("user_id")).toString();
        u.loginName = o.value(QStringLiteral("login_name")).toString();
        u.passwordDigest = o.value(QStringLiteral("password_sha256")).toString().toLower();
        if (u.userId.isEmpty() || u.loginName.isEmpty() || u.passwordDigest.size() != 64)
            throw FixtureError("users: every user needs user_id, login_name and password_sha256");
        o.remove(QStringLiteral("password_sha256"));
        u.profile = o;
        nextUserId_ = std::max(nextUserId_, u.userId.toLongLong() + 1);
        users_.insert(u.userId, u);
    }
}

User* Accounts::byLoginName(const QString& loginName)
{
    for (User& u : users_) {
        if (u.loginName == loginName)
            return &u;
    }
    return nullptr;
}

User* Accounts::byId(const QString& userId)
{
    const auto it = users_.find(userId);
    return it == users_.end() ? nullptr : &it.value();
}

User& Accounts::create(const QString& loginName, const QString& passwordDigest)
{
    User u;
    u.userId = QString::number(nextUserId_++);
    u.loginName = loginName;
    u.passwordDigest = passwordDigest.toLower();
    u.profile = QJsonObject{
        {QStringLiteral("user_id"), u.userId},
        {QStringLiteral("login_name"), loginName},
        {QStringLiteral("phone"), loginName},
        {QStringLiteral("name"), QString()},
        {QStringLiteral("sex"), QString()},
        {QStringLiteral("id_card"), QString()},
        {QStringLiteral("treate_card"), QString()},
        {QStringLiteral("address"), QString()},
    };
    return users_.insert(u.userId, u).value();
}

bool Accounts::passwordMatches(const User& user, const QString& digest) const
{
    const QString given = digest.trimmed().toLower();
    if (given.size() != 64)
        return false;
    if (sameText(user.passwordDigest, given))
        return true;
    return !user.tempDigest.isEmpty() && QDateTime::currentDateTimeUtc() < user.tempUntil
        && sameText(user.tempDigest, given);
}

QJsonObject Accounts::loginReply(const User& user, const QString& session) const
{
    QJsonObject reply = user.profile;
    reply.insert(QStringLiteral("user_id"), user.userId);
    reply.insert(QStringLiteral("login_name"), user.loginName);
    reply.insert(QStringLiteral("S"), session);
    reply.insert(QStringLiteral("session_id"), session);
    return reply;
}

QString Accounts::openSession(const QString& userId)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (it->lastUse.secsTo(now) > SessionIdleSeconds)
            it = sessions_.erase(it);
        else
            ++it;
    }
    const QString token = randomHex(16);
    sessions_.insert(token, Session{userId, now});
    return token;
}

std::optional<QString> Accounts::sessionUser(const QString& session)
{
    if (session.isEmpty())
        return std::nullopt;
    const auto it = sessions_.find(session);
    if (it == sessions_.end())
        return std::nullopt;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (it->lastUse.secsTo(now) > SessionIdleSeconds || !users_.contains(it->userId)) {
        sessions_.erase(it);
        return std::nullopt;
    }
    it->lastUse = now;
    return it->userId;
}

QString Accounts::issueSmsCode(const QString& phone)
{
    const QString code = randomDigits(6);
    smsCodes_.insert(phone, SmsCode{code, QDateTime::currentDateTimeUtc().addSecs(SmsCodeSeconds), 0});
    return code;
}

bool Accounts::takeSmsCode(const QString& phone, const QString& code)
{
    const auto it = smsCodes_.find(phone);
    if (it == smsCodes_.end())
        return false;
    if (QDateTime::currentDateTimeUtc() >= it->until) {
        smsCodes_.erase(it);
        return false;
    }
    if (code.size() != it->code.size() || !sameText(it->code, code)) {
        if (++it->wrongTries >= SmsCodeTries)
            smsCodes_.erase(it);
        return false;
    }
    smsCodes_.erase(it);
    return true;
}

QString Accounts::randomDigits(int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s.append(QChar(u'0' + QRandomGenerator::system()->bounded(10)));
    return s;
}

QString Accounts::randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        raw[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

QString Accounts::sha256Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool Accounts::sameText(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    char16_t diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<char16_t>(a.at(i).unicode() ^ b.at(i).unicode());
    return diff == 0;
}

}  // namespace lanyi::server
