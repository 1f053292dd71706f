#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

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

  // Prepared statements are kept by their text and reused: preparing costs more than running most of
  // ours. A statement already in use is prepared afresh (and finalized after use) instead.
  sqlite3_stmt* Acquire(std::string_view sql, bool& cached);
  void Release(sqlite3_stmt* stmt, bool cached);

 private:
  struct Cached {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, Cached> statements_;
};

}  // namespace server::store
