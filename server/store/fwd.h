#pragma once
// Forward declarations of the server's store.

namespace server::store {

struct Account;
struct HandLine;
struct HandResult;
struct PendingTransfer;
struct StoreOptions;
class PinHasher;
class SqliteDatabase;
class SqliteStatement;
class Store;

}  // namespace server::store
