/*
 * Keeps users, sessions, sign-in locks and SMS codes. Users come from two places: fixtures, held
 * in memory and not changed after load(), and the users table, which is asked first, so a saved
 * fixture user is read from his row from then on. Sessions live in the database, while misses and
 * SMS codes live in memory under mutex_ and are gone after a restart. load() has to run before
 * anything else, as it sets the database the other methods use.
 */
#include "Accounts.h"

#include "Database.h"
#include "Fixtures.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QRandomGenerator>

#include <algorithm>

namespace lanyi::server {
namespace {

constexpr qint64 SessionIdleSeconds = 12 * 3600;
constexpr qint64 SmsCodeSeconds = 10 * 60;
constexpr qint64 TempPasswordSeconds = 30 * 60;
// The fifth wrong guess removes the code, and a new one has to be asked for.
constexpr int SmsCodeTries = 5;
// last_use may lag behind the real last call by this much, so a session can end up to ten minutes
// short of its twelve idle hours.
constexpr qint64 SessionSaveSeconds = 10 * 60;

}  // namespace

void Accounts::load(const Fixtures& fixtures, Database& db, LoginThrottle throttle)
{
    db_ = &db;
    throttle_ = throttle;
    const QJsonArray list = fixtures.array(QStringLiteral("users"));
    for (const QJsonValue& v : list) {
        QJsonObject o = v.toObject();
        User u;
        u.userId = o.value(QStringLiteral("user_id")).toString();
        u.loginName = o.value(QStringLiteral("login_name")).toString();
        u.passwordDigest = o.value(QStringLiteral("password_sha256")).toString().toLower();
        // One bad entry stops the whole load with an exception.
        if (u.userId.isEmpty() || u.loginName.isEmpty() || u.passwordDigest.size() != 64)
            throw FixtureError("users: every user needs user_id, login_name and password_sha256");
        // The profile is copied into the login reply, so the digest must not stay in it.
        o.remove(QStringLiteral("password_sha256"));
        u.profile = o;
        // Ends up one above the highest fixture id, so that created users never get a fixture's
        // number. An id that is not a number counts as 0.
        firstUserId_ = std::max(firstUserId_, u.userId.toLongLong() + 1);
        fixtureUsers_.insert(u.userId, u);
    }
}

// `where` is pasted into the SQL text, so it must be a column name fixed in the code; only `value`
// is bound.
std::optional<User> Accounts::stored(const QString& where, const QString& value)
{
    Sql q(*db_,
          QStringLiteral("SELECT user_id, login_name, password_sha256, temp_sha256, temp_until, profile FROM users WHERE %1 = ?").arg(where),
          {value});
    if (!q.next())
        return std::nullopt;
    User u;
    u.userId = q.text(0);
    u.loginName = q.text(1);
    u.passwordDigest = q.text(2);
    u.tempDigest = q.text(3);
    // 0 stands for no one-time password, and tempUntil then stays invalid. save() writes it the
    // same way.
    if (q.number(4) > 0)
        u.tempUntil = QDateTime::fromSecsSinceEpoch(q.number(4), Qt::UTC);
    u.profile = QJsonDocument::fromJson(q.text(5).toUtf8()).object();
    return u;
}

std::optional<User> Accounts::byLoginName(const QString& loginName)
{
    if (loginName.isEmpty())
        return std::nullopt;
    if (auto u = stored(QStringLiteral("login_name"), loginName))
        return u;
    // A plain walk, since the fixtures are keyed by user id and not by login name.
    for (const User& u : std::as_const(fixtureUsers_)) {
        if (u.loginName == loginName)
            return u;
    }
    return std::nullopt;
}

std::optional<User> Accounts::byId(const QString& userId)
{
    if (auto u = stored(QStringLiteral("user_id"), userId))
        return u;
    const auto it = fixtureUsers_.constFind(userId);
    return it == fixtureUsers_.constEnd() ? std::nullopt : std::optional(*it);
}

// Replaces the whole row, so the User passed in must be complete, as byId() or byLoginName()
// returns it. A fixture user gets his own row this way.
void Accounts::save(const User& u)
{
    Sql(*db_,
        QStringLiteral("INSERT OR REPLACE INTO users(user_id, login_name, password_sha256, temp_sha256, temp_until, profile) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {u.userId, u.loginName, u.passwordDigest, u.tempDigest, u.tempUntil.isValid() ? u.tempUntil.toSecsSinceEpoch() : 0,
         QString::fromUtf8(QJsonDocument(u.profile).toJson(QJsonDocument::Compact))});
}

// Returns nothing once the limit on users is reached. The caller must have made sure that the
// login name is free.
std::optional<User> Accounts::create(const QString& loginName, const QString& passwordDigest)
{
    if (Sql::one(*db_, QStringLiteral("SELECT count(*) FROM users")).toLongLong() + fixtureUsers_.size() >= MaxUsers)
        return std::nullopt;
    // The counter outlasts a restart, and the fixtures may have grown since. With a highest
    // fixture id of 1005 and no counter yet, the new user gets 1006 and the counter becomes 1007.
    const qint64 next = std::max(firstUserId_, Sql::one(*db_, QStringLiteral("SELECT value FROM counters WHERE name = 'next_user_id'"), {}, 0).toLongLong());
    Sql(*db_, QStringLiteral("INSERT OR REPLACE INTO counters(name, value) VALUES ('next_user_id', ?)"), {next + 1});
    User u;
    u.userId = QString::number(next);
    u.loginName = loginName;
    u.passwordDigest = passwordDigest.toLower();
    // The empty fields are there so that the login reply has these keys from the first sign-in.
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
    save(u);
    return u;
}

bool Accounts::passwordMatches(const User& user, const QString& digest) const
{
    const QString given = digest.trimmed().toLower();
    if (given.size() != 64)
        return false;
    if (sameText(user.passwordDigest, given))
        return true;
    // Signing in does not use the one-time password up; it works until tempUntil passes or the
    // password is changed.
    return !user.tempDigest.isEmpty() && QDateTime::currentDateTimeUtc() < user.tempUntil
        && sameText(user.tempDigest, given);
}

qint64 Accounts::lockedFor(const User& user) const
{
    std::lock_guard lock(mutex_);
    const auto it = misses_.constFind(user.userId);
    if (it == misses_.constEnd() || !it->lockedUntil.isValid())
        return 0;
    // Rounded up to whole seconds, so 0 means the lock is really over: 1500 ms left gives 2, and 1
    // ms gives 1.
    return std::max<qint64>(0, (QDateTime::currentDateTimeUtc().msecsTo(it->lockedUntil) + 999) / 1000);
}

void Accounts::noteSignIn(const User& user, bool matched)
{
    std::lock_guard lock(mutex_);
    if (matched) {
        // Only a match clears the count. The end of a lock does not, so the next miss locks for
        // longer.
        misses_.remove(user.userId);
        return;
    }
    Misses& m = misses_[user.userId];
    ++m.count;
    const int over = m.count - throttle_.freeTries;
    if (over < 0)
        return;
    qint64 seconds = throttle_.firstLockSeconds;
    // Doubles once for each miss past the first lock. With 5 free tries and a first lock of 60
    // seconds, the fifth miss locks for 60, the sixth for 120, the seventh for 240. Stopping at
    // the maximum also keeps the number from overflowing.
    for (int i = 0; i < over && seconds < throttle_.maxLockSeconds; ++i)
        seconds *= 2;
    m.lockedUntil = QDateTime::currentDateTimeUtc().addSecs(std::min(seconds, throttle_.maxLockSeconds));
}

QJsonObject Accounts::loginReply(const User& user, const QString& session) const
{
    QJsonObject reply = user.profile;
    // Inserted after the profile is copied, so these values win over keys of the same name in it.
    reply.insert(QStringLiteral("user_id"), user.userId);
    reply.insert(QStringLiteral("login_name"), user.loginName);
    reply.insert(QStringLiteral("S"), session);
    reply.insert(QStringLiteral("session_id"), session);
    return reply;
}

// Sessions are stored under this hash; the token itself goes only to the phone.
QString Accounts::sessionKey(const QString& session) { return sha256Hex(session); }

QString Accounts::openSession(const QString& userId)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Room for the new one: idle sessions go, then the user's oldest beyond his share.
    Sql(*db_, QStringLiteral("DELETE FROM sessions WHERE last_use < ?"), {now - SessionIdleSeconds});
    // SQLite takes OFFSET only together with LIMIT, and -1 means no limit. Skipping the newest
    // MaxSessionsPerUser - 1 rows leaves room for one more: with a share of 3, the newest 2 stay.
    Sql(*db_,
        QStringLiteral("DELETE FROM sessions WHERE key IN (SELECT key FROM sessions WHERE user_id = ? ORDER BY last_use DESC LIMIT -1 OFFSET ?)"),
        {userId, MaxSessionsPerUser - 1});
    const QString token = randomHex(16);
    Sql(*db_, QStringLiteral("INSERT INTO sessions(key, user_id, last_use) VALUES (?, ?, ?)"), {sessionKey(token), userId, now});
    return token;
}

