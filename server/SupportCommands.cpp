/*
 * Carries out the support commands on hands typed as text and on hands recorded in the store. Rank
 * and Compare share Split, Read and Print, and need no store. History and Verify open the store
 * read-only through OpenStore, and both judge a hand with CheckRecord, so they reach the same
 * verdict on the same entry. Results go to out, while complaints about arguments or the store go
 * to err with status 2.
 */
#include "server/SupportCommands.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

#include "protocol/fairness/ProofCheck.h"
#include "protocol/fairness/ShuffleProof.h"
#include "server/store/Store.h"
#include "server/table/CardText.h"
#include "server/table/HandShuffle.h"
#include "server/table/HandValue.h"

namespace server {
namespace {

constexpr int kUsageError = 2;

struct Arguments {
  std::vector<std::string> hands;
  bool aceTwoThreeHighest = false;
};

Arguments Split(const std::vector<std::string>& args) {
  Arguments out;
  for (const auto& arg : args) {
    if (arg == "--a23-high") {
      out.aceTwoThreeHighest = true;
    } else {
      // An unknown option lands here as well, so a misspelt flag beside a hand makes the count
      // wrong and the caller prints its usage.
      out.hands.push_back(arg);
    }
  }
  return out;
}

struct RankedHand {
  std::vector<Card> cards;
  HandValue value;
};

// Works in two stages, each with its own message: the text must parse into cards, then the cards
// must form a rankable hand. The caller only has to test the result, since the reason has already
// gone to err.
std::optional<RankedHand> Read(const std::string& text, bool aceTwoThreeHighest, std::ostream& err) {
  auto parsed = CardText::Parse(text);
  if (!parsed.ok()) {
    err << "cannot read hand \"" << text << "\": " << parsed.error << "\n";
    return std::nullopt;
  }
  auto value = HandValue::Of(parsed.cards, aceTwoThreeHighest);
  if (!value) {
    err << "cannot rank hand \"" << text << "\": a hand is exactly three different cards\n";
    return std::nullopt;
  }
  return RankedHand{parsed.cards, *value};
}

void Print(const RankedHand& hand, std::ostream& out) {
  out << HandCategoryName(hand.value.category) << ": " << CardText::Format(hand.cards) << "\n";
}

}  // namespace

int SupportCommands::Rank(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto a = Split(args);
  if (a.hands.size() != 1) {
    err << "usage: rank [--a23-high] HAND   e.g. rank \"SPADES ACE,HEARTS KING,CLUBS QUEEN\"\n";
    return kUsageError;
  }
  const auto hand = Read(a.hands[0], a.aceTwoThreeHighest, err);
  if (!hand) return kUsageError;
  Print(*hand, out);
  return 0;
}

int SupportCommands::Compare(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto a = Split(args);
  if (a.hands.size() != 2) {
    err << "usage: compare [--a23-high] HAND HAND\n";
    return kUsageError;
  }
  const auto first = Read(a.hands[0], a.aceTwoThreeHighest, err);
  // Both hands are read before either is tested, so one run reports the errors of both.
  const auto second = Read(a.hands[1], a.aceTwoThreeHighest, err);
  if (!first || !second) return kUsageError;
  Print(*first, out);
  Print(*second, out);
  // Only the greater-than operator is used, and two hands of which neither beats the other count
  // as equal.
  if (first->value > second->value) {
    out << "first\n";
  } else if (second->value > first->value) {
    out << "second\n";
  } else {
    out << "equal\n";
  }
  return 0;
}

}  // namespace server

