// A reply body of any shape, read the way the request class and the screens read it: parsed as
// the reply dictionary, its result code and message, then every value walked through the
// null-safe reads (keys, list rows, texts, integers) as a list screen does with its rows.
#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include <cstddef>
#include <cstdint>

namespace {

void walk(const QVariant& value, int depth)
{
    if (depth > 64)
        return;
    (void)ReadInteger(value);
    (void)ObjectForKey(value, QStringLiteral("list"));
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap dict = value.toMap();
        (void)ListForKey(dict);
        for (auto it = dict.begin(); it != dict.end(); ++it) {
            (void)StringForKey(dict, it.key());
            walk(ObjectForKey(dict, it.key()), depth + 1);
        }
        (void)StringForKey(dict, QStringLiteral("missing"));
    } else if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        for (qsizetype i = 0; i <= list.size(); ++i)  // one past the end on purpose
            walk(ObjectAtIndex(list, i), depth + 1);
        (void)ObjectAtIndex(list, -1);
    } else {
        (void)value.toString();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QVariantMap> reply = OKVNetRequest::parseReplyBody(body);
    if (!reply)
        return 0;
    (void)ReadInteger(reply->value(QStringLiteral("R")));
    (void)StringForKey(*reply, QStringLiteral("I"));
    (void)ReadInteger(ObjectForKey(*reply, QStringLiteral("page_count")));
    walk(*reply, 0);
    return 0;
}