std::optional<QString> Accounts::sessionUser(const QString& session, bool touch)
{
    // Tokens from openSession() are 32 characters long, so a text over 64 is turned away without
    // hashing or a query.
    if (session.isEmpty() || session.size() > 64)
        return std::nullopt;
    const QString key = sessionKey(session);
    Sql q(*db_, QStringLiteral("SELECT user_id, last_use FROM sessions WHERE key = ?"), {key});
    if (!q.next())
        return std::nullopt;
    const QString userId = q.text(0);
    const qint64 lastUse = q.number(1);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A session that has idled too long is refused here, but its row stays until the next
    // openSession() sweeps it.
    if (now - lastUse > SessionIdleSeconds || !byId(userId))
        return std::nullopt;
    // The idle time is counted in hours; the file need not follow every call.
    if (touch && now - lastUse > SessionSaveSeconds) {
        Transaction t(*db_, true);
        Sql(*db_, QStringLiteral("UPDATE sessions SET last_use = ? WHERE key = ?"), {now, key});
        t.commit();
    }
    return userId;
}

// `keep` is the token as the phone sends it, and is hashed here to match the stored keys.
void Accounts::endSessions(const QString& userId, const QString& keep)
{
    Sql(*db_, QStringLiteral("DELETE FROM sessions WHERE user_id = ? AND key <> ?"),
        {userId, keep.isEmpty() ? QString() : sessionKey(keep)});
}

