#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace server {

// `teenpatti-server stakes [--data-dir DIR] ACCOUNT`: the account's stake at each table it sat at, after
// every hand booked there, one line each in booking order: "TABLE hand N stake S". ACCOUNT is the
// account's name (the zone user name) or its profile id. It reads only, so it may run beside a live
// server. Exit status: 0 done, 1 no such account, 2 cannot read the store.
class StakeHistory {
 public:
  static int Run(const std::filesystem::path& storeFile, const std::string& account, std::ostream& out,
                 std::ostream& err);
};

}  // namespace server
