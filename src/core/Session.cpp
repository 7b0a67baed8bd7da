/*
 * Writes the sign-in flag and the details map held in the globals, and builds the request head
 * from the stored session and two settings.
 */
#include "core/Session.h"

#include "core/Globals.h"
#include "core/Settings.h"

namespace Session {

void signIn(const QVariantMap& loginReply)
{
    loginFlag = true;
    userInfoDict = loginReply;
}

void signOut()
{
    loginFlag = false;
    userInfoDict.clear();
}

void markSignedOut() { loginFlag = false; }

void updateDetails(const QVariantMap& fields)
{
    // Merges key by key: a key in fields replaces the stored value, and details not named there,
    // such as "S", survive.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        userInfoDict.insert(it.key(), it.value());
}

QVariant id()
{
    const QVariant s = userInfoDict.value(QStringLiteral("S"));
    return s.isNull() ? QVariant(QStringLiteral("")) : s;
}

}  // namespace Session

namespace Envelope {

QList<QPair<QString, QVariant>> head()
{
    return {{QStringLiteral("T"), Settings::clientKind()},
            {QStringLiteral("V"), Settings::bundleVersion()},
            {QStringLiteral("S"), Session::id()}};
}

}  // namespace Envelope
