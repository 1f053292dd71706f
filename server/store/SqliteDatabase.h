#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;

namespace server::store {

// One SQLite connection. Every value reaches SQL through SqliteStatement's bound parameters; Execute is
// only for fixed text written in this module (schema, pragmas, transaction control). Not thread-safe:
// the Store serialises its use.
class SqliteDatabase {
 public:
  SqliteDatabase() = default;
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // Opens (creating when allowed) the file. False with a reason in error.
  bool Open(const std::filesystem::path& file, bool readOnly, std::string& error);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }

  // Runs fixed SQL text (no values from outside). False with the reason in LastError().
  bool Execute(std::string_view sql);
  std::string LastError() const;
  std::int64_t LastInsertId() const;
  int Changes() const;
  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace server::store
