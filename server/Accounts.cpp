#include "Accounts.h"

#include "Fixtures.h"
#include "StateStore.h"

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
constexpr qint64 SessionSaveSeconds = 10 * 60;

}  // namespace

namespace {

QString isoTime(const QDateTime& t) { return t.toUTC().toString(Qt::ISODate); }

QDateTime timeOf(const QJsonValue& v) { return QDateTime::fromString(v.toString(), Qt::ISODate); }

}  // namespace

void Accounts::load(const Fixtures& fixtures, StateStore& state, LoginThrottle throttle)
{
    state_ = &state;
    throttle_ = throttle;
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
    fixtureUsers_ = users_;

    // What the app changed since: new accounts, passwords and profiles.
    const QJsonObject stored = state.loadObject(QStringLiteral("accounts"));
    for (const QJsonValue& v : stored.value(QStringLiteral("users")).toArray()) {
        const QJsonObject o = v.toObject();
        User u;
        u.userId = o.value(QStringLiteral("user_id")).toString();
        u.loginName = o.value(QStringLiteral("login_name")).toString();
        u.passwordDigest = o.value(QStringLiteral("password_sha256")).toString();
        u.tempDigest = o.value(QStringLiteral("temp_sha256")).toString();
        u.tempUntil = timeOf(o.value(QStringLiteral("temp_until")));
        u.profile = o.value(QStringLiteral("profile")).toObject();
        if (u.userId.isEmpty() || u.loginName.isEmpty() || u.passwordDigest.size() != 64 || users_.size() >= MaxUsers)
            continue;
        nextUserId_ = std::max(nextUserId_, u.userId.toLongLong() + 1);
        users_.insert(u.userId, u);
    }
    nextUserId_ = std::max(nextUserId_, static_cast<qint64>(stored.value(QStringLiteral("next_user_id")).toDouble()));
    loadSessions();
}

bool Accounts::saveUsers()
{
    QJsonArray list;
    for (const User& u : std::as_const(users_)) {
        const auto fixture = fixtureUsers_.constFind(u.userId);
        if (fixture != fixtureUsers_.constEnd() && fixture->passwordDigest == u.passwordDigest && u.tempDigest.isEmpty()
            && fixture->profile == u.profile)
            continue;
        QJsonObject o{
            {QStringLiteral("user_id"), u.userId},
            {QStringLiteral("login_name"), u.loginName},
            {QStringLiteral("password_sha256"), u.passwordDigest},
            {QStringLiteral("profile"), u.profile},
        };
        if (!u.tempDigest.isEmpty()) {
            o.insert(QStringLiteral("temp_sha256"), u.tempDigest);
            o.insert(QStringLiteral("temp_until"), isoTime(u.tempUntil));
        }
        list.append(o);
    }
    return state_->save(QStringLiteral("accounts"),
                        QJsonObject{{QStringLiteral("users"), list}, {QStringLiteral("next_user_id"), static_cast<double>(nextUserId_)}});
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

User* Accounts::create(const QString& loginName, const QString& passwordDigest)
{
    if (users_.size() >= MaxUsers)
        return nullptr;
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
    return &users_.insert(u.userId, u).value();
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

qint64 Accounts::lockedFor(const User& user) const
{
    const auto it = misses_.constFind(user.userId);
    if (it == misses_.constEnd() || !it->lockedUntil.isValid())
        return 0;
    return std::max<qint64>(0, (QDateTime::currentDateTimeUtc().msecsTo(it->lockedUntil) + 999) / 1000);
}

void Accounts::noteSignIn(const User& user, bool matched)
{
    if (matched) {
        misses_.remove(user.userId);
        return;
    }
    Misses& m = misses_[user.userId];
    ++m.count;
    const int over = m.count - throttle_.freeTries;
    if (over < 0)
        return;
    qint64 seconds = throttle_.firstLockSeconds;
    for (int i = 0; i < over && seconds < throttle_.maxLockSeconds; ++i)
        seconds *= 2;
    m.lockedUntil = QDateTime::currentDateTimeUtc().addSecs(std::min(seconds, throttle_.maxLockSeconds));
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

QString Accounts::sessionKey(const QString& session) { return sha256Hex(session); }

void Accounts::loadSessions()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QJsonValue& v : state_->loadArray(QStringLiteral("sessions"))) {
        const QJsonObject o = v.toObject();
        const QString key = o.value(QStringLiteral("key")).toString();
        const QDateTime lastUse = timeOf(o.value(QStringLiteral("last_use")));
        const QString userId = o.value(QStringLiteral("user_id")).toString();
        if (key.size() != 64 || !lastUse.isValid() || lastUse.secsTo(now) > SessionIdleSeconds || !users_.contains(userId)
            || sessions_.size() >= MaxSessions)
            continue;
        sessions_.insert(key, Session{userId, lastUse, lastUse});
    }
}

bool Accounts::saveSessions()
{
    QJsonArray list;
    for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
        it->savedUse = it->lastUse;
        list.append(QJsonObject{{QStringLiteral("key"), it.key()},
                                {QStringLiteral("user_id"), it->userId},
                                {QStringLiteral("last_use"), isoTime(it->lastUse)}});
    }
    return state_->save(QStringLiteral("sessions"), list);
}

