#pragma once
// The simple policy a scripted player follows at the table: see the cards at once, chaal on a pair or
// better, pack otherwise, and ask for a show when two remain.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "client/table/Card.h"

class BetPanelHandler;
namespace engine {
class Button;
}

class HandPolicy {
 public:
  using Hand = std::array<Card, 3>;

  // The three cards of a "cards" text ("SPADES ACE,HEARTS KING,CLUBS QUEEN"); none unless it names three.
  static std::optional<Hand> Parse(std::string_view cards);
  // A pair, colour, sequence, pure sequence or trail; false for a high card or text that is no hand.
  static bool PairOrBetter(std::string_view cards);
  // "A♠ K♥ Q♣" for a person to read; the text as it came when it is no hand.
  static std::string Describe(std::string_view cards);

  // The control to tap on the own turn with seen `cards`: show when two remain and it can be tapped, chaal
  // on a pair or better when it can be tapped, pack otherwise.
  static engine::Button* Choose(BetPanelHandler& panel, engine::Button& pack, std::string_view cards,
                                int playersInHand);
  // A side show asked of the player is accepted with a hand it would chaal on.
  static bool AcceptSideShow(std::string_view cards) { return PairOrBetter(cards); }
  // On screen and taking taps.
  static bool Usable(const engine::Button* button);
};
