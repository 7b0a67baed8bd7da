// Accounts: SMS code, registration, login, forgotten password, password change, personal data.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace lanyi::server {
namespace {

constexpr qsizetype MaxName = 30;
constexpr qsizetype MaxCardNumber = 40;
constexpr qsizetype MaxAddress = 200;

// Eleven ASCII digits starting with 1. Callers trim the text first.
bool isMobile(const QString& phone)
{
    static const QRegularExpression re(QStringLiteral("^1[0-9]{10}$"));
    return re.match(phone).hasMatch();
}

QString lockedMessage(qint64 seconds)
{
    // Rounded up and never below one, so nobody is told to come back too early: 61 seconds reads
    // as 2 minutes.
    const qint64 minutes = std::max<qint64>(1, (seconds + 59) / 60);
    return QStringLiteral("密码错误次数过多，请%1分钟后再试").arg(minutes);
}

// The phone sends a password as the 64 hex digits of a SHA-256, in either case; code that stores
// one lowers it.
bool isDigest(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-fA-F]{64}$"));
    return re.match(text).hasMatch();
}

QJsonObject smsCode(const ApiCall& call, ServerContext& ctx)
{
    const QString phone = call.text(QStringLiteral("phone")).trimmed();
    if (!isMobile(phone))
        return fail(Result::BadRequest, QStringLiteral("请输入正确的手机号码"));
    if (ctx.accounts().byLoginName(phone))
        return fail(Result::PhoneTaken, QStringLiteral("该手机号已注册"));
    // Limited per phone number and per client; an empty result means a limit was reached, and no
    // SMS goes out.
    const auto code = ctx.accounts().issueSmsCode(phone, call.client);
    if (!code)
        return fail(Result::Busy, QStringLiteral("验证码发送过于频繁，请稍后再试"));
    // The code travels only in the SMS. The reply must not carry it, or it would prove nothing
    // about who holds the phone.
    ctx.sendSms(QStringLiteral("code"), phone, *code);
    return ok({}, QStringLiteral("验证码已发送，请注意查收"));
}

QJsonObject registerUser(const ApiCall& call, ServerContext& ctx)
{
    const QString phone = call.text(QStringLiteral("phone")).trimmed();
    const QString digest = call.text(QStringLiteral("password"));
    if (!isMobile(phone))
        return fail(Result::BadRequest, QStringLiteral("请输入正确的手机号码"));
    if (!isDigest(digest))
        return fail(Result::BadRequest, QStringLiteral("密码格式不正确"));
    if (ctx.accounts().byLoginName(phone))
        return fail(Result::PhoneTaken, QStringLiteral("该手机号已注册"));
    // Comes after the other checks because a correct code is used up here: a malformed password or
    // a taken number leaves it good for another try.
    if (!ctx.accounts().takeSmsCode(phone, call.text(QStringLiteral("valid")).trimmed()))
        return fail(Result::BadSmsCode, QStringLiteral("验证码错误或已过期"));
    // Accounts::create() does not look for an existing login name, so the byLoginName() check
    // above has to stay ahead of it.
    if (!ctx.accounts().create(phone, digest))
        return fail(Result::Busy, QStringLiteral("注册人数已满，请稍后再试"));
    return ok({}, QStringLiteral("注册成功"));
}

QJsonObject login(const ApiCall& call, ServerContext& ctx)
{
    const std::optional<User> user = ctx.accounts().byLoginName(call.text(QStringLiteral("login_name")).trimmed());
    // An unknown name gets the same reply as a wrong password.
    if (!user)
        return fail(Result::WrongCredentials, QStringLiteral("用户名或密码错误"));
    // Asked before the password is looked at, so during a lock even the right password is refused
    // and no further miss is counted.
    if (const qint64 wait = ctx.accounts().lockedFor(*user))
        return fail(Result::AccountLocked, lockedMessage(wait));
    const bool matched = ctx.accounts().passwordMatches(*user, call.text(QStringLiteral("password")));
    // Has to come before lockedFor() is asked again: the miss that starts a lock is then answered
    // with the waiting time.
    ctx.accounts().noteSignIn(*user, matched);
    if (!matched) {
        if (const qint64 wait = ctx.accounts().lockedFor(*user))
            return fail(Result::AccountLocked, lockedMessage(wait));
        return fail(Result::WrongCredentials, QStringLiteral("用户名或密码错误"));
    }
    const QString session = ctx.accounts().openSession(user->userId);
    return ok(ctx.accounts().loginReply(*user, session));
}