QString Accounts::openSession(const QString& userId)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Room for the new one: idle sessions go, then the user's (or everybody's) oldest.
    auto oldest = sessions_.end();
    auto oldestOfUser = sessions_.end();
    int ofUser = 0;
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (it->lastUse.secsTo(now) > SessionIdleSeconds) {
            it = sessions_.erase(it);
            continue;
        }
        if (oldest == sessions_.end() || it->lastUse < oldest->lastUse)
            oldest = it;
        if (it->userId == userId) {
            ++ofUser;
            if (oldestOfUser == sessions_.end() || it->lastUse < oldestOfUser->lastUse)
                oldestOfUser = it;
        }
        ++it;
    }
    if (ofUser >= MaxSessionsPerUser)
        sessions_.erase(oldestOfUser);
    else if (sessions_.size() >= MaxSessions)
        sessions_.erase(oldest);
    const QString token = randomHex(16);
    sessions_.insert(sessionKey(token), Session{userId, now, now});
    saveSessions();
    return token;
}

std::optional<QString> Accounts::sessionUser(const QString& session)
{
    if (session.isEmpty() || session.size() > 64)
        return std::nullopt;
    const auto it = sessions_.find(sessionKey(session));
    if (it == sessions_.end())
        return std::nullopt;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (it->lastUse.secsTo(now) > SessionIdleSeconds || !users_.contains(it->userId)) {
        sessions_.erase(it);
        saveSessions();
        return std::nullopt;
    }
    it->lastUse = now;
    const QString userId = it->userId;
    // The idle time is counted in hours; the folder need not follow every call.
    if (it->savedUse.secsTo(now) > SessionSaveSeconds)
        saveSessions();
    return userId;
}

void Accounts::endSessions(const QString& userId, const QString& keep)
{
    const QString kept = keep.isEmpty() ? QString() : sessionKey(keep);
    bool ended = false;
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (it->userId == userId && it.key() != kept) {
            it = sessions_.erase(it);
            ended = true;
        } else {
            ++it;
        }
    }
    if (ended)
        saveSessions();
}

void Accounts::purgeSmsCodes()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto it = smsCodes_.begin(); it != smsCodes_.end();) {
        if (now >= it->until)
            it = smsCodes_.erase(it);
        else
            ++it;
    }
}

namespace {

// Drops the times before the window; true when nothing is left.
bool trimWindow(QList<QDateTime>& times, const QDateTime& since)
{
    while (!times.isEmpty() && times.front() < since)
        times.removeFirst();
    return times.isEmpty();
}

void trimAll(QHash<QString, QList<QDateTime>>& table, const QDateTime& since)
{
    for (auto it = table.begin(); it != table.end();)
        it = trimWindow(it.value(), since) ? table.erase(it) : std::next(it);
}

}  // namespace

std::optional<QString> Accounts::issueSmsCode(const QString& phone, const QString& client)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The tables are swept whole at most once a second; the two entries at hand always.
    if (!smsPurged_.isValid() || smsPurged_.msecsTo(now) > 1000) {
        purgeSmsCodes();
        trimAll(smsByPhone_, now.addSecs(-SmsPhoneWindowSeconds));
        trimAll(smsByClient_, now.addSecs(-SmsClientWindowSeconds));
        smsPurged_ = now;
    }
    QList<QDateTime>& byPhone = smsByPhone_[phone];
    trimWindow(byPhone, now.addSecs(-SmsPhoneWindowSeconds));
    const bool knownClient = smsByClient_.contains(client);
    QList<QDateTime>& byClient = smsByClient_[client];
    trimWindow(byClient, now.addSecs(-SmsClientWindowSeconds));
    const bool full = (smsCodes_.size() >= MaxSmsCodes && !smsCodes_.contains(phone))
        || (!knownClient && smsByClient_.size() > MaxSmsClients);
    if (byPhone.size() >= SmsCodesPerPhone || byClient.size() >= SmsCodesPerClient || full) {
        if (byPhone.isEmpty())
            smsByPhone_.remove(phone);
        if (byClient.isEmpty())
            smsByClient_.remove(client);
        return std::nullopt;
    }
    byPhone.append(now);
    byClient.append(now);
    const QString code = randomDigits(6);
    smsCodes_.insert(phone, SmsCode{code, now.addSecs(SmsCodeSeconds), 0});
    return code;
}

bool Accounts::takeSmsCode(const QString& phone, const QString& code)
{
    purgeSmsCodes();
    const auto it = smsCodes_.find(phone);
    if (it == smsCodes_.end())
        return false;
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
