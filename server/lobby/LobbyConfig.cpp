/*
 * Builds the lobby's settings from built-in defaults overlaid with a JSON file, and answers small
 * questions about contests and avatars. Load reads the file and hands its text to FromJson, which
 * starts from Defaults and replaces what the text names. Reader does the checked field reads and
 * keeps the first error, and ReadContest uses it for each contest. Any failure gives up the whole
 * configuration, so a caller never gets a half-read one. Times are seconds since 1970 in UTC, with
 * ParseUtcTime and FormatUtcTime converting to and from text.
 */
#include "server/lobby/LobbyConfig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace server::lobby {

namespace {

using json = nlohmann::json;

constexpr std::int64_t kDay = 86400;
// Amounts stay exact as the client's doubles and well inside the store's limits.
constexpr std::int64_t kMaxAmount = std::int64_t{1} << 40;

// Reads optional fields: a missing key returns true and leaves the target at its default, while a
// bad value returns false and leaves the target unchanged. This lets callers chain reads with ||
// and stop at the first failure.
struct Reader {
  std::string& error;

  bool Fail(const std::string& what) {
    // The first message wins, so a precise one such as "\"boot\" must be..." survives the general
    // one a caller adds afterwards. The string must therefore be empty at the start, which
    // FromJson sees to.
    if (error.empty()) error = what;
    return false;
  }
  bool Amount(const json& j, const char* key, std::int64_t& into, std::int64_t min = 0) {
    if (!j.contains(key)) return true;
    const auto& v = j.at(key);
    // A value written as 5.0 is a floating-point number to the parser and is refused, as is true.
    if (!v.is_number_integer() || v.get<std::int64_t>() < min || v.get<std::int64_t>() > kMaxAmount)
      return Fail(std::string("\"") + key + "\" must be a whole number from " + std::to_string(min) +
                  " to 2^40");
    into = v.get<std::int64_t>();
    return true;
  }
  bool Int(const json& j, const char* key, int& into, int min, int max) {
    if (!j.contains(key)) return true;
    const auto& v = j.at(key);
    // The range is tested in 64 bits before narrowing; otherwise 2^32 + 5 would turn into 5 and
    // pass.
    if (!v.is_number_integer() || v.get<std::int64_t>() < min || v.get<std::int64_t>() > max)
      return Fail(std::string("\"") + key + "\" must be a whole number from " + std::to_string(min) + " to " +
                  std::to_string(max));
    into = static_cast<int>(v.get<std::int64_t>());
    return true;
  }
  bool Text(const json& j, const char* key, std::string& into) {
    if (!j.contains(key)) return true;
    if (!j.at(key).is_string()) return Fail(std::string("\"") + key + "\" must be text");
    into = j.at(key).get<std::string>();
    return true;
  }
  bool Time(const json& j, const char* key, std::int64_t& into) {
    std::string text;
    // Must come before Text, which also returns true for a missing key and would leave an empty
    // text to fail the parse.
    if (!j.contains(key)) return true;
    if (!Text(j, key, text)) return false;
    const auto parsed = ParseUtcTime(text);
    if (!parsed) return Fail(std::string("\"") + key + "\" must read YYYY-MM-DD HH:MM:SS (UTC)");
    into = *parsed;
    return true;
  }
};

// Overlays one JSON contest on c, which the caller has filled with defaults. On false, c may be
// partly changed and should be dropped.
bool ReadContest(Reader& r, const json& j, ContestConfig& c) {
  if (!j.is_object()) return r.Fail("each contest must be an object");
  if (!r.Amount(j, "id", c.id, 1) || !r.Text(j, "name", c.name) || !r.Text(j, "description", c.description) ||
      !r.Time(j, "startTime", c.startUtc) || !r.Time(j, "endTime", c.endUtc) ||
      !r.Int(j, "contestOrder", c.order, -1000000, 1000000) || !r.Text(j, "imageUrl", c.imageUrl))
    return false;
  // A missing "id" passes Amount untouched, so the resulting value is tested here as well.
  if (c.id <= 0) return r.Fail("each contest needs an \"id\" above 0");
  if (c.endUtc <= c.startUtc) return r.Fail("contest " + std::to_string(c.id) + " ends before it starts");
  if (j.contains("rules")) {
    if (!j.at("rules").is_array()) return r.Fail("\"rules\" must be an array");
    // Given rules replace the default ones as a whole; an empty array leaves a contest without
    // prizes.
    c.rules.clear();
    for (const auto& rule : j.at("rules")) {
      ContestRule cr;
      if (!rule.is_object() || !r.Text(rule, "rankName", cr.rankName) ||
          !r.Int(rule, "fromRank", cr.fromRank, 1, 10000) || !r.Int(rule, "toRank", cr.toRank, 1, 10000) ||
          !r.Amount(rule, "price", cr.price))
        return r.Fail("each contest rule needs \"rankName\", \"fromRank\", \"toRank\" and \"price\"");
      if (cr.toRank < cr.fromRank) return r.Fail("a contest rule's \"toRank\" is below its \"fromRank\"");
      c.rules.push_back(cr);
    }
  }
  return true;
}

std::vector<ContestRule> DefaultRules() {
  // The price is paid per rank, not shared: ranks 4 to 10 get 2000 each, so the four rules add up
  // to 99000.
  return {{"1st", 1, 1, 50000}, {"2nd", 2, 2, 25000}, {"3rd", 3, 3, 10000}, {"4th - 10th", 4, 10, 2000}};
}

}  // namespace

