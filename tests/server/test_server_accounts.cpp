// Accounts (login, registration, password, personal data), the version check and feedback.
#include "ServerHarness.h"

#include <QRegularExpression>

namespace lanyi::server::test {
namespace {

// A request with nothing but its transaction code, for calls that need no other fields.
QJsonObject tx(const char* code) { return {{QStringLiteral("TX"), QLatin1String(code)}}; }

// Works on a copy: fields in more replace those of the same name, the rest stay. Tests use it to
// spoil one field of a valid request while the valid one remains for later.
QJsonObject with(QJsonObject o, const QJsonObject& more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

TEST_F(ServerTest, LoginGivesTheUserAndAFreshSession)
{
    const QJsonObject first = login();
    ASSERT_EQ(R(first), 200) << I(first).toStdString();
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), QStringLiteral("张晓明"));
    EXPECT_EQ(first.value(QStringLiteral("login_name")).toString(), SamplePhone);
    // Trimmed first, so a value of blanks alone counts as missing too.
    for (const char* key : {"user_id", "sex", "id_card", "treate_card", "address"})
        EXPECT_FALSE(first.value(QLatin1String(key)).toString().trimmed().isEmpty()) << key;
    const QString s = first.value(QStringLiteral("S")).toString();
    EXPECT_EQ(first.value(QStringLiteral("session_id")).toString(), s);
    // The session is 32 lower-case hex digits, and S and session_id carry the same value.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(s).hasMatch());
    EXPECT_FALSE(first.contains(QStringLiteral("password_sha256")));
    EXPECT_FALSE(first.contains(QStringLiteral("password")));

    // Each login opens its own session; both stay usable.
    const QJsonObject second = login();
    EXPECT_NE(second.value(QStringLiteral("S")).toString(), s);
    // login() has just overwritten the stored session, so the first one is passed by hand. A 200
    // also relies on the sample patient having appointments; without them the answer would be 656.
    EXPECT_EQ(R(call(tx("G002009"), s)), 200);
    // The digest is compared, whatever case its hex digits come in.
    EXPECT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("U001003")},
                      {QStringLiteral("login_name"), SamplePhone},
                      {QStringLiteral("password"), digest(SamplePassword).toUpper()}})),
              200);
}

// A wrong password, an unknown phone and empty fields get the same code and text, so the reply
// does not tell which part was wrong.
TEST_F(ServerTest, WrongLoginsAreRefusedAlike)
{
    // hashed tells whether the password is sent as its digest or exactly as written. The last case
    // sends an empty string, not the digest of one.
    const struct {
        QString phone;
        QString password;
        bool hashed;
    } cases[] = {
        {SamplePhone, QStringLiteral("lanyi124"), true},
        {SamplePhone, SamplePassword, false},  // the plain password is not its digest
        {QStringLiteral("13800138001"), SamplePassword, true},
        {QString(), SamplePassword, true},
        {SamplePhone, QString(), false},
    };
    for (const auto& tc : cases) {
        const QJsonObject reply = call({{QStringLiteral("TX"), QStringLiteral("U001003")},
                                        {QStringLiteral("login_name"), tc.phone},
                                        {QStringLiteral("password"), tc.hashed ? digest(tc.password) : tc.password}});
        // Only four of the five cases name the sample phone or leave the password wrong in the
        // same way, yet none may reach the 606 of a locked account; more cases with SamplePhone
        // could, since ThrottleTest gets it at the fifth wrong password.
        EXPECT_EQ(R(reply), 601) << tc.phone.toStdString();
        EXPECT_EQ(I(reply), QStringLiteral("用户名或密码错误"));
        EXPECT_FALSE(reply.contains(QStringLiteral("S")));
    }
}

