/*
 * Derives a reproducible permutation of the deck's positions, so a checker with the same
 * commitment and contributions arrives at the same deal. Key hashes those inputs, Stream stretches
 * the key into random words, and Positions spends them on swaps. Apply then reads the deck through
 * the result. Changing the byte order, the loop direction or the number of draws would change the
 * permutation.
 */
#include "protocol/fairness/MixShuffle.h"

#include <string_view>
#include <utility>

namespace protocol::fairness {

namespace {

constexpr std::string_view kMixTag = "teenpatti/mix/v1";

}  // namespace

Bytes MixShuffle::Key(const Bytes& commitment, const Contributions& contributions) {
  Bytes input;
  HexBytes::Append(input, kMixTag);
  HexBytes::Append(input, commitment);
  for (const auto& [seat, bytes] : contributions) {
    input.push_back(static_cast<std::uint8_t>(seat));
    // The length precedes the bytes so the boundary between two contributions is unambiguous. One
    // byte is enough for the 8 to 32 bytes ProofCheck accepts.
    input.push_back(static_cast<std::uint8_t>(bytes.size()));
    HexBytes::Append(input, bytes);
  }
  return HexBytes::Sha256(input);
}

std::array<std::uint8_t, kDeckCards> MixShuffle::Positions(const Bytes& commitment,
                                                           const Contributions& contributions) {
  std::array<std::uint8_t, kDeckCards> out;
  for (int i = 0; i < kDeckCards; ++i)
    out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  if (contributions.empty()) return out;
  Stream stream(Key(commitment, contributions));
  for (std::uint32_t i = kDeckCards - 1; i > 0; --i) {
    const std::uint32_t j = stream.Uniform(i + 1);
    std::swap(out[i], out[j]);
  }
  return out;
}

DeckOrder MixShuffle::Apply(const DeckOrder& deck, const std::array<std::uint8_t, kDeckCards>& positions) {
  DeckOrder out{};
  for (std::size_t k = 0; k < out.size(); ++k)
    out[k] = deck[positions[k]];
  return out;
}

std::uint32_t MixShuffle::Stream::Word() {
  // Both are 0 at the start, so the first call fills a block; each 32-byte hash then serves eight
  // words.
  if (used_ == block_.size()) {
    Bytes input;
    HexBytes::Append(input, key_);
    for (int shift = 24; shift >= 0; shift -= 8)
      input.push_back(static_cast<std::uint8_t>(counter_ >> shift));
    ++counter_;
    block_ = HexBytes::Sha256(input);
    used_ = 0;
  }
  std::uint32_t word = 0;
  for (int i = 0; i < 4; ++i)
    word = (word << 8) | block_[used_++];
  return word;
}

std::uint32_t MixShuffle::Stream::Uniform(std::uint32_t bound) {
  if (bound <= 1) return 0;
  const std::uint64_t range = std::uint64_t{1} << 32;
  // For bound 52, 2^32 % 52 is 48, so limit is 4294967248 and the top 48 words are redrawn.
  // Otherwise remainders 0 to 47 would come up slightly more often than the rest.
  const std::uint64_t limit = range - range % bound;
  std::uint32_t word = Word();
  while (word >= limit)
    word = Word();
  return word % bound;
}

}  // namespace protocol::fairness
