/*
 * Resolves each setting by name at the moment it is asked for: a non-empty environment variable
 * wins, then the built-in table. The named getters go through value(), and those that return
 * numbers also parse and range-check the text, falling back to a fixed number when it is unusable.
 * Several addresses are derived from others when left empty, so overriding API_URL also moves the
 * web host, and with it the banners and the article base. Nothing is cached except the table
 * itself.
 */
#include "core/Settings.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

namespace Settings {
namespace {

// Built once, on the first lookup that finds no environment value. An entry with an empty QString
// marks a setting whose getter derives the value; a new setting of that kind needs such a fallback
// in its getter, since value() just returns the empty text.
const std::map<std::string, QString>& defaults()
{
    static const std::map<std::string, QString> table = {
        {"API_URL", QStringLiteral("http://127.0.0.1:8000/api/exec/1.htm")},
        {"CLIENT_KEY", QStringLiteral("6A1F3C9E0B7D4E2A8C5F1D3B9E7A0C4D")},
        {"CLIENT_KIND", QStringLiteral("3")},
        {"BUNDLE_VERSION", QStringLiteral(LANYI_BUNDLE_VERSION)},
        {"HOSPITAL_ID", QStringLiteral("626")},
        {"HOSPITAL_NAME", QStringLiteral("澜川市第一医院")},
        {"HOSPITAL_PHONE", QStringLiteral("0571-86690000")},
        {"PROBE_PUBLIC_HOST", QStringLiteral("www.baidu.com:80")},
        {"PROBE_SERVER_HOST", QString()},  // empty: the host and port of API_URL
        {"MAP_KEY", QStringLiteral("LcYy7Qm2Hx9Rb4Tn8Wd3Kp6F")},
        {"WEB_HOST", QString()},  // empty: scheme, host and port of API_URL
        {"PASSPHRASE_SESSION", QStringLiteral("qolvi")},
        {"PASSPHRASE_USERNAME", QStringLiteral("mertasku")},
        {"PASSPHRASE_PASSWORD", QStringLiteral("pindrows")},
        {"UPLOAD_APP_KEY", QStringLiteral("Zm3mABXaB0b2RA9Jj7KozLC=")},
        {"WINDOW_HEIGHT", QStringLiteral("568")},
        {"VERSION_APP_ID", QStringLiteral("88")},
        {"CIRCULAR_BANNER_URL1", QString()},  // empty: WEB_HOST + "/banner/banner1.png"
        {"CIRCULAR_BANNER_URL2", QString()},  // empty: WEB_HOST + "/banner/banner2.png"
        {"PUSH_CERTIFICATE", QStringLiteral("lanyi_push_test.p12")},
        {"PUSH_CERTIFICATE_PASSWORD", QStringLiteral("lanyp")},
        {"PUSH_DEVICE_TOKEN", QStringLiteral("5b1f7c0e9a4d2b8f6c3e1a7d9b0f4e2c8a6d1b3f5e7c9a0b2d4f6e8a1c3b5d7f")},
        {"PUSH_GATEWAY", QStringLiteral("127.0.0.1:2195")},
        {"HOSPITAL_MAP_NAME", QString()},  // empty: HOSPITAL_NAME followed by twelve blanks
        {"HOSPITAL_LATITUDE", QStringLiteral("30.2638")},
        {"HOSPITAL_LONGITUDE", QStringLiteral("120.1762")},
        {"USER_LOCATION", QStringLiteral("30.248391,120.1590")},
        {"MAP_APP_NAME", QStringLiteral("澜途地图")},
        {"MAP_APP_SCHEME", QStringLiteral("lantumap")},
        {"APP_URL_SCHEME", QStringLiteral("lanyihospital")},
        {"AMAP_SOURCE_APPLICATION", QStringLiteral("随身澜一医")},
        {"MAP_APP_STORE_URL", QStringLiteral("https://apps.apple.com/cn/app/id1180000626")},
        {"GOOGLE_MAPS_STORE_URL", QStringLiteral("https://apps.apple.com/cn/app/id585027354")},
        {"AMAP_STORE_URL", QStringLiteral("https://apps.apple.com/cn/app/id461703208")},
        {"MAX_REPLY_BYTES", QStringLiteral("33554432")},
        {"ARTICLE_BASE_URL", QString()},  // empty: WEB_HOST + "/articles/"
        {"SOURCE_APP_STORE_URL", QStringLiteral("https://apps.apple.com/cn/app/id1180000902")},
    };
    return table;
}

QUrl api() { return QUrl(apiUrl()); }

}  // namespace

// The name must not be null, as it is turned into a std::string for the lookup. A name missing
// from the table gives a null QString without any warning, so a misspelt name shows up only as an
// empty setting.
QString value(const char* name)
{
    const QByteArray env = qgetenv((QByteArray("LANYI_") + name).constData());
    // An empty variable counts as unset, so the environment can't blank out a setting that has a
    // non-empty default.
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    const auto it = defaults().find(name);
    return it == defaults().end() ? QString() : it->second;
}

QString apiUrl() { return value("API_URL"); }
QString clientKey() { return value("CLIENT_KEY"); }
QString clientKind() { return value("CLIENT_KIND"); }
QString bundleVersion() { return value("BUNDLE_VERSION"); }
QString hospitalId() { return value("HOSPITAL_ID"); }
QString hospitalName() { return value("HOSPITAL_NAME"); }
QString hospitalPhone() { return value("HOSPITAL_PHONE"); }
QString probePublicHost() { return value("PROBE_PUBLIC_HOST"); }

// Derived from API_URL unless set. A port written in the URL is kept, so one ending in :8000 gives
// host:8000; without a port the scheme decides, 443 for https and 80 otherwise.
QString probeServerHost()
{
    QString v = value("PROBE_SERVER_HOST");
    if (v.isEmpty()) {
        const QUrl u = api();
        v = u.host() + QLatin1Char(':') + QString::number(u.port(u.scheme() == QLatin1String("https") ? 443 : 80));
    }
    return v;
}

QString mapKey() { return value("MAP_KEY"); }

// Without an override this is API_URL stripped of path, query and fragment, which leaves scheme,
// host and port.
QString webHost()
{
    QString v = value("WEB_HOST");
    if (v.isEmpty())
        v = api().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    while (v.endsWith(QLatin1Char('/')))
        v.chop(1);
    return v;
}

QString sessionPassphrase() { return value("PASSPHRASE_SESSION"); }
QString usernamePassphrase() { return value("PASSPHRASE_USERNAME"); }
QString passwordPassphrase() { return value("PASSPHRASE_PASSWORD"); }
QString uploadAppKey() { return value("UPLOAD_APP_KEY"); }

// Heights under 400 are refused as well as unreadable text: 399 gives 568, while 400 is taken as
// it is. Page layouts subtract fixed bars from this number, so it must stay well above them.
int windowHeight()
{
    bool ok = false;
    const int h = value("WINDOW_HEIGHT").toInt(&ok);
    return ok && h >= 400 ? h : 568;
}

// Any readable integer is accepted, zero and negative ones included; only text that is not an int
// falls back to 88.
int versionAppId()
{
    bool ok = false;
    const int id = value("VERSION_APP_ID").toInt(&ok);
    return ok ? id : 88;
}

QString circularBannerUrl1()
{
    const QString v = value("CIRCULAR_BANNER_URL1");
    return v.isEmpty() ? webHost() + QStringLiteral("/banner/banner1.png") : v;
}

QString circularBannerUrl2()
{
    const QString v = value("CIRCULAR_BANNER_URL2");
    return v.isEmpty() ? webHost() + QStringLiteral("/banner/banner2.png") : v;
}

QString pushCertificate() { return value("PUSH_CERTIFICATE"); }
QString pushCertificatePassword() { return value("PUSH_CERTIFICATE_PASSWORD"); }
QString pushDeviceToken() { return value("PUSH_DEVICE_TOKEN"); }
QString pushGateway() { return value("PUSH_GATEWAY"); }

// The fallback is built from hospitalName(), so overriding HOSPITAL_NAME changes this title too.
QString hospitalMapName()
{
    const QString v = value("HOSPITAL_MAP_NAME");
    return v.isEmpty() ? hospitalName() + QString(12, QLatin1Char(' ')) : v;
}

namespace {
// Reads a coordinate, ignoring blanks around it. Text that is no number, or a number beyond the
// limit on either side, gives the fallback: with a limit of 90, -90 is kept and 90.5 is not. The
// comparison is written so that a NaN fails it and falls back as well.
double degrees(const char* name, double fallback, double limit)
{
    bool ok = false;
    const double d = value(name).trimmed().toDouble(&ok);
    return ok && std::abs(d) <= limit ? d : fallback;
}
}  // namespace

double hospitalLatitude() { return degrees("HOSPITAL_LATITUDE", 30.2638, 90); }
double hospitalLongitude() { return degrees("HOSPITAL_LONGITUDE", 120.1762, 180); }

// Needs exactly one comma with a number on each side, blanks allowed: "30.2, 120.1" gives a pair,
// "30.2" or "1,2,3" gives none. Unlike degrees(), a value out of range is not replaced by a
// default but yields no location.
std::optional<std::pair<double, double>> userLocation()
{
    const QStringList parts = value("USER_LOCATION").split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    bool okLat = false, okLon = false;
    const double lat = parts[0].trimmed().toDouble(&okLat), lon = parts[1].trimmed().toDouble(&okLon);
    if (!okLat || !okLon || std::abs(lat) > 90 || std::abs(lon) > 180)
        return std::nullopt;
    return std::make_pair(lat, lon);
}

QString mapAppName() { return value("MAP_APP_NAME"); }
QString mapAppScheme() { return value("MAP_APP_SCHEME"); }
QString appUrlScheme() { return value("APP_URL_SCHEME"); }
QString amapSourceApplication() { return value("AMAP_SOURCE_APPLICATION"); }
QString mapAppStoreUrl() { return value("MAP_APP_STORE_URL"); }
QString googleMapsStoreUrl() { return value("GOOGLE_MAPS_STORE_URL"); }
QString amapStoreUrl() { return value("AMAP_STORE_URL"); }

// The fallback 32 << 20 is 33554432, the same number as in the table, so both must be changed
// together. Zero and negative sizes fall back too.
qint64 maxReplyBytes()
{
    bool ok = false;
    const qint64 n = value("MAX_REPLY_BYTES").toLongLong(&ok);
    return ok && n > 0 ? n : qint64(32) << 20;  // an unreadable value keeps the default
}

// REQUEST_TIMEOUT has no entry in the table, so when the variable is unset the empty text fails to
// parse and the 10000 below is the default.
int requestTimeoutMs()
{
    bool ok = false;
    const double seconds = value("REQUEST_TIMEOUT").toDouble(&ok);
    // The form !(seconds > 0) rejects NaN along with zero and negatives. The upper bound of 600
    // seconds also keeps the product below within an int.
    if (!ok || !(seconds > 0) || seconds > 600)
        return 10000;  // an unreadable value keeps the default
    // Fractions are allowed: 2.5 gives 2500. Something like 0.0005 would truncate to 0, so the
    // result is held at 1 ms or more.
    return std::max(1, int(seconds * 1000));
}

// The slash at the end matters when relative addresses are resolved: "a.htm" against
// ".../articles/" stays inside that directory, whereas without the slash "articles" itself would
// be replaced. An override is returned unchanged, so it needs its own slash.
QString articleBaseUrl()
{
    const QString v = value("ARTICLE_BASE_URL");
    return v.isEmpty() ? webHost() + QStringLiteral("/articles/") : v;
}

QString sourceAppStoreUrl() { return value("SOURCE_APP_STORE_URL"); }

}  // namespace Settings
