#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The one owner of who is signed in: every screen that signs in or out goes through here, and
// every request and upload reads the session from here. The state itself stays in `loginFlag`
// and `userInfoDict` (core/Globals.h), which screens read.
namespace Session {

void signIn(const QVariantMap& loginReply);  // signed in; the reply's keys are the user's details
void signOut();                              // nobody signed in, no details kept
// Signed out on this device while the details stay until the next sign-in or sign-out replaces
// them (after a password change).
void markSignedOut();
void updateDetails(const QVariantMap& fields);  // what the server took of an edit of the details
// The session "S" as the login reply gave it; "" when nobody is signed in or it is null.
QVariant id();

}  // namespace Session

// The head every request and upload text carries after its api code: client kind "T", build
// number "V" and session "S", in that order.
namespace Envelope {

QList<QPair<QString, QVariant>> head();

}  // namespace Envelope
