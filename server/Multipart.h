#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// Reading multipart form bodies. httplib 0.11 refuses a body that ends right after its closing
// delimiter (the line end there is optional, and the app sends none), so uploads are taken in as
// plain bodies and split here. Shared with the tests' loopback server.
namespace multipart {

struct Part {
    QString name, filename, contentType;
    QByteArray bytes;
};

// The header that keeps an upload's real Content-Type while httplib sees a plain body.
inline constexpr char kOriginalTypeHeader[] = "X-Original-Content-Type";

QByteArray boundaryOf(const QString& contentType);
// The complete parts of the body; a part cut off before its delimiter is left out.
std::vector<Part> parse(const QByteArray& body, const QByteArray& boundary);

}  // namespace multipart
