#pragma once

#include "ApiRegistry.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

// Reading what a client posts to the api endpoint, from bytes alone (no socket, no server),
// so that each reader can be tried on its own, fuzzed included.
namespace lanyi::server::reader {

// One field of a URL-encoded form; "+" is a blank there, as in every HTML form.
QString formField(const QByteArray& body, const QString& name);

// The envelope: a JSON object text, or nothing.
std::optional<QJsonObject> envelopeOf(const QByteArray& json);

struct ApiBody {
    std::optional<QJsonObject> envelope;  // nothing: no readable "requestData"
    std::vector<Attachment> attachments;  // multipart parts other than "requestData"
};

// A whole body of the endpoint: a URL-encoded form when `multipartType` is empty, else a
// multipart form of that Content-Type (its boundary).
ApiBody readApiBody(const QByteArray& body, const QString& multipartType);

}  // namespace lanyi::server::reader
