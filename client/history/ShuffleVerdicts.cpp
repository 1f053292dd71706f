#include "client/history/ShuffleVerdicts.h"

#include "client/table/Card.h"

namespace fair = protocol::fairness;

namespace {
// Hands kept per run; the oldest go first.
constexpr std::size_t kKeptHands = 500;

// Keeps the map within its bound, never dropping `keep`.
template <class Map>
void Trim(Map& map, const ShuffleVerdicts::Key& keep) {
  while (map.size() > kKeptHands) {
    auto oldest = map.begin();
    if (oldest->first == keep) ++oldest;
    map.erase(oldest);
  }
}
}  // namespace

fair::ProofWitness& ShuffleVerdicts::WitnessFor(const std::string& table, std::int64_t hand) {
  const Key key{table, hand};
  witnesses_.try_emplace(key);
  Trim(witnesses_, key);
  return witnesses_.at(key);
}

const fair::ProofWitness* ShuffleVerdicts::FindWitness(const std::string& table, std::int64_t hand) const {
  const auto found = witnesses_.find({table, hand});
  return found == witnesses_.end() ? nullptr : &found->second;
}

void ShuffleVerdicts::SetVerdict(const std::string& table, std::int64_t hand, fair::ProofVerdict verdict) {
  const Key key{table, hand};
  verdicts_[key] = std::move(verdict);
  Trim(verdicts_, key);
}

std::optional<fair::ProofVerdict> ShuffleVerdicts::VerdictOf(const std::string& table,
                                                             std::int64_t hand) const {
  const auto found = verdicts_.find({table, hand});
  if (found == verdicts_.end()) return std::nullopt;
  return found->second;
}

ShuffleVerdicts::Mark ShuffleVerdicts::Judge(const std::string& table, const fair::ShuffleProof& proof,
                                             const std::map<int, std::vector<fair::CardIndex>>& shown,
                                             std::string* reason) const {
  // Against what this client saw at the table, and the record's own shown cards against the proof.
  const fair::ProofWitness* seen = FindWitness(table, proof.hand);
  fair::ProofWitness record;
  record.cards = shown;
  for (const fair::ProofWitness* witness : {seen, static_cast<const fair::ProofWitness*>(&record)}) {
    if (witness == nullptr) continue;
    const auto verdict = fair::ProofCheck::Check(proof, *witness);
    if (!verdict.ok) {
      if (reason != nullptr) *reason = verdict.reason;
      return Mark::Failed;
    }
  }
  return seen != nullptr && seen->commitment ? Mark::Verified : Mark::Unwitnessed;
}

std::vector<fair::CardIndex> ShuffleVerdicts::CardNumbers(const std::string& text) {
  std::vector<fair::CardIndex> out;
  std::size_t start = 0;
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
    out.push_back(static_cast<fair::CardIndex>(static_cast<int>(*suit) * 13 + static_cast<int>(*rank)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}
