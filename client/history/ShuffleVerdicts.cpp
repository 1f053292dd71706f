/*
 * Keeps one player's witnessed hands in a map by table and hand id, and judges proofs from the
 * history against them. The map is filled from the player's file when the profile changes; after
 * that, changes go through Entry, which marks the map dirty, and Flush writes it back. Each entry
 * carries a number from a running counter, which decides which hand is dropped once the limit is
 * passed and in what sequence hands are written. The lookups and Judge go through Find and change
 * nothing.
 */
#include "client/history/ShuffleVerdicts.h"

#include "client/net/LoginConnectionService.h"
#include "client/table/Card.h"
#include "platform/engine/Preferences.h"
#include "platform/netlib/ServerClient.h"
#include "platform/netlib/User.h"

namespace fair = protocol::fairness;

void ShuffleVerdicts::UseProfile(const std::filesystem::path& folder, const std::string& user) {
  const std::filesystem::path file = folder.empty() ? folder : WitnessFile::PathFor(folder, user);
  if (user == user_ && file == file_) return;
  // The previous player's unsaved hands are written while user_ and file_ still name him; the
  // lines below would discard them.
  Flush();
  hands_.clear();
  nextOrder_ = 0;
  user_ = user;
  file_ = file;
  dirty_ = false;
  if (file_.empty()) return;
  std::string error;
  for (auto& hand : WitnessFile::Load(file_, user_, error)) {
    // The key is copied out before the hand is moved from. The file lists the oldest first, so
    // counting up here restores the order of age.
    const Key key{hand.table, hand.hand};
    hands_[key] = Kept{std::move(hand), nextOrder_++};
  }
  if (!error.empty())
    engine::Log::Warning("The shuffle witness file {} is left out: {}", file_.string(), error);
}

void ShuffleVerdicts::UseSignedInProfile() {
  const auto& client = LoginConnectionService::singleton().client;
  const auto me = client ? client->MySelf() : nullptr;
  engine::Engine* engine = AppEngine::Get();
  if (!me || engine == nullptr) return;
  // Called every frame at the table: the same player and preferences cost no allocation.
  const std::filesystem::path& preferences = engine->Prefs().File();
  if (me->Name() == user_ && preferences.native() == preferences_.native()) return;
  preferences_ = preferences;
  UseProfile(preferences.parent_path(), me->Name());
}

void ShuffleVerdicts::Flush() {
  if (!dirty_ || file_.empty()) return;
  // Cleared before the write, so a failed save warns once and is tried again only after the next
  // change. Without a file the flag stays set.
  dirty_ = false;
  std::vector<const Kept*> ordered;
  for (const auto& [key, kept] : hands_)
    ordered.push_back(&kept);
  // The map runs by table and hand id, but the file must run from oldest to newest, because its
  // own limit drops hands from the front.
  std::sort(ordered.begin(), ordered.end(), [](const Kept* a, const Kept* b) { return a->order < b->order; });
  std::vector<WitnessedHand> hands;
  hands.reserve(ordered.size());
  for (const Kept* kept : ordered)
    hands.push_back(kept->hand);
  std::string error;
  if (!WitnessFile::Save(file_, user_, hands, error))
    engine::Log::Warning("The shuffle witness is kept for this run only: {}", error);
}

// Sets dirty_ even for a hand already kept, because the caller gets a reference to write through
// and a later change would go unnoticed. The reference holds until that hand is dropped or the
// profile changes.
ShuffleVerdicts::Kept& ShuffleVerdicts::Entry(const std::string& table, std::int64_t hand) {
  const Key key{table, hand};
  dirty_ = true;
  auto [at, added] = hands_.try_emplace(key);
  if (!added) return at->second;
  at->second.hand.table = table;
  at->second.hand.hand = hand;
  at->second.order = nextOrder_++;
  // With a limit of 300, adding hand 301 erases the entry with the lowest order. The new key is
  // passed over, so the entry about to be returned stays.
  while (hands_.size() > WitnessFile::kKeptHands) {
    auto oldest = hands_.end();
    for (auto it = hands_.begin(); it != hands_.end(); ++it) {
      if (it->first != key && (oldest == hands_.end() || it->second.order < oldest->second.order))
        oldest = it;
    }
    hands_.erase(oldest);
  }
  return hands_.at(key);
}