TEST_F(ServerTest, RegistrationNeedsTheSmsCodeOnce)
{
    const QString phone = QStringLiteral("13700137000");
    const QJsonObject sendCode{{QStringLiteral("TX"), QStringLiteral("U001001")}, {QStringLiteral("phone"), phone}};
    // Ten digits starting with 2 are no valid phone (400), and a phone that already has an account
    // gets 602. Neither sends a message, which the count of one below confirms.
    EXPECT_EQ(R(call(with(sendCode, {{QStringLiteral("phone"), QStringLiteral("2370013700")}}))), 400);
    EXPECT_EQ(R(call(with(sendCode, {{QStringLiteral("phone"), SamplePhone}}))), 602);
    ASSERT_EQ(R(call(sendCode)), 200);
    const QStringList sent = smsSent();
    ASSERT_EQ(sent.size(), 1);
    const QStringList parts = sent.front().split(QLatin1Char(' '));
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], QStringLiteral("code"));
    EXPECT_EQ(parts[1], phone);
    const QString code = parts[2];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(code).hasMatch());

    const QJsonObject registration{{QStringLiteral("TX"), QStringLiteral("U001002")},
                                   {QStringLiteral("phone"), phone},
                                   {QStringLiteral("password"), digest(QStringLiteral("新密码abc"))},
                                   {QStringLiteral("valid"), code}};
    // The code is any six digits, so a fixed wrong value could happen to be the right one. If it
    // is 000000 the test sends 111111, otherwise 000000.
    const QString wrong = code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    // Neither the wrong code nor the malformed password uses up the real code: the registration
    // below still succeeds with it.
    EXPECT_EQ(R(call(with(registration, {{QStringLiteral("valid"), wrong}}))), 603);
    EXPECT_EQ(R(call(with(registration, {{QStringLiteral("password"), QStringLiteral("plain")}}))), 400);
    EXPECT_EQ(R(login(phone, QStringLiteral("新密码abc"))), 601);  // not yet registered
    const QJsonObject done = call(registration);
    ASSERT_EQ(R(done), 200) << I(done).toStdString();
    // The phone has an account by now, so the repeat gets the same 602 as the request for a code
    // did above.
    EXPECT_EQ(R(call(registration)), 602);

    const QJsonObject signedIn = login(phone, QStringLiteral("新密码abc"));
    ASSERT_EQ(R(signedIn), 200);
    // A missing field reads as an empty string as well, so this accepts both forms of having no
    // card.
    EXPECT_EQ(signedIn.value(QStringLiteral("treate_card")).toString(), QString());
    // A new account has no appointments yet.
    EXPECT_EQ(R(call(tx("G002009"))), 656);
}

TEST_F(ServerTest, PasswordChangeChecksTheOldDigest)
{
    ASSERT_EQ(R(login()), 200);
    const QJsonObject change{{QStringLiteral("TX"), QStringLiteral("U001005")},
                             {QStringLiteral("old_psw"), digest(SamplePassword)},
                             {QStringLiteral("new_psw"), digest(QStringLiteral("654321"))}};
    // The refused change leaves the password alone, as the next call succeeds with the same old
    // digest.
    const QJsonObject wrongOld = call(with(change, {{QStringLiteral("old_psw"), digest(QStringLiteral("lanyi321"))}}));
    EXPECT_EQ(R(wrongOld), 604);
    EXPECT_EQ(I(wrongOld), QStringLiteral("旧密码不正确"));
    ASSERT_EQ(R(call(change)), 200);
    EXPECT_EQ(R(login(SamplePhone, SamplePassword)), 601);
    EXPECT_EQ(R(login(SamplePhone, QStringLiteral("654321"))), 200);
}

TEST_F(ServerTest, ForgottenPasswordSendsAOneTimePassword)
{
    // An unknown phone gets 605 and no message; the single entry expected below belongs to the
    // second request.
    EXPECT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("U001004")}, {QStringLiteral("phone"), QStringLiteral("13600136000")}})), 605);
    ASSERT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("U001004")}, {QStringLiteral("phone"), SamplePhone}})), 200);
    const QStringList sent = smsSent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.front().startsWith(QStringLiteral("password ") + SamplePhone + QLatin1Char(' ')));
    // Takes everything from the third part on, so a password with a space in it would stay whole:
    // "password 13800138000 ab cd" gives "ab cd".
    EXPECT_EQ(R(login(SamplePhone, sent.front().section(QLatin1Char(' '), 2))), 200);
    // Asking for a one-time password does not replace the old one, which still works even after
    // the new one has been used. Otherwise anyone who knows a phone number could lock its owner
    // out.
    EXPECT_EQ(R(login(SamplePhone, SamplePassword)), 200);
}