// The start belongs to the contest and the end does not, so of two back-to-back contests just one
// is running at the moment they meet.
ContestConfig::Status ContestConfig::StatusAt(std::int64_t now) const {
  if (now < startUtc) return Status::kUpcoming;
  if (now < endUtc) return Status::kRunning;
  return Status::kFinished;
}

// Element 0 is rank 1. The default rules give ten entries: 50000, 25000, 10000 and seven times
// 2000. Ranks no rule covers get 0, and where rules overlap the later one wins. fromRank must be
// at least 1, as rank 0 would index before the vector.
std::vector<std::int64_t> ContestConfig::PrizesByRank() const {
  std::vector<std::int64_t> prizes;
  for (const auto& rule : rules) {
    if (prizes.size() < static_cast<std::size_t>(rule.toRank))
      prizes.resize(static_cast<std::size_t>(rule.toRank), 0);
    for (int rank = rule.fromRank; rank <= rule.toRank; ++rank)
      prizes[static_cast<std::size_t>(rank - 1)] = rule.price;
  }
  return prizes;
}

LobbyConfig LobbyConfig::Defaults(std::int64_t now) {
  LobbyConfig c;
  c.bootTables = {{10, 100}, {50, 500}, {100, 1000}, {500, 5000}, {1000, 10000}};
  c.dailyBonus = {1000, 1500, 2000, 2500, 3000, 4000, 5000};
  c.preferences["news"] = "Welcome to Teen Patti! Play a contest this week and win chips.";
  // Cuts now back to midnight UTC: 200000 % 86400 is 27200, which gives 172800. The default
  // contests therefore move with the day on which the defaults are built.
  const std::int64_t today = now - now % kDay;
  ContestConfig weekly;
  weekly.id = 1;
  weekly.name = "Weekly Championship";
  weekly.description = "Win the most chips at the tables this week.";
  weekly.startUtc = today;
  weekly.endUtc = today + 7 * kDay;
  weekly.order = 1;
  weekly.rules = DefaultRules();
  // The copy carries over the description and the prize rules; the fields that must differ are set
  // below, starting at the moment the first contest ends.
  ContestConfig next = weekly;
  next.id = 2;
  next.name = "Next Week's Championship";
  next.startUtc = weekly.endUtc;
  next.endUtc = weekly.endUtc + 7 * kDay;
  next.order = 2;
  c.contests = {weekly, next};
  return c;
}