namespace server {
namespace {

namespace fair = protocol::fairness;
using json = nlohmann::json;

// The text takes 23 characters and a terminator, which fits the buffer. Utc(0) gives "1970-01-01
// 00:00:00 UTC".
std::string Utc(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return text;
}

// The record's proof checked in full, and the cards it shows against those the record says were shown.
fair::ProofVerdict CheckRecord(const store::HandHistoryEntry& entry) {
  // Text that does not parse gives a discarded value, which is not an object, so it fails the next
  // test like a record without a proof.
  const json record = json::parse(entry.record, nullptr, false);
  if (!record.is_object() || !record.contains("proof") || !record["proof"].is_object())
    return {false, "the record holds no proof"};
  std::string error;
  // FromJson takes text, so the nested object is dumped and parsed again. That way its version and
  // field checks apply here too.
  const auto proof = fair::ShuffleProof::FromJson(record["proof"].dump(), error);
  if (!proof) return {false, error};
  // A proof can be sound in itself and still belong to a different hand. It is compared with
  // handId, not with id, which is the number printed after the "#".
  if (proof->hand != entry.handId) return {false, "the proof is for another hand"};
  auto verdict = fair::ProofCheck::CheckFull(*proof);
  if (!verdict.ok) return verdict;
  // The full check covers the proof alone. This second one gathers the cards the record shows, by
  // slot, and holds the proof against them. Seats with no shown cards are left out, as there is
  // nothing to compare.
  fair::ProofWitness shown;
  for (const auto& seat : record.value("seats", json::array())) {
    const std::string cards = seat.value("cards", "");
    if (cards.empty()) continue;
    const auto parsed = CardText::Parse(cards);
    if (!parsed.ok()) return {false, "the record's shown cards cannot be read"};
    auto& into = shown.cards[seat.value("slot", -1)];
    for (const Card& c : parsed.cards)
      into.push_back(HandShuffle::IndexOf(c));
  }
  return fair::ProofCheck::Check(*proof, shown);
}

void Print(const store::HandHistoryEntry& entry, std::ostream& out) {
  const json record = json::parse(entry.record, nullptr, false);
  const auto verdict = CheckRecord(entry);
  out << "#" << entry.id << "  " << entry.tableName << "  hand " << entry.handId << "  "
      << Utc(entry.finishedAt) << "  boot " << record.value("boot", 0) << "  pot " << record.value("pot", 0)
      << "  shuffle " << (verdict.ok ? "verified" : "NOT VERIFIED: " + verdict.reason) << "\n";
  if (!record.is_object()) return;
  const auto winners = record.value("winners", std::vector<int>{});
  for (const auto& seat : record.value("seats", json::array())) {
    // Slots count from 0 in the record and are printed from 1, so slot 0 appears as seat 1. The
    // winners list holds raw slots, hence the search uses the unshifted number.
    const int slot = seat.value("slot", -1);
    const bool won = std::find(winners.begin(), winners.end(), slot) != winners.end();
    // The 64-bit default makes value() return a 64-bit number, so large account ids are not cut.
    // Account 0, or a missing one, is printed as a bot.
    const auto account = seat.value("account", std::int64_t{0});
    out << "  seat " << slot + 1 << "  " << seat.value("name", "") << "  "
        << (account == 0 ? std::string("bot") : "account " + std::to_string(account)) << "  paid "
        << seat.value("paid", 0) << "  won " << seat.value("won", 0) << (won ? "  WINNER" : "")
        << (seat.value("packed", false) ? "  packed" : "");
    const std::string cards = seat.value("cards", "");
    out << "  " << (cards.empty() ? "cards not shown" : cards) << "\n";
  }
  // Each action prints as seat, action and amount on one line, with the same shift from slot to
  // seat number as above.
  out << "  play:";
  for (const auto& a : record.value("actions", json::array()))
    out << "  " << a.value("slot", -1) + 1 << " " << a.value("action", "") << " " << a.value("amount", 0);
  out << "\n";
}

// Returns null after printing the reason, prefixed with the command's name. Callers only need to
// return their error status.
std::unique_ptr<store::Store> OpenStore(const std::filesystem::path& storeFile, const char* command,
                                        std::ostream& err) {
  std::string error;
  auto store = store::Store::OpenReadOnly(storeFile, error);
  if (!store) err << command << ": " << error << "\n";
  return store;
}

}  // namespace

int SupportCommands::History(const std::filesystem::path& storeFile, const std::string& player,
                             const std::string& table, std::ostream& out, std::ostream& err) {
  // Giving neither is allowed and selects the latest hands of the whole server.
  if (!player.empty() && !table.empty()) {
    err << "history: give --player or --table, not both\n";
    return kUsageError;
  }
  auto store = OpenStore(storeFile, "history", err);
  if (!store) return kUsageError;
  std::vector<store::HandHistoryEntry> hands;
  if (!player.empty()) {
    std::optional<store::Account> account;
    // The length limit keeps stoll from overflowing: 18 digits always fit in 64 bits, whereas 19
    // may not. The player is not empty here, so all_of cannot succeed on nothing.
    if (std::all_of(player.begin(), player.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        player.size() < 19) {
      account = store->FindAccount(static_cast<store::AccountId>(std::stoll(player)));
    }
    // The id lookup goes first, so an all-digit text that is both an id and a name means the id. A
    // name made of digits is still found when no id matches.
    if (!account) account = store->FindAccount(std::string_view(player));
    if (!account) {
      err << "history: no account " << player << "\n";
      return kUsageError;
    }
    out << "the last hands of account " << account->id << " (" << account->displayName << ")\n";
    hands = store->HandsOfAccount(account->id, kHistoryHands);
  } else if (!table.empty()) {
    out << "the last hands at table " << table << "\n";
    hands = store->HandsAtTable(table, kHistoryHands);
  } else {
    out << "the last hands\n";
    hands = store->LatestHands(kHistoryHands);
  }
  for (const auto& hand : hands)
    Print(hand, out);
  if (hands.empty()) out << "no hands\n";
  return 0;
}

int SupportCommands::Verify(const std::filesystem::path& storeFile, std::int64_t hand, std::ostream& out,
                            std::ostream& err) {
  auto store = OpenStore(storeFile, "verify", err);
  if (!store) return kUsageError;
  const auto entry = store->FindHand(hand);
  if (!entry) {
    err << "verify: no hand #" << hand << " in the history\n";
    return kUsageError;
  }
  // A proof that fails is a result, so it goes to out with status 1. A hand that is not found goes
  // to err with status 2.
  const auto verdict = CheckRecord(*entry);
  out << "hand #" << entry->id << " (" << entry->tableName << ", hand " << entry->handId
      << "): " << (verdict.ok ? "verified" : "FAILED: " + verdict.reason) << "\n";
  return verdict.ok ? 0 : 1;
}

}  // namespace server
