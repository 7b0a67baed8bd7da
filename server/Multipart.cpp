/*
 * Splits a multipart body into its parts. boundaryOf() takes the boundary from the Content-Type
 * value, and parse() then cuts the body at it; an empty boundary gives no parts. The body has to
 * be complete in memory, since the parts are found by searching it.
 */
#include "Multipart.h"

#include <QRegularExpression>

namespace multipart {
namespace {

QString paramOf(const QByteArray& headerLine, const char* name)
{
    // The parameter must follow a semicolon or the line's start; otherwise "name" would also match
    // inside "filename".
    const QRegularExpression re(QStringLiteral(R"re((?:^|;)\s*%1="([^"]*)")re").arg(QLatin1String(name)));
    return re.match(QString::fromUtf8(headerLine)).captured(1);
}

}  // namespace

QByteArray boundaryOf(const QString& contentType)
{
    static const QRegularExpression re(QStringLiteral(R"re(boundary="?([^";]+)"?)re"));
    return re.match(contentType).captured(1).toUtf8();
}

std::vector<Part> parse(const QByteArray& body, const QByteArray& boundary)
{
    std::vector<Part> parts;
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    // Text before the first delimiter is skipped, but the delimiter must then begin a line.
    qsizetype pos = body.startsWith(delimiter) ? 0 : body.indexOf("\r\n" + delimiter);
    if (pos < 0)
        return parts;
    pos = body.indexOf(delimiter, pos) + delimiter.size();
    // A line break after the delimiter means another part follows. The closing delimiter has "--"
    // there and ends the loop.
    while (body.mid(pos, 2) == "\r\n") {
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd);
        if (headersEnd < 0 || next < 0)
            break;  // cut off: what came so far is all there is
        Part part;
        for (const QByteArray& line : body.mid(pos + 2, headersEnd - pos - 2).split('\n')) {
            const QByteArray h = line.trimmed();
            if (h.toLower().startsWith("content-disposition:")) {
                part.name = paramOf(h, "name");
                part.filename = paramOf(h, "filename");
            } else if (h.toLower().startsWith("content-type:")) {
                part.contentType = QString::fromUtf8(h.mid(13).trimmed());
            }
        }
        // The 4 skips the blank line after the headers. The line break before the next delimiter
        // belongs to the delimiter and is left out.
        part.bytes = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.push_back(std::move(part));
        pos = next + 2 + delimiter.size();
    }
    return parts;
}

}  // namespace multipart