// Takes no lock itself; the caller must hold mutex_.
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

int Accounts::pendingSmsCodes() const
{
    // The count may include codes that have run out but have not been swept yet.
    std::lock_guard lock(mutex_);
    return static_cast<int>(smsCodes_.size());
}

namespace {

// Drops the times before the window; true when nothing is left.
bool trimWindow(QList<QDateTime>& times, const QDateTime& since)
{
    // Times are appended as they happen, so the oldest is in front and the walk can stop at the
    // first one inside the window.
    while (!times.isEmpty() && times.front() < since)
        times.removeFirst();
    return times.isEmpty();
}

void trimAll(QHash<QString, QList<QDateTime>>& table, const QDateTime& since)
{
    // Entries left empty are erased, so numbers and clients seen once do not pile up.
    for (auto it = table.begin(); it != table.end();)
        it = trimWindow(it.value(), since) ? table.erase(it) : std::next(it);
}

}  // namespace

std::optional<QString> Accounts::issueSmsCode(const QString& phone, const QString& client)
{
    std::lock_guard lock(mutex_);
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
    // Must be read before the next line, because operator[] adds the client to the table.
    const bool knownClient = smsByClient_.contains(client);
    QList<QDateTime>& byClient = smsByClient_[client];
    trimWindow(byClient, now.addSecs(-SmsClientWindowSeconds));
    // A phone that already has a code may replace it even when the table is full. The client table
    // already counts the new entry, hence > and not >=.
    const bool full = (smsCodes_.size() >= MaxSmsCodes && !smsCodes_.contains(phone))
        || (!knownClient && smsByClient_.size() > MaxSmsClients);
    if (byPhone.size() >= SmsCodesPerPhone || byClient.size() >= SmsCodesPerClient || full) {
        // The lookups above may have created empty entries; removing them keeps refused calls from
        // filling the tables.
        if (byPhone.isEmpty())
            smsByPhone_.remove(phone);
        if (byClient.isEmpty())
            smsByClient_.remove(client);
        return std::nullopt;
    }
    // Only issued codes count towards the limits; refused requests do not lengthen the wait.
    byPhone.append(now);
    byClient.append(now);
    const QString code = randomDigits(6);
    // Replaces an earlier code for the same phone and starts its wrong tries at 0.
    smsCodes_.insert(phone, SmsCode{code, now.addSecs(SmsCodeSeconds), 0});
    return code;
}

bool Accounts::takeSmsCode(const QString& phone, const QString& code)
{
    std::lock_guard lock(mutex_);
    // Codes that have run out go first, so the lookup below cannot find one.
    purgeSmsCodes();
    const auto it = smsCodes_.find(phone);
    if (it == smsCodes_.end())
        return false;
    if (code.size() != it->code.size() || !sameText(it->code, code)) {
        if (++it->wrongTries >= SmsCodeTries)
            smsCodes_.erase(it);
        return false;
    }
    // A code works once.
    smsCodes_.erase(it);
    return true;
}

QString Accounts::randomDigits(int count)
{
    QString s;
    // Drawn digit by digit so that leading zeros stay: 004217 is as likely as any other code.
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
    // Goes through all characters without stopping at the first difference, so the time taken does
    // not show how much of a guess was right.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<char16_t>(a.at(i).unicode() ^ b.at(i).unicode());
    return diff == 0;
}

}  // namespace lanyi::server
