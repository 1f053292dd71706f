#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace server {

// The support-staff subcommands `rank HAND`, `compare HAND HAND`, `history` and `verify --hand ID`. The
// server's main passes the words after the subcommand; "--a23-high" anywhere ranks A-2-3 above A-K-Q. Exit
// status: 0 done, 2 bad arguments (the reason goes to err).
//
// `history` and `verify` read the store (read only, beside a live server too): `history` prints the last
// 50 hands of a player (profile id or account name), of a table (key or name) or of the whole server,
// newest first; `verify` checks a recorded hand's shuffle from its secret and deck. Exit status: 0 done
// (verify: the proof holds), 1 the proof fails, 2 bad arguments or an unreadable store.
class SupportCommands {
 public:
  static constexpr int kHistoryHands = 50;

  static int Rank(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
  static int Compare(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
  static int History(const std::filesystem::path& storeFile, const std::string& player,
                     const std::string& table, std::ostream& out, std::ostream& err);
  static int Verify(const std::filesystem::path& storeFile, std::int64_t hand, std::ostream& out,
                    std::ostream& err);
};

}  // namespace server
