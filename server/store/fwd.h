/*
 * Declares the store's types by name only, enough for pointers and references to them; creating an
 * object or using its members still needs the full definition.
 */
#pragma once
// Forward declarations of the server's store.

namespace server::store {

struct Account;
class AccountRows;
class AccountStore;
class BonusStore;
class ChipMovements;
class ContestStore;
class HandHistory;
struct HandHistoryEntry;
struct HandLine;
struct HandResult;
struct PendingTransfer;
struct StoreOptions;
class LedgerProof;
class PinHasher;
class PinStore;
class SqliteDatabase;
class SqliteStatement;
class StakeAudit;
class StakeStore;
class Store;
struct StoreContext;
class StoreTransaction;
class TipStore;
class TransferStore;

}  // namespace server::store
