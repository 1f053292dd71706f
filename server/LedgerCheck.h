#pragma once

#include <filesystem>
#include <iosfwd>

namespace server {

// `teenpatti-server check-ledger [--data-dir DIR | FILE]`: proves from the ledger alone that every
// balance, stake and held transfer equals the sum of its ledger rows, that every movement sums to zero,
// that only named sources created or destroyed chips, and that nothing is negative. It reads only, so it
// may run beside a live server. Exit status: 0 consistent, 1 inconsistent, 2 cannot read the store.
class LedgerCheck {
 public:
  static int Run(const std::filesystem::path& storeFile, std::ostream& out, std::ostream& err);
};

}  // namespace server