const ShuffleVerdicts::Kept* ShuffleVerdicts::Find(const std::string& table, std::int64_t hand) const {
  const auto found = hands_.find({table, hand});
  return found == hands_.end() ? nullptr : &found->second;
}

fair::ProofWitness& ShuffleVerdicts::WitnessFor(const std::string& table, std::int64_t hand) {
  return Entry(table, hand).hand.witness;
}

const fair::ProofWitness* ShuffleVerdicts::FindWitness(const std::string& table, std::int64_t hand) const {
  const Kept* kept = Find(table, hand);
  return kept == nullptr ? nullptr : &kept->hand.witness;
}

void ShuffleVerdicts::SetVerdict(const std::string& table, std::int64_t hand, fair::ProofVerdict verdict) {
  Entry(table, hand).hand.verdict = std::move(verdict);
}

std::optional<fair::ProofVerdict> ShuffleVerdicts::VerdictOf(const std::string& table,
                                                             std::int64_t hand) const {
  const Kept* kept = Find(table, hand);
  return kept == nullptr ? std::nullopt : kept->hand.verdict;
}

void ShuffleVerdicts::SetOwnVerdict(const std::string& table, std::int64_t hand, fair::ProofVerdict verdict) {
  Entry(table, hand).hand.ownVerdict = std::move(verdict);
}

std::optional<fair::ProofVerdict> ShuffleVerdicts::OwnVerdictOf(const std::string& table,
                                                                std::int64_t hand) const {
  const Kept* kept = Find(table, hand);
  return kept == nullptr ? std::nullopt : kept->hand.ownVerdict;
}

ShuffleVerdicts::Mark ShuffleVerdicts::Judge(const std::string& table, const fair::ShuffleProof& proof,
                                             const std::map<int, std::vector<fair::CardIndex>>& shown,
                                             std::string* reason) const {
  // Against what this device saw at the table, and the record's own shown cards against the proof.
  const fair::ProofWitness* seen = FindWitness(table, proof.hand);
  fair::ProofWitness record;
  record.cards = shown;
  // The two witnesses are checked one after the other, so a conflict with either fails the hand.
  // The record carries cards alone, without a commitment or contribution, and the cast gives both
  // list elements one pointer type.
  for (const fair::ProofWitness* witness : {seen, static_cast<const fair::ProofWitness*>(&record)}) {
    if (witness == nullptr) continue;
    const auto verdict = fair::ProofCheck::Check(proof, *witness);
    if (!verdict.ok) {
      if (reason != nullptr) *reason = verdict.reason;
      return Mark::Failed;
    }
  }
  // The player's own cards were checked when their openings came; the record holds no openings of them.
  if (const auto own = OwnVerdictOf(table, proof.hand); own && !own->ok) {
    if (reason != nullptr) *reason = own->reason;
    return Mark::Failed;
  }
  return seen != nullptr && seen->commitment ? Mark::Verified : Mark::Unwitnessed;
}

std::vector<fair::CardIndex> ShuffleVerdicts::CardNumbers(const std::string& text) {
  std::vector<fair::CardIndex> out;
  std::size_t start = 0;
  // The "<=" lets an empty last piece be examined: empty text and a trailing comma both reach the
  // test below and give an empty list.
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    std::string code = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const auto first = code.find_first_not_of(' ');
    const auto last = code.find_last_not_of(' ');
    code = first == std::string::npos ? std::string() : code.substr(first, last - first + 1);
    const auto blank = code.find(' ');
    const auto suit = blank == std::string::npos ? std::nullopt : CardSuitNamed(code.substr(0, blank));
    const auto rank = blank == std::string::npos ? std::nullopt : CardRankNamed(code.substr(blank + 1));
    if (!suit || !rank) return {};
    // Each suit takes a block of 13 numbers: a suit of value 2 with a rank of value 5 gives 2 * 13
    // + 5 = 31.
    out.push_back(static_cast<fair::CardIndex>(static_cast<int>(*suit) * 13 + static_cast<int>(*rank)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}
