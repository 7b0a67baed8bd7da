#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace ui {
class Spinner;
}

// Named values of the request options, so a call site says what it asks for.
namespace okv {
enum Notice : int { NoticeBanner = 0, NoticeOverlay = 1, NoticeNone = 2 };
enum NetWork : int { Synchronous = 0, Asynchronous = 2 };
enum Process : int { SpinnerDefault = 6, NoSpinner = 11 };
constexpr int NoEncrypt = 1;
constexpr int NoCache = 1;

struct Options {
    int notice = NoticeOverlay;
    int network = Asynchronous;
    int process = SpinnerDefault;
    // The rows of the reply's "list" stay as read (QJsonObject in each QVariant; toMap() still
    // gives the map) until a screen reads one: a list of 100,000 rows costs no map per row.
    bool rowsAsRead = false;
};
// How nearly every screen calls: overlay notices, asynchronous, the default spinner.
inline constexpr Options Screen{};
// The same without a spinner, for calls the user did not start.
inline constexpr Options Quiet{NoticeOverlay, Asynchronous, NoSpinner};
// As Screen, for a list screen that reads its rows only as they are shown.
inline constexpr Options ListScreen{NoticeOverlay, Asynchronous, SpinnerDefault, true};
}  // namespace okv

// The one way screens talk to the hospital's api server. A screen builds the call's parameters
// ("TX" and its own keys), hands them over with a success and a failure handler, and keeps no
// reference: the request keeps itself (and the handlers, and whatever they hold) alive until
// exactly one handler has run on the main thread.
class OKVNetRequest : public std::enable_shared_from_this<OKVNetRequest> {
public:
    using NetBlock = std::function<void(const QVariantMap& reply)>;
    // code: the reply's "R" read as an integer, 0 when the body is no JSON object, 1 when no reply came.
    using NetError = std::function<void(int code, const std::optional<QVariantMap>& reply)>;

    static std::shared_ptr<OKVNetRequest> requestWithURL(const QUrl& url);
    // Key, value, key, value …: an odd last item is dropped, a repeated key keeps its last value.
    // The api endpoint of the settings.
    static std::shared_ptr<OKVNetRequest> request();
    static std::shared_ptr<OKVNetRequest> initWithURL(const QUrl& url, const QVariantList& KeysAndObjects);

    // SetNotice: 0 banner, 1 overlay, other none. SetNetWork: 0/1 synchronous, 2/3 asynchronous,
    // other never started. SetProcess: spinner style 0–6, other none. ShowLabel, SetEncrypt and
    // SetCache have no effect.
    void setOKVPostDict(const QVariantMap& dict, const QString& ShowLabel, int SetNotice, int SetNetWork, int SetProcess,
                        int SetEncrypt, int SetCache, NetBlock netBlock, NetError netError);
    // The same call with named options; a failure needs no handler when the notice says it all.
    void setOKVPostDict(const QVariantMap& dict, const okv::Options& options, NetBlock netBlock, NetError netError = {});
    void setOKVPostNotice(int SetNotice, int SetNetWork, int SetProcess, int SetEncrypt, int SetCache, NetBlock netBlock,
                          NetError netError, const QVariantList& NetItems = {});
    // The same with named options, for a request made with initWithURL.
    void setOKVPostNotice(const okv::Options& options, NetBlock netBlock, NetError netError = {},
                          const QVariantList& NetItems = {});

    std::optional<QVariantMap> GetData(int notice, const QString& apiName);
    static std::optional<QString> ChangeIntoJSON(const QVariantMap& dict);
    std::optional<QVariantMap> responseDictionary() const;
    // A reply body as responseDictionary reads it: a JSON object, else nothing.
    static std::optional<QVariantMap> parseReplyBody(const QByteArray& body, bool rowsAsRead = false);
    void ShowWq(int style);
    void ShowNotice(const QString& title, const QString& setContent, int setResult, int setType);
    void ShowVrk(const QString& title, const QString& message, int setType);

    QVariantMap postDictionary;
    QPointer<ui::Spinner> spinnerView;

    ~OKVNetRequest();

private:
    explicit OKVNetRequest(const QUrl& url);
    struct Impl;
    std::unique_ptr<Impl> d;
};