TEST_F(ServerTest, PersonalDataIsSavedForTheSignedInUser)
{
    ASSERT_EQ(R(login(NoCardPhone)), 200);
    const QJsonObject save{{QStringLiteral("TX"), QStringLiteral("U001006")},
                           {QStringLiteral("name"), QStringLiteral("王丽")},
                           {QStringLiteral("id_card"), QStringLiteral("33010619900101002X")},
                           {QStringLiteral("address"), QString()},
                           {QStringLiteral("treate_card"), QStringLiteral("620099998888")},
                           {QStringLiteral("sex"), QStringLiteral("2")}};
    // Each request spoils one field: a card number of two blanks, then an id_card of 16 digits.
    // The empty address in the valid request is allowed.
    for (const QJsonObject& bad : {with(save, {{QStringLiteral("treate_card"), QStringLiteral("  ")}}),
                                   with(save, {{QStringLiteral("id_card"), QStringLiteral("1234567890123456")}})})
        EXPECT_EQ(R(call(bad)), 400);
    ASSERT_EQ(R(call(save)), 200);

    // The login reply carries the personal data, so signing in again reads back what was stored,
    // including the X that ends the id_card.
    const QJsonObject again = login(NoCardPhone);
    EXPECT_EQ(again.value(QStringLiteral("treate_card")).toString(), QStringLiteral("620099998888"));
    EXPECT_EQ(again.value(QStringLiteral("id_card")).toString(), QStringLiteral("33010619900101002X"));
    EXPECT_EQ(again.value(QStringLiteral("sex")).toString(), QStringLiteral("2"));
    EXPECT_EQ(again.value(QStringLiteral("address")).toString(), QString());
    // The sample patient is untouched.
    EXPECT_EQ(login().value(QStringLiteral("treate_card")).toString(), QStringLiteral("620012345678"));
}

TEST_F(ServerTest, VersionCheckFollowsTheMode)
{
    const QJsonObject check{{QStringLiteral("TX"), QStringLiteral("Z012001")}, {QStringLiteral("version_num"), QStringLiteral("100")}, {QStringLiteral("id"), 88}};
    const struct {
        VersionMode mode;
        int isUpdate;
    } cases[] = {{VersionMode::Forced, 1}, {VersionMode::Optional, 0}, {VersionMode::Current, 2}};
    // SetUp has already started a server in Current mode; each round replaces it. Current comes
    // last because the check after the loop needs that server.
    for (const auto& tc : cases) {
        startServer(tc.mode);
        // The empty session shows that the version check works before anyone has signed in.
        const QJsonObject reply = call(check, QString());
        ASSERT_EQ(R(reply), 200);
        // The default of -1 matters: a missing is_update would otherwise read as 0, which is the
        // right answer for Optional.
        EXPECT_EQ(reply.value(QStringLiteral("is_update")).toInt(-1), tc.isUpdate);
        EXPECT_FALSE(reply.value(QStringLiteral("edition")).toString().isEmpty());
        EXPECT_FALSE(reply.value(QStringLiteral("content")).toString().isEmpty());
        // The link has to name the port of the server just started, which startServer has stored
        // in port.
        EXPECT_EQ(reply.value(QStringLiteral("link")).toString(), QStringLiteral("http://127.0.0.1:%1/download.htm").arg(port));
    }
    // In Current mode the edition offered equals the version_num the client sent, 100.
    EXPECT_EQ(call(check, QString()).value(QStringLiteral("edition")).toString(), QStringLiteral("100"));
}

