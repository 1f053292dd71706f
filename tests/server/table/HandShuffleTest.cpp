// The verifiable shuffle end to end at the table's side: the commitment, the players' mix, the deal and the
// proof; and the checker catching every kind of tampering a proof can carry.
#include "server/table/HandShuffle.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "protocol/fairness/ProofCheck.h"
#include "server/table/Deck.h"
#include "server/table/SeededRandom.h"

namespace server {
namespace {

namespace fair = protocol::fairness;

// Two seats dealt, seat 1 the dealer, so seat 3 is dealt first; both contributed.
struct Hand {
  // Commit must come first, since contributions are refused until a deck is committed, and Mix
  // comes last because it closes them. Contribute returns something false when it accepts, hence
  // EXPECT_FALSE. Mix takes the dealer and then the seats in dealing order.
  Hand() {
    commitment = shuffle.Commit(random);
    EXPECT_FALSE(shuffle.Contribute(3, "00112233445566778899aabbccddeeff"));
    EXPECT_FALSE(shuffle.Contribute(1, "0102030405060708"));
    deal = shuffle.Mix(1, {3, 1});
  }
  // The positions come from a proof that shows no hand, so they are known without opening a card;
  // the cards themselves are looked up in the mixed deal.
  std::vector<fair::CardIndex> CardsOf(int slot) const {
    std::vector<fair::CardIndex> out;
    for (const int k : shuffle.Proof(7, {}).PositionsOf(slot))
      out.push_back(HandShuffle::IndexOf(deal[static_cast<std::size_t>(k)]));
    return out;
  }
  // What the player at seat 3 knows without the proof: the commitment made before the deal, the
  // contribution he sent, and the cards of both shown hands. Check compares the proof with this,
  // so a proof that agrees with itself can still fail.
  fair::ProofWitness Witness() const {
    fair::ProofWitness w;
    w.commitment = commitment;
    w.contribution = std::pair{3, std::string("00112233445566778899aabbccddeeff")};
    w.cards[3] = CardsOf(3);
    w.cards[1] = CardsOf(1);
    return w;
  }

