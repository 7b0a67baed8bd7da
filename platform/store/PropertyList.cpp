/*
 * Converts between QVariant trees and libplist node trees, and moves the result to and from bytes
 * and files. Reading goes from readFile through parse to fromNode; writing goes from writeFile
 * through toXml to toNode. Both converters call themselves for nested arrays and dictionaries. An
 * invalid QVariant, a null node or an empty byte array signals failure and is passed up to the
 * caller. The node trees live only within one call, so parse and toXml free the root themselves.
 */
#include "PropertyList.h"

#include <cstring>

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>
#include <plist/plist.h>

namespace store::PropertyList {
namespace {

// Plist dates count seconds from 2001-01-01 UTC.
const QDateTime kEpoch2001(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());

// Copies a node and everything below it into Qt values. The node is only read and still belongs to
// the caller, so parse can free the whole tree from its root afterwards.
QVariant fromNode(plist_t node)
{
    if (!node)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return bool(b);
    }
    // The signed cast turns those bits back into the number: 0xFFFFFFFFFFFFFFFF comes out as -1.
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // libplist 2.2 keeps negative integers as their two's complement here.
        return static_cast<qlonglong>(v);
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return d;
    }
    case PLIST_STRING: {
        // libplist keeps a text with a NUL in it only up to the NUL but counts it whole, and its
        // copying reader then stops the process on an assertion; read up to the NUL instead.
        uint64_t len = 0;
        const char* s = plist_get_string_ptr(node, &len);
        return s ? QString::fromUtf8(s, static_cast<qsizetype>(strnlen(s, len))) : QString();
    }
    case PLIST_KEY: {
        char* s = nullptr;
        // This getter hands back an allocated copy, so it is freed once the QString has taken the
        // text.
        plist_get_key_val(node, &s);
        QString out = QString::fromUtf8(s ? s : "");
        free(s);
        return out;
    }
    case PLIST_DATA: {
        char* d = nullptr;
        uint64_t len = 0;
        plist_get_data_val(node, &d, &len);
        // The length is passed along because the data may hold zero bytes; the QByteArray makes
        // its own copy before the buffer goes.
        QByteArray out(d, static_cast<qsizetype>(len));
        free(d);
        return out;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // The seconds are widened to 64 bits before the multiplication, which would overflow 32
        // bits after about 25 days. For example, sec 86400 and usec 500000 give 86400500 ms, half
        // a second into 2001-01-02.
        return kEpoch2001.addMSecs(qint64(sec) * 1000 + usec / 1000);
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i)
            list << fromNode(plist_array_get_item(node, i));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        char* key = nullptr;
        plist_t val = nullptr;
        while (true) {
            // A null value marks the end of the dictionary. The key is a fresh allocation on each
            // turn and must be freed here, while the value still belongs to the dictionary and
            // must not be.
            plist_dict_next_item(node, it, &key, &val);
            if (!val)
                break;
            map.insert(QString::fromUtf8(key ? key : ""), fromNode(val));
            free(key);
            key = nullptr;
        }
        free(key);
        // The iterator is allocated by libplist but left to the caller to free.
        free(it);
        return map;
    }
    default:
        return {};
    }
}

// Builds a new node tree that the caller must free, or returns nullptr when the value or anything
// nested in it has a type with no case here. One such item makes the whole conversion fail, so
// nothing is dropped silently from a saved file.
plist_t toNode(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        // A negative number goes in as its two's complement bits, the form that fromNode casts
        // back.
        return plist_new_uint(static_cast<uint64_t>(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(v.toDouble());
    case QMetaType::QString:
        return plist_new_string(v.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return plist_new_data(b.constData(), static_cast<uint64_t>(b.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = kEpoch2001.msecsTo(v.toDateTime());
        // Splits milliseconds into whole seconds and the rest in microseconds: 1500 ms becomes 1
        // and 500000.
        return plist_new_date(static_cast<int32_t>(ms / 1000), static_cast<int32_t>((ms % 1000) * 1000));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t arr = plist_new_array();
        for (const QVariant& item : v.toList()) {
            plist_t n = toNode(item);
            if (!n) {
                // Freeing the array also frees the items appended so far, since each belongs to
                // the array from the moment it is added.
                plist_free(arr);
                return nullptr;
            }
            plist_array_append_item(arr, n);
        }
        return arr;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap m = v.toMap();
        // QVariantMap iterates in key order, so entries are added in the same order whatever order
        // they were inserted in.
        for (auto it = m.begin(); it != m.end(); ++it) {
            plist_t n = toNode(it.value());
            if (!n) {
                plist_free(dict);
                return nullptr;
            }
            plist_dict_set_item(dict, it.key().toUtf8().constData(), n);
        }
        return dict;
    }
    default:
        return nullptr;
    }
}

}  // namespace

QVariant parse(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    plist_t root = nullptr;
    // Binary plists begin with this signature; everything else is tried as XML. If parsing fails,
    // root stays null.
    if (bytes.startsWith("bplist"))
        plist_from_bin(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    else
        plist_from_xml(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root)
        return {};
    QVariant out = fromNode(root);
    plist_free(root);
    return out;
}

QByteArray toXml(const QVariant& value)
{
    plist_t root = toNode(value);
    if (!root)
        return {};
    char* xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(root, &xml, &len);
    QByteArray out(xml, static_cast<qsizetype>(len));
    plist_to_xml_free(xml);
    plist_free(root);
    return out;
}

QVariant readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parse(f.readAll());
}

bool writeFile(const QString& path, const QVariant& value)
{
    const QByteArray xml = toXml(value);
    // Stopping before the file is opened leaves an existing file untouched when the value cannot
    // be converted.
    if (xml.isEmpty())
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The permissions are narrowed before any content is written, so the data does not sit in a
    // file that others can read.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(xml);
    // The new content replaces the old file only here. QSaveFile remembers an earlier write error
    // and makes commit() return false, which is why the result of write() is not checked above.
    return f.commit();
}

}  // namespace store::PropertyList