TEST_F(ServerTest, FeedbackNeedsContentAndContact)
{
    const QJsonObject feedback{{QStringLiteral("TX"), QStringLiteral("Z011001")},
                               {QStringLiteral("content"), QStringLiteral("好 ---来自随身澜一医iOS客户端(100)")},
                               {QStringLiteral("contact_way"), QStringLiteral("13800138000")}};
    // Feedback is accepted with an empty session; the two calls after it each blank one required
    // field and get 400.
    EXPECT_EQ(R(call(feedback, QString())), 200);
    EXPECT_EQ(R(call(with(feedback, {{QStringLiteral("content"), QString()}}), QString())), 400);
    EXPECT_EQ(R(call(with(feedback, {{QStringLiteral("contact_way"), QString()}}), QString())), 400);
}

}  // namespace
}  // namespace lanyi::server::test

namespace lanyi::server::test {
namespace {

// Whoever else held the old password (another phone, a thief) is signed out by a change;
// the phone that changed it stays signed in.
TEST_F(ServerTest, PasswordChangeEndsTheAccountsOtherSessions)
{
    ASSERT_EQ(R(login()), 200);
    // Each login overwrites the stored session, so it is copied before the next one. The test ends
    // up with two sessions of one account and one of another.
    const QString other = session;
    ASSERT_EQ(R(login()), 200);
    const QString mine = session;
    ASSERT_EQ(R(login(NoCardPhone, SamplePassword)), 200);
    const QString someoneElse = session;
    // The change must go out under this session, as it is the one expected to survive.
    session = mine;
    ASSERT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("U001005")},
                      {QStringLiteral("old_psw"), digest(SamplePassword)},
                      {QStringLiteral("new_psw"), digest(QStringLiteral("654321"))}})),
              200);
    const QJsonObject personal{{QStringLiteral("TX"), QStringLiteral("G002009")}};
    // 403 is the answer for a session that has ended. The two checks below only rule it out,
    // because a user without appointments gets 656 and not 200.
    EXPECT_EQ(R(call(personal, other)), 403);
    EXPECT_NE(R(call(personal, mine)), 403);
    EXPECT_NE(R(call(personal, someoneElse)), 403);
}

// Shortens the first lock to one second so that the test can wait for it to end. startServer calls
// adjust before it builds the server, so the setting is in place from the start.
class ThrottleTest : public ServerTest {
protected:
    void adjust(ServerOptions& options) override { options.loginThrottle.firstLockSeconds = 1; }
};

// Wrong passwords in a row make the account wait, with a message saying how long; the right
// password waits too, other accounts do not, and after the wait it signs in again.
TEST_F(ThrottleTest, RepeatedWrongPasswordsMakeTheAccountWait)
{
    // Four wrong passwords get the ordinary 601; the fifth, sent below, is itself answered with
    // 606.
    for (int i = 1; i < 5; ++i)
        ASSERT_EQ(R(login(SamplePhone, QStringLiteral("wrong%1").arg(i))), 601) << i;
    const QJsonObject locked = login(SamplePhone, QStringLiteral("wrong5"));
    EXPECT_EQ(R(locked), 606);
    // The lock lasts one second here, yet the text still speaks of 1 minute.
    EXPECT_EQ(I(locked), QStringLiteral("密码错误次数过多，请1分钟后再试"));
    // From here to the polling the checks count on the one-second lock still holding, so nothing
    // slow belongs between them.
    EXPECT_EQ(R(login()), 606);
    EXPECT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("U001003")},
                      {QStringLiteral("login_name"), SamplePhone},
                      {QStringLiteral("password"), digest(SamplePassword)}})),
              606);
    EXPECT_EQ(R(login(NoCardPhone, SamplePassword)), 200);

    int reply = 0;
    // Tries to log in until the answer is no longer 606 and keeps the last code in reply. This can
    // only end if tries during the lock do not keep extending it.
    EXPECT_TRUE(waitUntil([&] { return (reply = R(login())) != 606; }, 15000));
    EXPECT_EQ(reply, 200);
    // Signed in: the count starts again.
    EXPECT_EQ(R(login(SamplePhone, QStringLiteral("wrong6"))), 601);
}

}  // namespace
}  // namespace lanyi::server::test
