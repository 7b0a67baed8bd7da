#pragma once

#include <QString>
#include <optional>
#include <utility>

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
qint64 maxReplyBytes();          // MAX_REPLY_BYTES: the largest api reply taken in, 32 MiB
int requestTimeoutMs();          // REQUEST_TIMEOUT: seconds an api call or upload may stand still, 10

// Hospital guidance and maps.
QString hospitalMapName();       // HOSPITAL_MAP_NAME: pin and hand-off title; empty: HOSPITAL_NAME and twelve blanks
double hospitalLatitude();       // HOSPITAL_LATITUDE: degrees, 30.2638
double hospitalLongitude();      // HOSPITAL_LONGITUDE: degrees, 120.1762
// USER_LOCATION: "latitude,longitude" that the offline location service reports; empty or
// unreadable: no fix ever arrives.
std::optional<std::pair<double, double>> userLocation();
QString mapAppName();            // MAP_APP_NAME: the map maker's own app in the hand-off sheet
QString mapAppScheme();          // MAP_APP_SCHEME: its URL scheme
QString appUrlScheme();          // APP_URL_SCHEME: how other map apps come back to this one
QString amapSourceApplication(); // AMAP_SOURCE_APPLICATION: this app's name for 高德地图
QString mapAppStoreUrl();        // MAP_APP_STORE_URL: App Store page of the maker's app
QString googleMapsStoreUrl();    // GOOGLE_MAPS_STORE_URL
QString amapStoreUrl();          // AMAP_STORE_URL
QString articleBaseUrl();        // ARTICLE_BASE_URL: where relative addresses of first-aid and guideline texts resolve

// Health news and articles.
QString sourceAppStoreUrl();     // SOURCE_APP_STORE_URL: App Store page of 禾悦健康, the news source

}  // namespace Settings
