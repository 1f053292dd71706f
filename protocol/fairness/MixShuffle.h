#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "protocol/fairness/DeckCommitment.h"
#include "protocol/fairness/HexBytes.h"

namespace protocol::fairness {

// What the seated players added to a hand's shuffle, by seat (0 to 4).
using Contributions = std::map<int, Bytes>;

inline constexpr std::size_t kMinContributionBytes = 8;
inline constexpr std::size_t kMaxContributionBytes = 32;
inline constexpr int kSeats = 5;

// The players' part of the shuffle. The server commits to its deck first; then the contributions,
// together with that commitment, key a Fisher-Yates shuffle of the deck's positions. The deal takes the
// committed deck in the mixed order: card k is deck[Mix[k]]. The server cannot choose its deck after
// seeing the contributions (it is committed), nor the contributions (the players send them).
class MixShuffle {
 public:
  // SHA-256 over a fixed tag, the commitment and each contribution in seat order (seat, length, bytes).
  static Bytes Key(const Bytes& commitment, const Contributions& contributions);
  // The positions in dealing order. With no contribution at all the order is the deck's own.
  static std::array<std::uint8_t, kDeckCards> Positions(const Bytes& commitment,
                                                        const Contributions& contributions);
  // The deal itself: the committed deck in the mixed order.
  static DeckOrder Apply(const DeckOrder& deck, const std::array<std::uint8_t, kDeckCards>& positions);

  // A uniform stream keyed by 32 bytes: SHA-256(key || counter) blocks, read as big-endian 32-bit
  // words; Uniform rejects the words at or above the largest multiple of the bound.
  class Stream {
   public:
    explicit Stream(Bytes key) : key_(std::move(key)) {}
    std::uint32_t Word();
    std::uint32_t Uniform(std::uint32_t bound);

   private:
    Bytes key_;
    Bytes block_;
    std::uint32_t counter_ = 0;
    std::size_t used_ = 0;
  };
};

}  // namespace protocol::fairness
