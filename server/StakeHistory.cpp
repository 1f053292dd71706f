/*
 * Opens the store read-only, resolves the account and prints its stake after each booked hand. An
 * account without such hands prints nothing and still returns 0.
 */
#include "server/StakeHistory.h"

#include <ostream>

#include "server/store/Store.h"

namespace server {

int StakeHistory::Run(const std::filesystem::path& storeFile, const std::string& account, std::ostream& out,
                      std::ostream& err) {
  std::string error;
  auto store = store::Store::OpenReadOnly(storeFile, error);
  if (!store) {
    err << "stakes: " << error << "\n";
    return 2;
  }
  auto found = store->FindAccount(account);
  // Tried second, so a match by FindAccount wins.
  if (!found) found = store->FindReceiver(account);
  if (!found) {
    err << "stakes: no account \"" << account << "\"\n";
    return 1;
  }
  for (const auto& after : store->StakesAfterHands(found->id))
    out << after.tableKey << " hand " << after.handId << " stake " << after.stake << "\n";
  return 0;
}

}  // namespace server
