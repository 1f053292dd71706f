#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace server::store {

using AccountId = std::int64_t;
using TransferId = std::int64_t;

// Amounts stay below 2^50 so that the doubles the client reads them as are exact.
inline constexpr std::int64_t kMaxChips = std::int64_t{1} << 50;

// The only sources that create or destroy chips; every other movement only moves them between holders.
// Their names are what the ledger records.
struct ChipSource {
  static constexpr const char* kNewAccountGrant = "grant";
  static constexpr const char* kDailyBonus = "bonus";
  static constexpr const char* kVideoReward = "video";
  static constexpr const char* kContestPrize = "prize";
  static constexpr const char* kTableRake = "rake";
  static constexpr const char* kDealerTip = "tip";
  // Bots play for the house: what a bot wins leaves the players' economy, what it loses enters it.
  static constexpr const char* kBots = "bots";
  static bool IsNamed(const std::string& name);
};

struct StoreOptions {
  std::int64_t newAccountGrant = 10000;
  // FULL makes every commit survive a power cut as well as a crash (kill -9 needs only NORMAL in WAL).
  bool fullSync = true;
  int pinMaxAttempts = 5;
  std::int64_t pinLockSeconds = 15 * 60;
  // Minimal libsodium hashing cost, for tests only.
  bool fastPinHashing = false;
  // Seconds since the epoch; the system clock when empty.
  std::function<std::int64_t()> clock;
};

struct Account {
  AccountId id = 0;  // also the player's profile id
  std::string name;  // the zone user name (the identity user id)
  std::string displayName;
  std::int64_t balance = 0;   // free chips
  std::int64_t atTables = 0;  // staked at tables
  std::int64_t held = 0;      // in pending transfers sent
  bool linked = false;
  bool hasPin = false;
};

// The result of a change: refused changes leave everything as it was and say why, in words for the player.
struct Outcome {
  bool ok = false;
  std::string message;
  std::int64_t id = 0;  // the new transfer's id, where there is one

  static Outcome Ok(std::string message = {}, std::int64_t id = 0) { return {true, std::move(message), id}; }
  static Outcome Refused(std::string message) { return {false, std::move(message), 0}; }
};

// One player's part of a settled hand. Bots have no account: their line goes to the bots' source.
struct HandLine {
  AccountId account = 0;  // 0 for a bot
  std::int64_t paid = 0;
  std::int64_t won = 0;
  std::int64_t contestId = 0;  // the contest this player's result counts for; 0 for none
};

// A finished hand as the history keeps it: its record (JSON: seats, boots and bets, shown cards, winners,
// the shuffle's proof) and the accounts that played it.
struct HandHistoryEntry {
  std::int64_t id = 0;  // the history's own number for the hand, given by the store
  std::string tableKey;
  std::string tableName;
  std::int64_t handId = 0;
  std::int64_t finishedAt = 0;
  std::vector<AccountId> accounts;
  std::string record;
};

struct HandResult {
  std::string tableKey;
  std::int64_t handId = 0;
  std::vector<HandLine> lines;
  std::int64_t rake = 0;  // chips the house keeps from the pot; the lines' net must be -rake
};

// Chips an account holds at one table.
struct Stake {
  AccountId account = 0;
  std::string tableKey;
  std::int64_t amount = 0;
};

// An account's stake at a table once a hand there was booked (also a hand it had no part in).
struct StakeAfterHand {
  std::string tableKey;
  std::int64_t handId = 0;
  std::int64_t stake = 0;
};

// A seat whose table showed other chips (with what an unsettled hand held) than the store's stake.
struct StakeDisagreement {
  AccountId account = 0;
  std::string tableKey;
  std::int64_t tableView = 0;
  std::int64_t stake = 0;
};

struct PendingTransfer {
  TransferId id = 0;
  std::string sender;  // account names
  std::string receiver;
  std::int64_t amount = 0;
};

enum class TransferAnswer { kAccept, kReject, kCancel };

enum class PinStatus { kOk, kFirstSet, kWrong, kLocked, kInvalid };

struct PinResult {
  PinStatus status = PinStatus::kInvalid;
  int attemptsLeft = 0;
  std::int64_t lockedForSeconds = 0;
};

struct DailyBonusResult {
  bool credited = false;  // false: already claimed today
  std::int64_t bonus = 0;
  int currentDay = 0;  // 1-based day of the schedule
  std::int64_t balance = 0;
};

struct VideoResult {
  std::int64_t reward = 0;  // paid now
  int remaining = 0;
  std::int64_t balance = 0;
};

struct ContestStanding {
  AccountId account = 0;
  std::string name;
  std::string displayName;
  int rank = 0;
  std::int64_t score = 0;
  std::int64_t prize = 0;  // once awarded
};

struct ContestPrize {
  std::int64_t contestId = 0;
  int rank = 0;
  std::int64_t amount = 0;
};

}  // namespace server::store
