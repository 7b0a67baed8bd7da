/*
 * Turns the bytes of a request body into a JSON envelope and a list of attachments. readApiBody
 * chooses the path: a form has its requestData field decoded by formField and parsed by
 * envelopeOf, while a multipart body is split into parts. Unreadable form JSON leaves the envelope
 * unset.
 */
#include "RequestReader.h"

#include "Multipart.h"
#include "UploadText.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>
#include <QUrlQuery>

namespace lanyi::server::reader {

QString formField(const QByteArray& body, const QString& name)
{
    QByteArray raw = body;
    // The plus signs must go before percent-decoding, so that an encoded one survives: "a+b%2Bc"
    // becomes "a b+c".
    raw.replace('+', "%20");
    const QUrlQuery query(QString::fromUtf8(raw));
    return query.hasQueryItem(name) ? query.queryItemValue(name, QUrl::FullyDecoded) : QString();
}

std::optional<QJsonObject> envelopeOf(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

ApiBody readApiBody(const QByteArray& body, const QString& multipartType)
{
    ApiBody read;
    if (multipartType.isEmpty()) {
        read.envelope = envelopeOf(formField(body, QStringLiteral("requestData")).toUtf8());
        return read;
    }
    // The parts are taken by non-const reference so that their bytes can be moved into the
    // attachments.
    for (multipart::Part& part : multipart::parse(body, multipart::boundaryOf(multipartType))) {
        if (part.name == QLatin1String("requestData"))
            read.envelope = uploadTextOf(part.bytes);  // the app's record texts, hand-built
        else
            read.attachments.push_back(Attachment{part.name, part.filename, part.contentType, std::move(part.bytes), QString()});
    }
    return read;
}

}  // namespace lanyi::server::reader
