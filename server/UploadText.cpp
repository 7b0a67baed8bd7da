/*
 * Turns an upload's record text into a JSON object in two tries: first as it stands, then, if
 * envelopeOf refuses it, as a copy in which the bare item keys have gained quotes. The copying
 * pass is no parser. It follows strings, open brackets and whether a key may come next, and leaves
 * the verdict on the result to envelopeOf. No state outlives a call.
 */
#include "UploadText.h"

#include "RequestReader.h"

#include <QList>

namespace lanyi::server::reader {
namespace {

bool identifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool identifierPart(char c) { return identifierStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

std::optional<QJsonObject> uploadTextOf(const QByteArray& text)
{
    if (auto plain = envelopeOf(text))
        return plain;

    // Quote the bare keys of the objects directly inside the root's "list" array, and only
    // there; the result must then be plain JSON.
    enum class Kind { Object, Array };
    struct Level {
        Kind kind;
        bool isList = false;  // the array under the root's "list"
    };
    QList<Level> stack;
    QByteArray out;
    out.reserve(text.size() + 64);
    QByteArray lastKey;       // the last string read at the root, to know what an array belongs to
    bool expectKey = false;   // after '{' or ',' inside an object
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '"') {
            const qsizetype start = i;
            for (++i; i < text.size() && text.at(i) != '"'; ++i) {
                // Step over the escaped character, so that \" does not end the string.
                if (text.at(i) == '\\')
                    ++i;
            }
            if (i >= text.size())
                return std::nullopt;
            const QByteArray literal = text.mid(start, i - start + 1);
            // A string value is not recorded: in {"a":"list"} the colon has already cleared
            // expectKey.
            if (stack.size() == 1 && expectKey)
                lastKey = literal;
            out += literal;
            expectKey = false;
            continue;
        }
        // Depth 3 is root, list, item: in {"list":[{id:3}]} the key id is met with exactly these
        // three open.
        if (expectKey && identifierStart(c) && stack.size() == 3 && stack.at(1).isList && stack.at(2).kind == Kind::Object) {
            qsizetype end = i;
            while (end < text.size() && identifierPart(text.at(end)))
                ++end;
            if (end >= text.size() || text.at(end) != ':')
                return std::nullopt;
            out += '"' + text.mid(i, end - i) + '"';
            // The loop's ++i then lands on the colon, which is copied like other text.
            i = end - 1;
            expectKey = false;
            continue;
        }
        switch (c) {
        case '{':
            stack.append(Level{Kind::Object});
            expectKey = true;
            break;
        case '[':
            stack.append(Level{Kind::Array, stack.size() == 1 && lastKey == "\"list\""});
            expectKey = false;
            break;
        case '}':
        case ']':
            if (stack.isEmpty())
                return std::nullopt;
            stack.removeLast();
            expectKey = false;
            break;
        case ',':
            expectKey = !stack.isEmpty() && stack.last().kind == Kind::Object;
            break;
        default:
            // Blanks leave expectKey alone, so "{ id:3}" works too.
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                expectKey = false;
            break;
        }
        out += c;
    }
    return envelopeOf(out);
}

}  // namespace lanyi::server::reader
