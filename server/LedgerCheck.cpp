/*
 * Opens the store read-only and leaves the check and its report to the store, whose yes or no
 * becomes the exit status.
 */
#include "server/LedgerCheck.h"

#include <ostream>

#include "server/store/Store.h"

namespace server {

int LedgerCheck::Run(const std::filesystem::path& storeFile, std::ostream& out, std::ostream& err) {
  std::string error;
  auto store = store::Store::OpenReadOnly(storeFile, error);
  if (!store) {
    err << "check-ledger: " << error << "\n";
    return 2;
  }
  out << "store: " << storeFile.string() << "\n";
  return store->CheckLedger(out) ? 0 : 1;
}

}  // namespace server
