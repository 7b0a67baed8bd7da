#pragma once

#include <QString>

// Every setting of the app. Each has a compiled-in default and can be overridden by the
// environment variable LANYI_<NAME> (the README lists them). Secrets among them (client key,
// pass phrases, upload app key, map key) must never be logged or shown.
namespace Settings {

QString value(const char* name);  // LANYI_<name> if set and non-empty, else the default

QString apiUrl();                // API_URL: the one endpoint of every api call and upload
QString clientKey();             // CLIENT_KEY: header "K", 32 upper-case hex digits
QString clientKind();            // CLIENT_KIND: "T" of every envelope, "3"
QString bundleVersion();         // BUNDLE_VERSION: "V" of every envelope
QString hospitalId();            // HOSPITAL_ID: "626"
QString hospitalName();          // HOSPITAL_NAME
QString hospitalPhone();         // HOSPITAL_PHONE: the telephone number in the booking rules
QString probePublicHost();       // PROBE_PUBLIC_HOST: host[:port] probed after a transport failure
QString probeServerHost();       // PROBE_SERVER_HOST: the api server's host[:port]
QString mapKey();                // MAP_KEY: map service key, 24 letters and digits
QString webHost();               // WEB_HOST: base URL of the hospital's web pages
QString sessionPassphrase();     // PASSPHRASE_SESSION: five lower-case letters
QString usernamePassphrase();    // PASSPHRASE_USERNAME: eight lower-case letters
QString passwordPassphrase();    // PASSPHRASE_PASSWORD: eight lower-case letters
QString uploadAppKey();          // UPLOAD_APP_KEY: 24 Base64 characters
int windowHeight();              // WINDOW_HEIGHT: the key window's height in points, 568
int versionAppId();              // VERSION_APP_ID: this app's id at the version service, 88
QString circularBannerUrl1();    // CIRCULAR_BANNER_URL1: 1st and 3rd picture of the circular home style
QString circularBannerUrl2();    // CIRCULAR_BANNER_URL2: its 2nd picture
QString pushCertificate();       // PUSH_CERTIFICATE: file name of the push test's PKCS#12 certificate
QString pushCertificatePassword();  // PUSH_CERTIFICATE_PASSWORD: five lower-case letters (secret)
QString pushDeviceToken();       // PUSH_DEVICE_TOKEN: 64 hex digits, the push test's device
QString pushGateway();           // PUSH_GATEWAY: host:port of the push service (loopback stand-in)
QString articleBaseUrl();        // ARTICLE_BASE_URL: where relative addresses of first-aid and guideline texts resolve

}  // namespace Settings
