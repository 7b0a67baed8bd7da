// Accounts: SMS code, registration, login, forgotten password, password change, personal data.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QDateTime>
#include <QRegularExpression>

namespace lanyi::server {
namespace {

bool isMobile(const QString& phone)
{
    static const QRegularExpression re(QStringLiteral("^1[0-9]{10}$"));
    return re.match(phone).hasMatch();
}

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
    ctx.sendSms(QStringLiteral("code"), phone, ctx.accounts().issueSmsCode(phone));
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
    if (!ctx.accounts().takeSmsCode(phone, call.text(QStringLiteral("valid")).trimmed()))
        return fail(Result::BadSmsCode, QStringLiteral("验证码错误或已过期"));
    ctx.accounts().create(phone, digest);
    return ok({}, QStringLiteral("注册成功"));
}

QJsonObject login(const ApiCall& call, ServerContext& ctx)
{
    User* user = ctx.accounts().byLoginName(call.text(QStringLiteral("login_name")).trimmed());
    if (!user || !ctx.accounts().passwordMatches(*user, call.text(QStringLiteral("password"))))
        return fail(Result::WrongCredentials, QStringLiteral("用户名或密码错误"));
    const QString session = ctx.accounts().openSession(user->userId);
    return ok(ctx.accounts().loginReply(*user, session));
}

// A one-time password by SMS; the old password keeps working, so an unlucky tap on
// "忘记密码》" locks nobody out.
QJsonObject forgotPassword(const ApiCall& call, ServerContext& ctx)
{
    const QString phone = call.text(QStringLiteral("phone")).trimmed();
    User* user = ctx.accounts().byLoginName(phone);
    if (!user)
        return fail(Result::PhoneUnknown, QStringLiteral("该手机号未注册"));
    const QString temp = Accounts::randomDigits(6);
    user->tempDigest = Accounts::sha256Hex(temp);
    user->tempUntil = QDateTime::currentDateTimeUtc().addSecs(30 * 60);
    ctx.sendSms(QStringLiteral("password"), phone, temp);
    return ok({}, QStringLiteral("新密码已通过短信发送，请注意查收"));
}

QJsonObject changePassword(const ApiCall& call, ServerContext& ctx)
{
    User* user = ctx.accounts().byId(call.userId);
    if (!user)
        return fail(Result::NotSignedIn, QStringLiteral("登录已失效，请重新登录"));
    const QString next = call.text(QStringLiteral("new_psw"));
    if (!isDigest(next))
        return fail(Result::BadRequest, QStringLiteral("密码格式不正确"));
    if (!ctx.accounts().passwordMatches(*user, call.text(QStringLiteral("old_psw"))))
        return fail(Result::WrongOldPassword, QStringLiteral("旧密码不正确"));
    user->passwordDigest = next.toLower();
    user->tempDigest.clear();
    return ok({}, QStringLiteral("密码修改成功"));
}

QJsonObject savePersonalData(const ApiCall& call, ServerContext& ctx)
{
    User* user = ctx.accounts().byId(call.userId);
    if (!user)
        return fail(Result::NotSignedIn, QStringLiteral("登录已失效，请重新登录"));
    const QString name = call.text(QStringLiteral("name"));
    const QString idCard = call.text(QStringLiteral("id_card"));
    const QString card = call.text(QStringLiteral("treate_card"));
    if (name.trimmed().isEmpty() || idCard.trimmed().isEmpty() || card.trimmed().isEmpty())
        return fail(Result::BadRequest, QStringLiteral("个人资料不完整"));
    if (idCard.size() != 15 && idCard.size() != 18)
        return fail(Result::BadRequest, QStringLiteral("身份证号格式不正确"));
    const QString sex = call.text(QStringLiteral("sex")) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
    user->profile.insert(QStringLiteral("name"), name);
    user->profile.insert(QStringLiteral("id_card"), idCard);
    user->profile.insert(QStringLiteral("treate_card"), card);
    user->profile.insert(QStringLiteral("address"), call.text(QStringLiteral("address")));
    user->profile.insert(QStringLiteral("sex"), sex);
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
}

}  // namespace lanyi::server
