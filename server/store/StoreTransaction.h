#pragma once

namespace server::store {

class SqliteDatabase;

// BEGIN IMMEDIATE takes the write lock at once, so a transaction never fails half-way for a lock; it
// rolls back unless committed.
class StoreTransaction {
 public:
  explicit StoreTransaction(SqliteDatabase& db);
  ~StoreTransaction();
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;

  bool Ok() const { return ok_; }
  bool Commit();

 private:
  SqliteDatabase& db_;
  bool ok_ = false;
  bool done_ = false;
};

}  // namespace server::store
