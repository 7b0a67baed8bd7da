/*
 * Turns loosely typed JSON into text, numbers and ids, keeps the table from api code to handler,
 * and builds the replies. The ApiCall accessors look a key up in the body and hand the value to
 * textOf, integerOf or idOf, so a handler reads 7 and "7" alike. Codes are added first and marked
 * as writing afterwards. Handlers answer through ok or fail, and long lists go through page, which
 * takes its bounds from pageRange.
 */
#include "ApiRegistry.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace lanyi::server {

// Whole numbers are printed as integers, because QString::number on a double keeps six significant
// digits: 123456789 would become "1.23457e+08". Null, missing values, lists and objects give an
// empty text.
QString textOf(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

// Lenient reading: 2.9 becomes 2 and "12abc" becomes 12, while "-5" gives the fallback because a
// minus sign is no digit.
qint64 integerOf(const QJsonValue& v, qint64 fallback)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The range is tested before the cast, since casting a double that does not fit in 64 bits
        // is undefined.
        return std::isfinite(d) && std::fabs(d) < 9.0e15 ? static_cast<qint64>(d) : fallback;
    }
    if (v.isString()) {
        const QString s = v.toString().trimmed();
        qsizetype n = 0;
        while (n < s.size() && s.at(n).unicode() >= u'0' && s.at(n).unicode() <= u'9')
            ++n;
        // The leading digits, as the app reads a number from text; too many for 64 bits
        // count as none rather than as a cut-off other number.
        bool ok = false;
        const qint64 value = s.left(n).toLongLong(&ok);
        return n > 0 && ok ? value : fallback;
    }
    return fallback;
}

// Strict where integerOf is lenient: " 42 " gives 42, but "12abc" and 2.5 give nothing, so a
// mangled id cannot turn into another record's.
std::optional<qint64> idOf(const QJsonValue& v)
{
    if (v.isDouble()) {
        // Doubles hold whole numbers exactly only up to 2^53.
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 9007199254740992.0)
            return static_cast<qint64>(d);
        return std::nullopt;
    }
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok, 10);
        if (ok)
            return n;
    }
    return std::nullopt;
}

QString ApiCall::text(const QString& key) const { return textOf(body.value(key)); }

std::optional<qint64> ApiCall::id(const QString& key) const { return idOf(body.value(key)); }

std::optional<QJsonObject> ApiCall::boundedText(const QString& key, qsizetype max, QString& out) const
{
    // Texts come as strings or numbers; an object, a list or true/false is no text at all
    // and must not be kept as "".
    const QJsonValue given = body.value(key);
    if (given.isObject() || given.isArray() || given.isBool()) {
        out.clear();
        return fail(Result::BadRequest, QStringLiteral("请求数据格式错误"));
    }
    // The length counts UTF-16 units, so a character outside the basic plane counts as two. A
    // refusal leaves `out` empty.
    out = text(key);
    if (out.size() <= max)
        return std::nullopt;
    out.clear();
    return fail(Result::TooLarge, QStringLiteral("内容过长，请控制在%1字以内").arg(max));
}

qint64 ApiCall::integer(const QString& key, qint64 fallback) const
{
    return integerOf(body.value(key), fallback);
}

void ApiRegistry::add(const QString& code, ApiHandler handler, Access access)
{
    Q_ASSERT(!routes_.contains(code));
    routes_.insert(code, ApiRoute{std::move(handler), access});
}

void ApiRegistry::markWriting(const QStringList& codes)
{
    for (const QString& code : codes) {
        Q_ASSERT(routes_.contains(code));
        // operator[] would create a route without a handler for an unknown code, so add must come
        // first.
        routes_[code].writes = true;
    }
}

// The pointer leads into the hash and holds only until the next add; null means an unknown code.
const ApiRoute* ApiRegistry::find(const QString& code) const
{
    const auto it = routes_.constFind(code);
    return it == routes_.constEnd() ? nullptr : &it.value();
}

QStringList ApiRegistry::codes() const
{
    QStringList list = routes_.keys();
    list.sort();
    return list;
}

QJsonObject ok(QJsonObject extra, const QString& message)
{
    extra.insert(QStringLiteral("R"), Result::Ok);
    if (!message.isEmpty())
        extra.insert(QStringLiteral("I"), message);
    return extra;
}

QJsonObject fail(int code, const QString& message)
{
    return QJsonObject{{QStringLiteral("R"), code}, {QStringLiteral("I"), message}};
}

PageRange pageRange(const ApiCall& call, int defaultSize)
{
    PageRange r;
    // A size of 0 becomes 1 and a page number of -3 becomes 1.
    r.size = std::clamp<qint64>(call.integer(QStringLiteral("page_size"), defaultSize), 1, 10000);
    r.no = std::clamp<qint64>(call.integer(QStringLiteral("page_no"), 1), 1, 1000000);
    return r;
}

// With 45 entries and size 20, page 3 holds indexes 40 to 44 and page_count is (45 + 19) / 20 = 3.
// A page past the end has an empty list, and an empty list has page_count 0.
QJsonObject page(const QJsonArray& all, const ApiCall& call, int defaultSize)
{
    const PageRange range = pageRange(call, defaultSize);
    const qint64 size = range.size;
    const qint64 no = range.no;
    const qint64 total = all.size();
    QJsonArray slice;
    for (qint64 i = range.first(); i < total && i < no * size; ++i)
        slice.append(all.at(i));
    return QJsonObject{
        {QStringLiteral("list"), slice},
        {QStringLiteral("page_count"), static_cast<int>((total + size - 1) / size)},
        {QStringLiteral("page_no"), static_cast<int>(no)},
        {QStringLiteral("total"), static_cast<int>(total)},
    };
}

}  // namespace lanyi::server
