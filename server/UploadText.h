#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace lanyi::server::reader {

// The record texts the app writes by hand for its picture uploads: JSON, except that the item
// objects inside the top-level "list" array name their keys without quotes
// ({id:3,type:1,value:"5.6",unit_id:2}). Exactly that is accepted besides plain JSON; anything
// else (bare keys elsewhere, bare values, trailing commas …) reads as nothing.
std::optional<QJsonObject> uploadTextOf(const QByteArray& text);

}  // namespace lanyi::server::reader
