#pragma once

#include <string>

namespace server::store {

class SqliteDatabase;

// The schema's versions, applied in order inside one transaction each; PRAGMA user_version records the
// last one applied. A migration is never edited once released: a change is a new entry at the end.
class Migrations {
 public:
  static int LatestVersion();
  // Brings the database to LatestVersion(). False (with the reason) when a step fails or the file was
  // written by a newer server.
  static bool Apply(SqliteDatabase& db, std::string& error);
  static int CurrentVersion(SqliteDatabase& db);
};

}  // namespace server::store
