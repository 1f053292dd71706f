#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/StoreRecords.h"

namespace server::store {

// The file of the store inside the server's data directory.
inline constexpr const char* kStoreFileName = "teenpatti.sqlite3";

// The server's durable state in one SQLite file (WAL): accounts, chips and their ledger, table stakes,
// held transfers, contests, bonus days, video counts, display names, PINs and the hand history.
//
// Every change of chips is one transaction that updates the holders (balance, stake, held transfer) and
// writes the ledger rows of the movement, so a crash keeps all of it or none. No holder goes below zero;
// the ledger of a holder always sums to its amount; chips appear or vanish only through ChipSource.
// Thread-safe: calls are serialised on one connection (PIN hashing runs outside that lock).
// Each domain has its own part (AccountStore, StakeStore, TransferStore, PinStore, BonusStore, TipStore,
// ContestStore, StakeAudit, LedgerProof) sharing the connection, its lock and the chip movements; this
// class opens the file and hands each call to its part.
class Store {
 public:
  static std::unique_ptr<Store> Open(const std::filesystem::path& file, const StoreOptions& options,
                                     std::string& error);
  // For check-ledger beside a running server: reads only, never migrates.
  static std::unique_ptr<Store> OpenReadOnly(const std::filesystem::path& file, std::string& error);

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  std::int64_t Now() const;

  // --- Accounts
  // The account of a zone user, created with the new-account grant on first sight. None if it was deleted.
  std::optional<Account> EnsureAccount(const std::string& name);
  std::optional<Account> FindAccount(std::string_view name);
  std::optional<Account> FindAccount(AccountId id);
  // What a player typed to name another: the profile id in decimal, or the account name in any case
  // (the client upper-cases it). None unless exactly one live account matches.
  std::optional<Account> FindReceiver(std::string_view typed);
  Outcome SetDisplayName(AccountId id, const std::string& displayName);
  void MarkLinked(AccountId id);
  // The merge after an account link: the deleted account's pending transfers are undone and its chips
  // go to the heir. Refused while it has chips at a table.
  Outcome DeleteAccount(AccountId target, AccountId heir);

  // --- Tables (chips a table holds are the player's stake there)
  Outcome BuyIn(AccountId id, const std::string& tableKey, std::int64_t amount);
  // Chips leaving the table with the player; the rest of the stake waits for the hand in play to settle.
  Outcome CashOut(AccountId id, const std::string& tableKey, std::int64_t amount);
  std::int64_t StakeOf(AccountId id, const std::string& tableKey);
  // Every stake, or those at one table.
  std::vector<Stake> Stakes();
  std::vector<Stake> StakesAt(const std::string& tableKey);
  // The account's stake at each table it sat at, after every hand booked there, in booking order.
  std::vector<StakeAfterHand> StakesAfterHands(AccountId id);
  // Keeps what the audit of the tables against the stakes found at shutdown (nothing: all agreed),
  // replacing the last audit's findings; CheckLedger reports them.
  bool RecordStakeAudit(const std::vector<StakeDisagreement>& found);
  // Applies one hand atomically and at most once per (table, hand id); its history entry, when given, is
  // written in the same transaction.
  Outcome SettleHand(const HandResult& hand, const HandHistoryEntry* history = nullptr);
  // --- Hand history, newest first
  std::vector<HandHistoryEntry> HandsOfAccount(AccountId id, int limit);
  // A table by its key or its name.
  std::vector<HandHistoryEntry> HandsAtTable(const std::string& table, int limit);
  std::vector<HandHistoryEntry> LatestHands(int limit);
  std::optional<HandHistoryEntry> FindHand(std::int64_t id);
  // After a restart no table exists any more: every stake goes back to its balance. Returns how many.
  int ReturnAllStakes();
  // The chips won or lost in the last finished table visit, reported once.
  std::int64_t TakeLastGameDiff(AccountId id);

  // --- Transfers
  Outcome RequestTransfer(AccountId sender, AccountId receiver, std::int64_t amount);
  // Accept and reject by the receiver, cancel by the sender; each only while pending.
  Outcome AnswerTransfer(AccountId actor, TransferId transfer, TransferAnswer answer);
  std::vector<PendingTransfer> PendingTransfersOf(AccountId id);
  std::optional<PendingTransfer> FindTransfer(TransferId id);

  // --- PIN: the first PIN given sets it; wrong ones count towards a lock-out.
  PinResult CheckPin(AccountId id, std::int64_t pin);

  // --- Daily bonus, videos, tips
  // Credits today's bonus once per calendar day in the player's zone (offsetSeconds east of UTC).
  DailyBonusResult ClaimDailyBonus(AccountId id, const std::vector<std::int64_t>& schedule,
                                   std::int64_t offsetSeconds);
  // One day's status; with seen, pays reward for one more video while fewer than maxPerDay were paid.
  VideoResult Video(AccountId id, std::int64_t localDay, int maxPerDay, std::int64_t reward, bool seen);
  Outcome Tip(AccountId id, std::int64_t amount);

  // --- Contests
  std::vector<ContestStanding> Standings(std::int64_t contestId, int limit);
  std::optional<ContestStanding> StandingOf(std::int64_t contestId, AccountId id);
  // Pays prizes[r] to rank r + 1 once per contest. False if it was awarded before.
  bool AwardContest(std::int64_t contestId, const std::vector<std::int64_t>& prizes);
  bool IsAwarded(std::int64_t contestId);
  // A prize not yet announced to the player, marked announced.
  std::optional<ContestPrize> TakeUnannouncedPrize(AccountId id);

  // --- Proof
  // Checks every invariant of the ledger and writes what it found; true when all hold.
  bool CheckLedger(std::ostream& out);
  // Sum of every free balance, stake and held transfer.
  std::int64_t ChipsInCirculation();

 private:
  struct Parts;

  Store(const StoreOptions& options, bool readOnly);
  bool Init(const std::filesystem::path& file, std::string& error);

  std::unique_ptr<Parts> parts_;
};

}  // namespace server::store
