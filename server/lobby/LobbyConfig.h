#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server::lobby {

struct BootTable {
  std::int64_t boot = 0;
  std::int64_t coinsRequired = 0;  // chips a player must hold to sit at such a table
};

// Ranks fromRank to toRank (1-based, inclusive) win price each.
struct ContestRule {
  std::string rankName;
  int fromRank = 1;
  int toRank = 1;
  std::int64_t price = 0;
};

struct ContestConfig {
  std::int64_t id = 0;  // positive; what the client sends back as "contest_id"
  std::string name;
  std::string description;
  std::int64_t startUtc = 0;  // seconds since the epoch
  std::int64_t endUtc = 0;
  int order = 0;  // place in the lobby's carousel
  std::string imageUrl;
  std::vector<ContestRule> rules;

  enum class Status { kUpcoming, kRunning, kFinished };
  Status StatusAt(std::int64_t now) const;
  // prizes[r] is the prize of rank r + 1.
  std::vector<std::int64_t> PrizesByRank() const;
};

// What the lobby offers: boot tables, contests, the daily-bonus schedule, video rewards, tips and the
// texts behind "fetch_preference". Read from a JSON file; every member is optional and falls back to
// the default below.
struct LobbyConfig {
  std::vector<BootTable> bootTables;
  std::vector<std::int64_t> dailyBonus;  // day 1, day 2, ...; after the last day the schedule starts over
  int videosPerDay = 5;
  std::int64_t videoReward = 500;
  bool interstitialOnLobbyEntry = true;  // answer "video_request" so the client shows an advert
  std::int64_t tipAmount = 10;
  std::map<std::string, std::string, std::less<>> preferences;
  std::vector<ContestConfig> contests;
  int rankingRows = 50;
  int maxPendingTransfers = 20;  // pending requests one player may have sent at a time
  // Lobby commands one user may send at once, and how many more each second after that; beyond them a
  // command is answered with a refusal instead of being run.
  int commandBurst = 60;
  int commandsPerSecond = 20;
  std::int64_t newAccountGrant = 10000;  // chips a new account starts with
  // Picture address of a player; "{id}" is replaced with the profile id. Empty: the server's own picture
  // server's, or no picture when it runs without one.
  std::string avatarUrl;

  // Defaults: five boot tables, a seven-day bonus, and two contests placed around `now` (one running for
  // a week, one starting after it).
  static LobbyConfig Defaults(std::int64_t now);
  // Members present in the JSON replace the defaults. None (with the reason) when the text is not a JSON
  // object or a member has the wrong shape.
  static std::optional<LobbyConfig> FromJson(std::string_view text, std::int64_t now, std::string& error);
  static std::optional<LobbyConfig> Load(const std::filesystem::path& file, std::int64_t now,
                                         std::string& error);

  const ContestConfig* FindContest(std::int64_t id) const;
  std::string AvatarFor(std::int64_t profileId) const;
};

// "YYYY-MM-DD HH:MM:SS" (or with 'T' and a trailing 'Z'), read as UTC.
std::optional<std::int64_t> ParseUtcTime(std::string_view text);
std::string FormatUtcTime(std::int64_t utc);

}  // namespace server::lobby