// A one-time password by SMS; the old password keeps working, so an unlucky tap on
// "忘记密码》" locks nobody out.
QJsonObject forgotPassword(const ApiCall& call, ServerContext& ctx)
{
    const QString phone = call.text(QStringLiteral("phone")).trimmed();
    std::optional<User> user = ctx.accounts().byLoginName(phone);
    if (!user)
        return fail(Result::PhoneUnknown, QStringLiteral("该手机号未注册"));
    const QString temp = Accounts::randomDigits(6);
    // Only the digest is kept, in the form the phone sends at login, so passwordMatches() can
    // compare the two directly. A second request replaces the first one-time password.
    user->tempDigest = Accounts::sha256Hex(temp);
    user->tempUntil = QDateTime::currentDateTimeUtc().addSecs(30 * 60);
    ctx.accounts().save(*user);
    ctx.sendSms(QStringLiteral("password"), phone, temp);
    return ok({}, QStringLiteral("新密码已通过短信发送，请注意查收"));
}

QJsonObject changePassword(const ApiCall& call, ServerContext& ctx)
{
    std::optional<User> user = ctx.accounts().byId(call.userId);
    if (!user)
        return fail(Result::NotSignedIn, QStringLiteral("登录已失效，请重新登录"));
    const QString next = call.text(QStringLiteral("new_psw"));
    if (!isDigest(next))
        return fail(Result::BadRequest, QStringLiteral("密码格式不正确"));
    // Shares its count of misses with login, so guessing the old password here locks sign-in as
    // well.
    if (const qint64 wait = ctx.accounts().lockedFor(*user))
        return fail(Result::AccountLocked, lockedMessage(wait));
    // A one-time password that has not run out is accepted as the old one, which lets someone who
    // forgot theirs set a new one.
    const bool matched = ctx.accounts().passwordMatches(*user, call.text(QStringLiteral("old_psw")));
    ctx.accounts().noteSignIn(*user, matched);
    // The miss that starts a lock is still answered as a wrong old password; the next try gets the
    // waiting time.
    if (!matched)
        return fail(Result::WrongOldPassword, QStringLiteral("旧密码不正确"));
    user->passwordDigest = next.toLower();
    // Otherwise the one-time password would go on working beside the new one until it ran out.
    user->tempDigest.clear();
    // Whoever else held the old password is signed out; this phone stays signed in.
    ctx.accounts().endSessions(user->userId, call.text(QStringLiteral("S")));
    ctx.accounts().save(*user);
    return ok({}, QStringLiteral("密码修改成功"));
}

QJsonObject savePersonalData(const ApiCall& call, ServerContext& ctx)
{
    std::optional<User> user = ctx.accounts().byId(call.userId);
    if (!user)
        return fail(Result::NotSignedIn, QStringLiteral("登录已失效，请重新登录"));
    QString name, idCard, card, address;
    // The first field that boundedText() refuses ends the call with its reply. The profile is
    // touched only after all checks, so a refused call changes nothing.
    for (const auto& [key, max, out] : {std::tuple{QStringLiteral("name"), MaxName, &name},
                                        std::tuple{QStringLiteral("id_card"), MaxCardNumber, &idCard},
                                        std::tuple{QStringLiteral("treate_card"), MaxCardNumber, &card},
                                        std::tuple{QStringLiteral("address"), MaxAddress, &address}}) {
        if (auto refused = call.boundedText(key, max, *out))
            return *refused;
    }
    // The address is the one text field that may be empty.
    if (name.trimmed().isEmpty() || idCard.trimmed().isEmpty() || card.trimmed().isEmpty())
        return fail(Result::BadRequest, QStringLiteral("个人资料不完整"));
    // Chinese identity numbers have 18 characters, or 15 in the older form. Only the length is
    // checked.
    if (idCard.size() != 15 && idCard.size() != 18)
        return fail(Result::BadRequest, QStringLiteral("身份证号格式不正确"));
    // Whatever is not "1", a missing field included, is stored as "2".
    const QString sex = call.text(QStringLiteral("sex")) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
    // Only these five keys are replaced; whatever else the profile holds is saved back as it was.
    user->profile.insert(QStringLiteral("name"), name);
    user->profile.insert(QStringLiteral("id_card"), idCard);
    user->profile.insert(QStringLiteral("treate_card"), card);
    user->profile.insert(QStringLiteral("address"), address);
    user->profile.insert(QStringLiteral("sex"), sex);
    ctx.accounts().save(*user);
    return ok({}, QStringLiteral("信息修改成功"));
}

}  // namespace

void registerAccountApi(ApiRegistry& registry, ServerContext&)
{
    registry.add(QStringLiteral("U001001"), smsCode);
    registry.add(QStringLiteral("U001002"), registerUser);
    registry.add(QStringLiteral("U001003"), login);
    registry.add(QStringLiteral("U001004"), forgotPassword);
    registry.add(QStringLiteral("U001005"), changePassword, true);
    registry.add(QStringLiteral("U001006"), savePersonalData, true);
    // U001001 is not listed: issueSmsCode() keeps its codes in memory. Login is, because opening a
    // session deletes and inserts rows.
    registry.markWriting({QStringLiteral("U001002"), QStringLiteral("U001003"), QStringLiteral("U001004"), QStringLiteral("U001005"),
                          QStringLiteral("U001006")});
}

}  // namespace lanyi::server
