#pragma once

#include <cstdint>
#include <mutex>

#include "server/store/PinHasher.h"
#include "server/store/StoreContext.h"
#include "server/store/StoreRecords.h"

namespace server::store {

// The transfer PIN of each account: the first PIN given sets it; wrong ones count towards a lock-out.
// Hashing and checking a PIN is slow on purpose and runs outside the store's lock.
class PinStore {
 public:
  explicit PinStore(StoreContext& context);

  PinResult CheckPin(AccountId id, std::int64_t pin);

 private:
  StoreContext& context_;
  SqliteDatabase& db_;
  std::mutex& mutex_;
  PinHasher pinHasher_;
};

}  // namespace server::store