  SeededRandom random{42};
  HandShuffle shuffle;
  std::string commitment;
  std::array<Card, kDeckSize> deal{};
};

TEST(HandShuffleTest, AnHonestShowdownChecksAndItsPublicProofHidesTheDeck) {
  Hand hand;
  const auto full = hand.shuffle.Proof(7, {3, 1});
  const auto open = full.Public();
  EXPECT_TRUE(open.secret.empty());
  EXPECT_TRUE(open.deck.empty());
  // Two shown hands of three cards each.
  EXPECT_EQ(open.openings.size(), 6u);
  // What travels as text reads back the same.
  std::string error;
  const auto read = fair::ShuffleProof::FromJson(open.ToJson(), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->ToJson(), open.ToJson());
  const auto verdict = fair::ProofCheck::Check(*read, hand.Witness());
  EXPECT_TRUE(verdict.ok) << verdict.reason;
  // The full proof keeps the secret and the deck that Public drops, so CheckFull needs no witness.
  const auto whole = fair::ProofCheck::CheckFull(*fair::ShuffleProof::FromJson(full.ToJson(), error));
  EXPECT_TRUE(whole.ok) << whole.reason;
  // Nothing shown opens nothing, and still checks.
  const auto none = hand.shuffle.Proof(7, {}).Public();
  EXPECT_TRUE(none.openings.empty());
  // The witness holds only the commitment; a contribution and seen cards are optional.
  EXPECT_TRUE(fair::ProofCheck::Check(none, {hand.commitment, {}, {}}).ok);
}

// Each case starts from a proof and witness that pass together and alters one of them, so a
// refusal can only come from that change.
TEST(HandShuffleTest, EveryTamperingIsCaught) {
  Hand hand;
  const auto honest = hand.shuffle.Proof(7, {3, 1}).Public();
  struct Case {
    const char* what;
    std::function<void(fair::ShuffleProof&, fair::ProofWitness&)> tamper;
  };
  // Replaces the first digit with a different one that is still hex: '0' becomes '1', anything
  // else becomes '0'. The length stays right, so the refusal is for the value and not for
  // malformed text. The string must not be empty.
  const auto flip = [](std::string& hex) { hex[0] = hex[0] == '0' ? '1' : '0'; };
  const Case cases[] = {
      {"another commitment than the one shown before the deal", [&](auto&, auto& w) { flip(*w.commitment); }},
      {"a leaf changed", [&](auto& p, auto&) { flip(p.leaves[5]); }},
      {"the commitment and leaves of another deck",
       [&](auto& p, auto&) {
         Hand other;
         const auto o = other.shuffle.Proof(7, {}).Public();
         p.commitment = o.commitment;
         p.leaves = o.leaves;
       }},
      {"a contribution left out", [&](auto& p, auto&) { p.contributions.erase(3); }},
      {"another contribution than the player's", [&](auto& p, auto&) { flip(p.contributions[3]); }},
      {"a contribution added", [&](auto& p, auto&) { p.contributions[0] = "ffffffffffffffff"; }},
      {"a shown card swapped for another",
       [&](auto& p, auto&) {
         // Adding one modulo 52 gives a different card that is still a valid index, 51 wrapping to
         // 0, so a range check alone would not catch it.
         p.openings[0].card = static_cast<fair::CardIndex>((p.openings[0].card + 1) % fair::kDeckCards);
       }},
      {"a salt changed", [&](auto& p, auto&) { flip(p.openings[1].salt); }},
      {"two openings exchanged", [&](auto& p, auto&) { std::swap(p.openings[0].card, p.openings[1].card); }},
      {"a shown hand left unopened", [&](auto& p, auto&) { p.openings.pop_back(); }},
      {"an opening beyond the dealt cards", [&](auto& p, auto&) { p.openings[0].position = 40; }},
      {"an opening repeated", [&](auto& p, auto&) { p.openings.push_back(p.openings[0]); }},
      {"the seats dealt out of turn", [&](auto& p, auto&) { std::swap(p.dealt[0], p.dealt[1]); }},
      {"a dealer who was not dealt last", [&](auto& p, auto&) { p.dealer = 3; }},
      {"cards seen at the table that are not the opened ones",
       [&](auto&, auto& w) {
         // Here the proof stays honest and the witness is altered; a shift of 13 modulo 52 never
         // lands on the same card.
         auto& seen = w.cards[3];
         seen[0] = static_cast<fair::CardIndex>((seen[0] + 13) % fair::kDeckCards);
       }},
      {"a leaf too short", [&](auto& p, auto&) { p.leaves[0].pop_back(); }},
      {"51 leaves", [&](auto& p, auto&) { p.leaves.pop_back(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh copies for each case, so that one tampering does not carry over into the next.
    auto proof = honest;
    auto witness = hand.Witness();
    c.tamper(proof, witness);
    EXPECT_FALSE(fair::ProofCheck::Check(proof, witness).ok);
  }
}

// CheckSeat lets one player verify his own cards against the public proof, even when his hand was
// not shown. The openings go through JSON first, so a field lost in the text would fail here too.
TEST(HandShuffleTest, EachSeatsOwnOpeningsCheckAndEveryTamperingIsCaught) {
  Hand hand;
  std::string error;
  // Without a show (nothing public is opened) and with one (his openings must agree with the shown).
  for (const std::vector<int>& shown : {std::vector<int>{}, std::vector<int>{3, 1}}) {
    const auto proof = hand.shuffle.Proof(7, shown).Public();
    for (const int slot : {3, 1}) {
      const auto own = fair::SeatOpenings::FromJson(hand.shuffle.OpeningsOf(7, slot).ToJson(), error);
      ASSERT_TRUE(own) << error;
      EXPECT_EQ(own->openings.size(), 3u);
      const auto verdict = fair::ProofCheck::CheckSeat(proof, *own, hand.CardsOf(slot));
      EXPECT_TRUE(verdict.ok) << verdict.reason;
      // An empty list of seen cards means there is nothing to compare, not a mismatch.
      EXPECT_TRUE(fair::ProofCheck::CheckSeat(proof, *own, {}).ok) << "a player who never saw his cards";
    }
  }

  // Only seat 1 is shown, so seat 3's cards are opened in its own openings alone, and the public
  // openings[0] is a card of seat 1.
  const auto proof = hand.shuffle.Proof(7, {1}).Public();
  const auto honest = hand.shuffle.OpeningsOf(7, 3);
  const auto other = hand.shuffle.OpeningsOf(7, 1);
  struct Case {
    const char* what;
    std::function<void(fair::ShuffleProof&, fair::SeatOpenings&, std::vector<fair::CardIndex>&)> tamper;
  };
  const auto flip = [](std::string& hex) { hex[0] = hex[0] == '0' ? '1' : '0'; };
  const Case cases[] = {
      {"a card swapped for another",
       [](auto&, auto& o, auto&) {
         o.openings[0].card = static_cast<fair::CardIndex>((o.openings[0].card + 1) % fair::kDeckCards);
       }},
      {"a salt changed", [&](auto&, auto& o, auto&) { flip(o.openings[2].salt); }},
      {"two cards exchanged",
       [](auto&, auto& o, auto&) { std::swap(o.openings[0].card, o.openings[1].card); }},
      {"one card left out", [](auto&, auto& o, auto&) { o.openings.pop_back(); }},
      {"one card twice", [](auto&, auto& o, auto&) { o.openings[1] = o.openings[0]; }},
      {"a card of the other seat", [&](auto&, auto& o, auto&) { o.openings[0] = other.openings[0]; }},
      {"the other seat's openings under this seat's number",
       [&](auto&, auto& o, auto&) { o.openings = other.openings; }},
      {"another seat", [](auto&, auto& o, auto&) { o.seat = 0; }},
      {"another hand", [](auto&, auto& o, auto&) { o.hand = 8; }},
      {"the cards shown to him are not these", [](auto&, auto&, auto& seen) { seen[0] = seen[1]; }},
      {"a public proof that does not hold", [&](auto& p, auto&, auto&) { flip(p.leaves[9]); }},
      {"a shown card that is one of his",
       [&](auto& p, auto& o, auto&) {
         p.openings[0].card = o.openings[0].card;  // also breaks that opening's leaf, caught either way
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = proof;
    auto own = honest;
    auto seen = hand.CardsOf(3);
    c.tamper(p, own, seen);
    EXPECT_FALSE(fair::ProofCheck::CheckSeat(p, own, seen).ok);
  }
  // Besides text that is no object or has another version, these lack "open", make it an object
  // where a list is needed, or name card 52, one past the last index 51.
  for (const char* text : {"", "[]", R"({"v":2,"hand":1,"seat":0,"open":[]})", R"({"v":1,"hand":1,"seat":0})",
                           R"({"v":1,"hand":1,"seat":0,"open":{"pos":0}})",
                           R"({"v":1,"hand":1,"seat":0,"open":[{"pos":0,"card":52,"salt":""}]})"}) {
    EXPECT_FALSE(fair::SeatOpenings::FromJson(text, error)) << text;
  }
}

TEST(HandShuffleTest, TheFullCheckCatchesADeckThatIsNotTheCommittedOne) {
  Hand hand;
  std::string error;
  auto proof = *fair::ShuffleProof::FromJson(hand.shuffle.Proof(7, {3}).ToJson(), error);
  auto doubled = proof;
  doubled.deck[1] = doubled.deck[0];
  EXPECT_FALSE(fair::ProofCheck::CheckFull(doubled).ok);
  auto swapped = proof;
  // Still 52 different cards, so counting them is not enough; the order has to match the
  // commitment as well.
  std::swap(swapped.deck[0], swapped.deck[1]);
  EXPECT_FALSE(fair::ProofCheck::CheckFull(swapped).ok);
  auto secret = proof;
  // Picks a character that differs from the present one, since writing the same one back would
  // leave the proof honest.
  secret.secret[0] = secret.secret[0] == 'a' ? 'b' : 'a';
  EXPECT_FALSE(fair::ProofCheck::CheckFull(secret).ok);
  EXPECT_FALSE(fair::ProofCheck::CheckFull(proof.Public()).ok) << "a player's copy has no secret";
}

TEST(HandShuffleTest, WithoutContributionsTheDealIsTheCommittedDeckAndTheyChangeIt) {
  // Both generators have the same seed, so both tables commit to the same deck and only seat 0's
  // contribution can make the deals differ.
  SeededRandom a(9), b(9);
  HandShuffle plain, mixed;
  plain.Commit(a);
  mixed.Commit(b);
  ASSERT_FALSE(mixed.Contribute(0, "0011223344556677"));
  const auto unmixed = plain.Mix(0, {1, 0});
  const auto deal = mixed.Mix(0, {1, 0});
  // A seeded table deals what its generator shuffled, as before the scheme.
  SeededRandom c(9);
  // The equality below needs Commit to shuffle with the same draws as Deck::Shuffle; an extra draw
  // before its shuffle would change the seeded deals.
  Deck deck;
  deck.Shuffle(c);
  EXPECT_EQ(unmixed, deck.Cards());
  EXPECT_NE(deal, unmixed);
  // 52 distinct indices show that mixing only reorders the deck, with no card lost or doubled.
  std::set<int> cards;
  for (const Card& card : deal)
    cards.insert(HandShuffle::IndexOf(card));
  EXPECT_EQ(cards.size(), 52u);
}

TEST(HandShuffleTest, ContributionsAreTakenOncePerSeatWhileTheDeckWaits) {
  SeededRandom random(1);
  HandShuffle shuffle;
  EXPECT_TRUE(shuffle.Contribute(0, "0011223344556677")) << "nothing is committed yet";
  shuffle.Commit(random);
  // The bounds by example: 14 hex digits are too few and 66 too many, while 16 and the 64 further
  // down are accepted, in either letter case. "zz11223344556677" has a good length but is not hex.
  // A refusal does not use up the seat's one chance, as the next call shows.
  for (const char* bad : {"", "0011", "00112233445566", "zz11223344556677",
                          "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff00"})
    EXPECT_TRUE(shuffle.Contribute(0, bad)) << bad;
  EXPECT_FALSE(shuffle.Contribute(0, "0011223344556677"));
  EXPECT_TRUE(shuffle.Contribute(0, "8899aabbccddeeff"));
  EXPECT_FALSE(shuffle.Contribute(2, "00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff"));
  shuffle.Mix(0, {2, 0});
  EXPECT_TRUE(shuffle.Contribute(4, "0011223344556677")) << "dealt already";
}

TEST(HandShuffleTest, AProofTextThatIsNotOneIsRefusedWithAReason) {
  for (
      const char* text :
      {"", "[]", "{}", R"({"v":2})", R"({"v":1,"hand":"x"})",
       R"({"v":1,"hand":1,"commit":"","leaves":[],"dealer":0,"dealt":[],"mix":{"x":"00"},"open":[]})",
       R"({"v":1,"hand":1,"commit":"","leaves":[],"dealer":0,"dealt":[],"mix":{},"open":[{"pos":0,"card":99,"salt":""}]})"}) {
    // A new string for each text, so a reason found below was given by this call and not left over
    // from an earlier one.
    std::string error;
    EXPECT_FALSE(fair::ShuffleProof::FromJson(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace server
