#pragma once

#include <QString>

#include <vector>

namespace lanyi::server {

class Database;
class Fixtures;

// A state folder of before the database kept one JSON file per family ("accounts.json",
// "sessions.json", "bookings.json", "health-records.json", "consult.json",
// "mydoctor-<user>.json", "feedback.json", "uploads.json" with the pictures in "uploads/").
// Copies what they hold into the new database, inside the caller's transaction, and returns
// the files and folders it read (to be set aside once that transaction is committed). A file
// that cannot be read is left where it is and skipped.
std::vector<QString> migrateJsonState(Database& db, const QString& dir, const Fixtures& fixtures);

}  // namespace lanyi::server
