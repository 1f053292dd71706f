#include "server/lobby/TableLedger.h"

#include <spdlog/spdlog.h>

#include <algorithm>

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
  return store_.StakeOf(account->id, tableKey_);
}

void TableLedger::Unseat(UserId tableUser) {
  const auto account = AccountOf(tableUser);
  if (!account) return;
  const auto stake = store_.StakeOf(*account, tableKey_);
  if (stake > 0 && !store_.CashOut(*account, tableKey_, stake).ok)
    spdlog::error("table {}: the stake of account {} could not be returned", tableKey_, *account);
}

bool TableLedger::Book(const HandSettlement& hand, const std::function<std::int64_t(UserId)>& contestOf) {
  store::HandResult result;
  result.tableKey = tableKey_;
  result.handId = hand.handId;
  for (const auto& line : hand.lines) {
    const auto account = AccountOf(line.user);
    result.lines.push_back(
        {account.value_or(0), line.paid, line.won, account && contestOf ? contestOf(line.user) : 0});
  }
  const auto outcome = store_.SettleHand(result);
  if (!outcome.ok) spdlog::error("table {}: hand {} not booked: {}", tableKey_, hand.handId, outcome.message);
  return outcome.ok;
}

bool TableLedger::Book(const SeatReleased& released) {
  const auto account = AccountOf(released.user);
  if (!account) return true;  // a bot's chips were never the store's
  const auto outcome = store_.CashOut(*account, tableKey_, released.chips);
  if (!outcome.ok) {
    spdlog::error("table {}: {} chips of account {} not taken off the table: {}", tableKey_, released.chips,
                  *account, outcome.message);
  }
  return outcome.ok;
}

std::optional<store::AccountId> TableLedger::AccountOf(UserId tableUser) const {
  const auto found = accounts_.find(tableUser);
  if (found == accounts_.end()) return std::nullopt;
  return found->second;
}

}  // namespace server::lobby
