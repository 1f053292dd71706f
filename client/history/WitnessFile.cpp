/*
 * Converts witnessed hands to and from JSON text and moves that text to and from disk. Load reads
 * the file and hands the content to Parse, which tests size, shape, version and owner before
 * ReadHand builds each hand; Save passes the text from Write to an atomic file write. Reading is
 * all or nothing: one bad hand refuses the whole file, with a reason in error. Parse and Write
 * both apply the limit on kept hands, and both rely on the list running from oldest to newest.
 */
#include "client/history/WitnessFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/files/AtomicFile.h"
#include "protocol/fairness/MixShuffle.h"

namespace fair = protocol::fairness;
using json = nlohmann::json;

namespace {

constexpr int kVersion = 1;

json VerdictJson(const fair::ProofVerdict& verdict) {
  return {{"ok", verdict.ok}, {"reason", verdict.reason}};
}

fair::ProofVerdict ReadVerdict(const json& j) {
  return {j.at("ok").get<bool>(), j.at("reason").get<std::string>()};
}

// Throws when a required field is missing or a value is mistyped or out of range, and Parse turns
// that into a refusal. Optional parts stay unset when absent.
WitnessedHand ReadHand(const json& j) {
  WitnessedHand out;
  out.table = j.at("table").get<std::string>();
  out.hand = j.at("hand").get<std::int64_t>();
  if (const auto c = j.find("commit"); c != j.end()) out.witness.commitment = c->get<std::string>();
  if (const auto m = j.find("mine"); m != j.end())
    out.witness.contribution = std::pair{m->at("seat").get<int>(), m->at("value").get<std::string>()};
  const json& shown = j.at("shown");
  if (!shown.is_object()) throw std::invalid_argument("shown");
  for (const auto& [seat, cards] : shown.items()) {
    std::size_t used = 0;
    const int number = std::stoi(seat, &used);
    // The number must use up the whole key: "3x" reads as 3 but uses one character of two, so it
    // is refused. The range test keeps out seats the table does not have.
    if (used != seat.size() || number < 0 || number >= fair::kSeats) throw std::out_of_range("seat");
    auto& into = out.witness.cards[number];
    for (const int card : cards.get<std::vector<int>>()) {
      if (card < 0 || card >= fair::kDeckCards) throw std::out_of_range("card");
      into.push_back(static_cast<fair::CardIndex>(card));
    }
  }
  if (const auto v = j.find("verdict"); v != j.end()) out.verdict = ReadVerdict(*v);
  if (const auto v = j.find("own"); v != j.end()) out.ownVerdict = ReadVerdict(*v);
  return out;
}

}  // namespace

std::filesystem::path WitnessFile::PathFor(const std::filesystem::path& folder, const std::string& user) {
  std::string safe;
  for (const char c : user) {
    const bool keep =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    // Each byte outside the set becomes one '_', so "a.b" and "a b" both lead to
    // shuffle-witness-a_b.json.
    safe.push_back(keep ? c : '_');
  }
  return folder / ("shuffle-witness-" + safe + ".json");
}

std::optional<std::vector<WitnessedHand>> WitnessFile::Parse(std::string_view text, const std::string& user,
                                                             std::string& error) {
  // An oversized text is not parsed at all: the null value put in its place fails the object test
  // below.
  const json j = text.size() > kMaxFileBytes ? json() : json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "it is not a JSON object";
    return std::nullopt;
  }
  try {
    if (j.at("v").get<int>() != kVersion) {
      error = "it has another version";
      return std::nullopt;
    }
    // Two names can reduce to the same file name; the file says whose it is.
    if (j.at("user").get<std::string>() != user) {
      error = "it belongs to another player";
      return std::nullopt;
    }
    const json& list = j.at("hands");
    if (!list.is_array()) throw std::invalid_argument("hands");
    std::vector<WitnessedHand> hands;
    for (const auto& hand : list) {
      if (!hand.is_object()) throw std::invalid_argument("hand");
      hands.push_back(ReadHand(hand));
    }
    // Drops from the front, where the oldest are: of 305 hands the first 5 go.
    if (hands.size() > kKeptHands) hands.erase(hands.begin(), hands.end() - kKeptHands);
    return hands;
  } catch (const std::exception&) {
    error = "a field is missing or of the wrong type";
    return std::nullopt;
  }
}

std::string WitnessFile::Write(const std::vector<WitnessedHand>& hands, const std::string& user) {
  json list = json::array();
  const std::size_t from = hands.size() > kKeptHands ? hands.size() - kKeptHands : 0;
  for (std::size_t i = from; i < hands.size(); ++i) {
    const WitnessedHand& h = hands[i];
    json j = {{"table", h.table}, {"hand", h.hand}};
    if (h.witness.commitment) j["commit"] = *h.witness.commitment;
    if (h.witness.contribution)
      j["mine"] = {{"seat", h.witness.contribution->first}, {"value", h.witness.contribution->second}};
    json shown = json::object();
    for (const auto& [seat, cards] : h.witness.cards)
      shown[std::to_string(seat)] = cards;
    j["shown"] = std::move(shown);
    if (h.verdict) j["verdict"] = VerdictJson(*h.verdict);
    if (h.ownVerdict) j["own"] = VerdictJson(*h.ownVerdict);
    list.push_back(std::move(j));
  }
  // Bytes that are not valid UTF-8 are replaced in the output; with the default handler dump would
  // throw on them.
  return json{{"v", kVersion}, {"user", user}, {"hands", std::move(list)}}.dump(
      -1, ' ', false, json::error_handler_t::replace);
}

std::vector<WitnessedHand> WitnessFile::Load(const std::filesystem::path& file, const std::string& user,
                                             std::string& error) {
  // O_NOFOLLOW makes the open fail when the file name itself is a symbolic link, and O_CLOEXEC
  // closes the descriptor when the process executes another program.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno != ENOENT) error = std::string("it cannot be opened: ") + std::strerror(errno);
    return {};
  }
  std::string content;
  char buffer[8192];
  ssize_t n = 0;
  // Reading stops soon after the limit: content can pass it by at most one buffer, which is enough
  // for Parse to see that it is too large.
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && content.size() <= kMaxFileBytes)
    content.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  if (n < 0) {
    error = std::string("it cannot be read: ") + std::strerror(errno);
    return {};
  }
  auto hands = Parse(content, user, error);
  return hands ? std::move(*hands) : std::vector<WitnessedHand>{};
}

bool WitnessFile::Save(const std::filesystem::path& file, const std::string& user,
                       const std::vector<WitnessedHand>& hands, std::string& error) {
  std::error_code ec;
  // This form reports through ec instead of throwing, and ec is not looked at: the result of
  // WriteAtomically alone decides success.
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::string content = Write(hands, user);
  return files::WriteAtomically(file, content, error);
}
