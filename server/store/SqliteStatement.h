#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace server::store {

class SqliteDatabase;

// A prepared statement with positional parameters, bound in order: Bind(a).Bind(b).Step(). A statement
// that failed to prepare or bind stays failed: Step and Run return false and the reason is logged once.
class SqliteStatement {
 public:
  SqliteStatement(SqliteDatabase& db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& Bind(std::int64_t value);
  SqliteStatement& Bind(int value) { return Bind(static_cast<std::int64_t>(value)); }
  SqliteStatement& Bind(std::string_view value);
  SqliteStatement& Bind(const std::string& value) { return Bind(std::string_view(value)); }
  SqliteStatement& Bind(const char* value) { return Bind(std::string_view(value)); }
  SqliteStatement& BindNull();
  template <typename T>
  SqliteStatement& Bind(const std::optional<T>& value) {
    return value ? Bind(*value) : BindNull();
  }

  // True while a row is available.
  bool Step();
  // Runs a statement that returns no rows; true when it completed.
  bool Run();
  bool Failed() const { return failed_; }

  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;

 private:
  void Fail(const char* what);

  SqliteDatabase& db_;
  sqlite3_stmt* stmt_ = nullptr;
  bool cached_ = false;
  int next_ = 1;
  bool failed_ = false;
  bool done_ = false;
};

}  // namespace server::store
