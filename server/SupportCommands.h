#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace server {

// The support-staff subcommands `rank HAND` and `compare HAND HAND`. The server's main passes the
// words after the subcommand; "--a23-high" anywhere ranks A-2-3 above A-K-Q. Exit status: 0 done,
// 2 bad arguments (the reason goes to err).
class SupportCommands {
 public:
  static int Rank(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
  static int Compare(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace server