// Keys missing from the text keep their default and unknown keys are ignored. Lists and the
// preferences are replaced as a whole, not merged with the defaults.
std::optional<LobbyConfig> LobbyConfig::FromJson(std::string_view text, std::int64_t now,
                                                 std::string& error) {
  error.clear();
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "the lobby configuration must be a JSON object";
    return std::nullopt;
  }
  LobbyConfig c = Defaults(now);
  Reader r{error};
  if (j.contains("bootTables")) {
    if (!j.at("bootTables").is_array()) {
      r.Fail("\"bootTables\" must be an array");
      return std::nullopt;
    }
    c.bootTables.clear();
    for (const auto& t : j.at("bootTables")) {
      BootTable b;
      if (!t.is_object() || !t.contains("boot") || !r.Amount(t, "boot", b.boot, 1) ||
          !r.Amount(t, "coinsRequired", b.coinsRequired)) {
        r.Fail("each boot table needs a \"boot\" above 0 and \"coinsRequired\"");
        return std::nullopt;
      }
      // The client reads both as 32-bit numbers.
      if (b.boot > INT32_MAX || b.coinsRequired > INT32_MAX) {
        r.Fail("boot table amounts must fit in 32 bits");
        return std::nullopt;
      }
      c.bootTables.push_back(b);
    }
    // Puts the tables in rising order of boot whatever the file's order, so 500, 10, 50 becomes
    // 10, 50, 500. Being stable, the sort keeps tables with the same boot in file order.
    std::stable_sort(c.bootTables.begin(), c.bootTables.end(),
                     [](const BootTable& a, const BootTable& b) { return a.boot < b.boot; });
  }
  if (j.contains("dailyBonus")) {
    if (!j.at("dailyBonus").is_array()) {
      r.Fail("\"dailyBonus\" must be an array of amounts");
      return std::nullopt;
    }
    // The amounts keep the file's order, and an empty array leaves no daily bonus at all.
    c.dailyBonus.clear();
    for (const auto& v : j.at("dailyBonus")) {
      if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > INT32_MAX) {
        r.Fail("\"dailyBonus\" amounts must be whole numbers from 0 to 2^31 - 1");
        return std::nullopt;
      }
      c.dailyBonus.push_back(v.get<std::int64_t>());
    }
  }
  // The command limits start at 1 because a token bucket like CommandRateLimit divides the burst
  // by the rate and needs one whole token to allow a command.
  if (!r.Int(j, "videosPerDay", c.videosPerDay, 0, 1000) || !r.Amount(j, "videoReward", c.videoReward) ||
      !r.Amount(j, "tipAmount", c.tipAmount, 1) || !r.Amount(j, "newAccountGrant", c.newAccountGrant) ||
      !r.Int(j, "rankingRows", c.rankingRows, 1, 1000) ||
      !r.Int(j, "maxPendingTransfers", c.maxPendingTransfers, 1, 1000) ||
      !r.Int(j, "commandBurst", c.commandBurst, 1, 100000) ||
      !r.Int(j, "commandsPerSecond", c.commandsPerSecond, 1, 100000) || !r.Text(j, "avatarUrl", c.avatarUrl))
    return std::nullopt;
  if (j.contains("interstitialOnLobbyEntry")) {
    if (!j.at("interstitialOnLobbyEntry").is_boolean()) {
      r.Fail("\"interstitialOnLobbyEntry\" must be true or false");
      return std::nullopt;
    }
    c.interstitialOnLobbyEntry = j.at("interstitialOnLobbyEntry").get<bool>();
  }
  if (j.contains("preferences")) {
    if (!j.at("preferences").is_object()) {
      r.Fail("\"preferences\" must map names to texts");
      return std::nullopt;
    }
    // Drops the default "news" text too, so a file with "preferences" must repeat it to keep it.
    c.preferences.clear();
    for (const auto& [key, value] : j.at("preferences").items()) {
      if (!value.is_string()) {
        r.Fail("preference \"" + key + "\" must be text");
        return std::nullopt;
      }
      c.preferences[key] = value.get<std::string>();
    }
  }
  if (j.contains("contests")) {
    if (!j.at("contests").is_array()) {
      r.Fail("\"contests\" must be an array");
      return std::nullopt;
    }
    c.contests.clear();
    for (const auto& entry : j.at("contests")) {
      ContestConfig contest;
      // Set before reading, so a contest without "rules" still has prizes.
      contest.rules = DefaultRules();
      if (!ReadContest(r, entry, contest)) return std::nullopt;
      // Looks among the contests accepted so far. FindContest returns the first match, so a second
      // contest with the same id could never be found.
      if (c.FindContest(contest.id)) {
        r.Fail("contest id " + std::to_string(contest.id) + " appears twice");
        return std::nullopt;
      }
      c.contests.push_back(contest);
    }
  }
  return c;
}

std::optional<LobbyConfig> LobbyConfig::Load(const std::filesystem::path& file, std::int64_t now,
                                             std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto config = FromJson(text.str(), now, error);
  // Puts the file's name before FromJson's message, so the reader of the error knows which file to
  // correct.
  if (!config) error = file.string() + ": " + error;
  return config;
}

// The pointer refers into the contests vector: it is valid only while this config lives and the
// vector is unchanged. Null when no contest has the id.
const ContestConfig* LobbyConfig::FindContest(std::int64_t id) const {
  for (const auto& c : contests) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

std::string LobbyConfig::AvatarFor(std::int64_t profileId) const {
  std::string url = avatarUrl;
  // Replaces the first "{id}" only, 4 being its length: "a/{id}.png" for profile 7 gives
  // "a/7.png". Without the placeholder, all profiles share the same URL.
  const auto at = url.find("{id}");
  if (at != std::string::npos) url.replace(at, 4, std::to_string(profileId));
  return url;
}

// Accepts "2024-05-01 10:00:00", also with a T in the middle or a Z at the end. Anything else
// gives no value.
std::optional<std::int64_t> ParseUtcTime(std::string_view text) {
  std::string s(text);
  if (!s.empty() && (s.back() == 'Z' || s.back() == 'z')) s.pop_back();
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char sep = 0;
  int used = 0;
  // %n stores how many characters were read and is not counted in the result, hence 7 and not 8.
  // Comparing it with the size refuses trailing text such as "10:00:00 CET".
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &year, &month, &day, &sep, &hour, &minute, &second,
                  &used) != 7 ||
      static_cast<std::size_t>(used) != s.size() || (sep != ' ' && sep != 'T'))
    return std::nullopt;
  if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
      minute > 59 || second > 59)
    return std::nullopt;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // Reads the fields as UTC, where mktime would apply the server's time zone. It also normalises
  // tm in place, which the next check relies on: 31 February 2024 becomes 2 March, and 2 differs
  // from 31.
  const std::time_t t = timegm(&tm);
  if (tm.tm_mday != day) return std::nullopt;  // 31 February rolled over
  return static_cast<std::int64_t>(t);
}

// Writes the form ParseUtcTime reads, so 0 becomes "1970-01-01 00:00:00".
std::string FormatUtcTime(std::int64_t utc) {
  const std::time_t t = static_cast<std::time_t>(utc);
  std::tm tm{};
  // gmtime_r fills the caller's struct, while gmtime returns a shared one that another thread
  // could overwrite.
  gmtime_r(&t, &tm);
  char out[32];
  std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &tm);
  return out;
}

}  // namespace server::lobby
