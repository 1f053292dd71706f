#pragma once

#include <cstdint>
#include <mutex>

#include "server/store/SqliteDatabase.h"
#include "server/store/StoreRecords.h"

namespace server::store {

// What every part of the store shares: the one connection, the lock that serialises its use, the
// options and the clock. Each part takes the lock for its own calls and runs its SQL while it holds it.
struct StoreContext {
  StoreContext(const StoreOptions& storeOptions, bool isReadOnly)
      : options(storeOptions), readOnly(isReadOnly) {}

  // Seconds since the epoch, from the options' clock when it has one.
  std::int64_t Now() const;

  StoreOptions options;
  bool readOnly = false;
  std::mutex mutex;
  SqliteDatabase db;
};

}  // namespace server::store
