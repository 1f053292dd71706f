/*
 * Keeps a table's chips in step with the store, using accounts_ to turn table users into store
 * accounts. SitDown fills that map and buys the stake in; the two Book overloads then settle hands
 * and cash leavers out, and Audit compares the stakes with what the seats show. inPot_ links these
 * calls: a leaver's share of the pot is noted there, held back by SitDown and Unseat, and
 * forgotten when a hand is booked.
 */
#include "server/lobby/TableLedger.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "server/lobby/HandHistoryText.h"
#include "server/store/Store.h"

namespace server::lobby {

TableLedger::TableLedger(store::Store& store, std::string tableKey, std::int64_t maxBuyIn)
    : store_(store), tableKey_(std::move(tableKey)), maxBuyIn_(maxBuyIn) {}

std::optional<std::int64_t> TableLedger::SitDown(UserId tableUser, const std::string& accountName,
                                                 std::string& reason) {
  const auto account = store_.EnsureAccount(accountName);
  if (!account) {
    reason = "No account.";
    return std::nullopt;
  }
  accounts_[tableUser] = account->id;
  // With maxBuyIn_ 500, a balance of 800 brings 500 and a balance of 300 brings 300; with
  // maxBuyIn_ 0, the 800 come whole.
  const std::int64_t amount = maxBuyIn_ > 0 ? std::min(account->balance, maxBuyIn_) : account->balance;
  if (amount <= 0) {
    reason = "You have no chips.";
    return std::nullopt;
  }
  const auto outcome = store_.BuyIn(account->id, tableKey_, amount);
  if (!outcome.ok) {
    reason = outcome.message;
    return std::nullopt;
  }
  // The stake can still hold chips from a hand he left: with 100 in that pot and 500 bought in,
  // the stake is 600 and he plays with 500.
  return store_.StakeOf(account->id, tableKey_) - InPot(account->id);
}

void TableLedger::Unseat(UserId tableUser) {
  const auto account = AccountOf(tableUser);
  if (!account) return;
  const auto free = store_.StakeOf(*account, tableKey_) - InPot(*account);
  if (free > 0 && !store_.CashOut(*account, tableKey_, free).ok)
    spdlog::error("table {}: the stake of account {} could not be returned", tableKey_, *account);
}

std::int64_t TableLedger::InPot(store::AccountId account) const {
  const auto found = inPot_.find(account);
  return found == inPot_.end() ? 0 : found->second;
}

bool TableLedger::Book(const HandSettlement& hand, const std::function<std::int64_t(UserId)>& contestOf) {
  store::HandResult result;
  result.tableKey = tableKey_;
  result.handId = hand.handId;
  for (const auto& line : hand.lines) {
    const auto account = AccountOf(line.user);
    // A user without an account is booked under account 0, and contestOf is not asked about him.
    result.lines.push_back(
        {account.value_or(0), line.paid, line.won, account && contestOf ? contestOf(line.user) : 0});
  }
  std::optional<store::HandHistoryEntry> history;
  // Only a hand whose record carries a proof gets a history entry; otherwise SettleHand receives a
  // null pointer.
  if (!hand.record.proof.empty()) {
    history.emplace();
    history->tableKey = tableKey_;
    history->tableName = tableName_.empty() ? tableKey_ : tableName_;
    history->handId = hand.handId;
    for (const auto& line : result.lines) {
      if (line.account != 0) history->accounts.push_back(line.account);
    }
    history->record = HandHistoryText::Record(
        hand.record, [this](std::int64_t user) { return AccountOf(user).value_or(0); });
  }
  // A table has one hand under way at a time: whatever leavers left in a pot was this hand's.
  inPot_.clear();
  const auto outcome = store_.SettleHand(result, history ? &*history : nullptr);
  if (!outcome.ok) spdlog::error("table {}: hand {} not booked: {}", tableKey_, hand.handId, outcome.message);
  return outcome.ok;
}

bool TableLedger::Book(const SeatReleased& released) {
  const auto account = AccountOf(released.user);
  if (!account) return true;  // a bot's chips were never the store's
  // Only released.chips are cashed out. With 400 chips and 100 in the pot, 400 go back and 100
  // stay in the stake for the settlement.
  if (released.inPot > 0) inPot_[*account] = released.inPot;
  const auto outcome = store_.CashOut(*account, tableKey_, released.chips);
  if (!outcome.ok) {
    spdlog::error("table {}: {} chips of account {} not taken off the table: {}", tableKey_, released.chips,
                  *account, outcome.message);
  }
  return outcome.ok;
}

std::vector<TableLedger::Disagreement> TableLedger::Audit(const std::vector<SeatHolding>& seats) const {
  std::map<store::AccountId, std::int64_t> view;
  for (const auto& seat : seats) {
    // Seats that map to the same account are summed, since the store is asked for one stake per
    // account and table.
    if (const auto account = AccountOf(seat.user)) view[*account] += seat.chips + seat.inPot;
  }
  std::map<store::AccountId, std::int64_t> stakes;
  for (const auto& stake : store_.StakesAt(tableKey_))
    stakes[stake.account] = stake.amount;
  std::vector<Disagreement> out;
  for (const auto& [account, amount] : view) {
    const auto held = stakes.find(account);
    const std::int64_t stake = held == stakes.end() ? 0 : held->second;
    if (stake != amount) out.push_back({account, amount, stake});
  }
  for (const auto& [account, stake] : stakes) {
    // Accounts in the view were compared above; this finds stakes without a seat, and a stake of
    // zero is no disagreement.
    if (!view.count(account) && stake != 0) out.push_back({account, 0, stake});
  }
  return out;
}

std::optional<store::AccountId> TableLedger::AccountOf(UserId tableUser) const {
  const auto found = accounts_.find(tableUser);
  if (found == accounts_.end()) return std::nullopt;
  return found->second;
}

}  // namespace server::lobby
