// The hand history and the verifiable shuffle against the real server over loopback, with the real store
// file: a played hand in the player's and the table's history, what a player is never shown, the proof
// a player can check, and the support tools on the same file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "protocol/fairness/ProofCheck.h"
#include "server/SupportCommands.h"
#include "server/store/SqliteDatabase.h"
#include "server/store/SqliteStatement.h"
#include "server/table/CardText.h"
#include "server/table/HandShuffle.h"
#include "tests/server/game/GameFixture.h"

namespace server::game::test {
namespace {

namespace fair = protocol::fairness;
using json = nlohmann::json;

// Each test logs two players in, seats them at a boot 100 table and plays at most one hand that it
// examines, which the support tools then look up as hand 1. The helpers read variables through a
// given player's client, so a check covers what that client was sent and not what the server
// holds.
class HandHistoryTest : public GameFixture {
 protected:
  // The two seated, each with his contribution in before the deal; returns the commitment they saw.
  std::string SeatAndContribute(RecordingClient& asha, RecordingClient& bina) {
    EXPECT_TRUE(JoinByBoot(asha, 100));
    EXPECT_TRUE(JoinByBoot(bina, 100));
    // Contributions count only before the deal, so the countdown must be on and the commitment
    // published before any seed is sent.
    EXPECT_TRUE(Pump([&] {
      return RoomString(asha, "gameState") == "CountDown" && !RoomString(asha, "deckCommit").empty();
    }));
    // Read before either seed goes out and compared with Bina's copy once the cards are dealt: the
    // commitment must not change after the players have contributed.
    const std::string commit = RoomString(asha, "deckCommit");
    Command(asha, "shuffle_seed", Seed(kAshaSeed));
    Command(bina, "shuffle_seed", Seed(kBinaSeed));
    // A running hand may not show a turn yet. Waiting for both lets the tests dereference OnTurn
    // right after this helper.
    EXPECT_TRUE(Pump([&] { return RoomString(asha, "gameState") == "Running" && OnTurn(asha, bina); }));
    EXPECT_EQ(RoomString(bina, "deckCommit"), commit);
    return commit;
  }
  // Both turn flags are read from the first client's view. The result is null while that view
  // shows neither player on turn.
  RecordingClient* OnTurn(RecordingClient& a, RecordingClient& b) {
    if (UserBool(a, Me(a), "turn")) return &a;
    if (UserBool(a, Me(b), "turn")) return &b;
    return nullptr;
  }
  static std::shared_ptr<protocol::ParamObject> Seed(const std::string& hex) {
    auto p = protocol::ParamObject::Create();
    p->PutUtfString("value", hex);
    return p;
  }
  // Asks for a history and returns its hands (null when no answer came).
  json History(RecordingClient& c, const std::string& scope, std::shared_ptr<netlib::Room> room = nullptr) {
    // An answer to an earlier request would match the search below, so the recorded events are
    // dropped first. A caller must finish with older events before asking for a history.
    c.events.clear();
    auto p = protocol::ParamObject::Create();
    p->PutUtfString("scope", scope);
    p->PutUtfString("token", "dev:" + names_[&c]);
    EXPECT_TRUE(c->SendExtensionRequest("control.hand_history", p, room ? room : TableOf(c)));
    const ServerEvent* answer = nullptr;
    // The result of the wait is not asserted here. A timeout leaves answer null, and the caller
    // sees a null json whose size is 0.
    Pump([&] {
      for (const auto& e : c.events) {
        if (e.type == ServerEventType::kExtensionResponse && e.cmd == "hand_history") answer = &e;
      }
      return answer != nullptr;
    });
    if (!answer) return nullptr;
    // Kept so that a test can look at fields beside the hands, such as the success flag. Without
    // an answer it still holds the previous one.
    lastAnswer_ = answer->params;
    const auto* value = answer->params->FindUtfString("value");
    // An answer that carries no hands becomes an empty array, which differs from the null of no
    // answer, though empty() is true for both.
    return value ? json::parse(*value) : json::array();
  }
  // Turns the card text that clients receive into the shuffle's own card numbers, in the same
  // order, because the proof checks compare numbers and not text.
  static std::vector<fair::CardIndex> Indices(const std::string& text) {
    std::vector<fair::CardIndex> out;
    for (const Card& c : CardText::Parse(text).cards)
      out.push_back(HandShuffle::IndexOf(c));
    return out;
  }
  // Dereferences the variable at once, so it may be called only for a player who has a slot at the
  // table.
  static int SlotOf(RecordingClient& c) { return UserVar(c, Me(c), "slot")->GetIntValue(); }
  std::filesystem::path StoreFile() const { return folder_ / "teenpatti.sqlite3"; }

  // The two seeds are 32 hex digits each and differ, so one player's contribution cannot pass for
  // the other's.
  static constexpr const char* kAshaSeed = "00112233445566778899aabbccddeeff";
  static constexpr const char* kBinaSeed = "ffeeddccbbaa99887766554433221100";
  std::shared_ptr<protocol::ParamObject> lastAnswer_;
};

TEST_F(HandHistoryTest, AShownHandIsInBothHistoriesWithItsCardsAndChipsAndItsProofChecks) {
  RecordingClient& asha = Login("asha");
  RecordingClient& bina = Login("bina");
  const std::string commit = SeatAndContribute(asha, bina);
  RecordingClient* first = OnTurn(asha, bina);
  RecordingClient* second = first == &asha ? &bina : &asha;
  // The bet of 100 asks for the show, which ends the hand. With two boots of 100 the pot is 300:
  // the first player has paid 200, the second 100.
  Command(*first, "place_bet", Bet(100, false, true));
  // The result and the proof are awaited together, since the checks below need the shown cards as
  // well as the proof.
  ASSERT_TRUE(Pump([&] { return Saw(asha, "Result") && !RoomString(asha, "deckProof").empty(); }));
  const std::string firstCards = UserString(asha, Me(*first), "cards");
  const std::string secondCards = UserString(asha, Me(*second), "cards");
  ASSERT_FALSE(firstCards.empty());
  ASSERT_FALSE(secondCards.empty());

  // The live proof checks against what asha saw at the table: the commitment before the deal, her own
  // contribution and both hands shown.
  std::string error;
  const auto proof = fair::ShuffleProof::FromJson(RoomString(asha, "deckProof"), error);
  ASSERT_TRUE(proof) << error;
  fair::ProofWitness witness;
  // The commitment text is the hand number, a colon and the commitment itself: "7:ab" would give
  // "ab" here and "7" in the comparison with the proof's hand below.
  witness.commitment = commit.substr(commit.find(':') + 1);
  witness.contribution = std::pair{SlotOf(asha), std::string(kAshaSeed)};
  witness.cards[SlotOf(*first)] = Indices(firstCards);
  witness.cards[SlotOf(*second)] = Indices(secondCards);
  const auto verdict = fair::ProofCheck::Check(*proof, witness);
  EXPECT_TRUE(verdict.ok) << verdict.reason;
  EXPECT_EQ(proof->contributions.size(), 2u);
  // The proof given to the players must not carry the secret or the whole deck, which would reveal
  // cards nobody showed.
  EXPECT_TRUE(proof->secret.empty() && proof->deck.empty());
  EXPECT_EQ(std::to_string(proof->hand), commit.substr(0, commit.find(':')));

  // Both histories hold it, newest first, with the cards shown and the chips moved.
  ASSERT_TRUE(Pump([&] { return Account(names_[first]).atTables != kGrant; }));
  const bool firstWon = Account(names_[first]).atTables > kGrant;
  for (const std::string scope : {"player", "table"}) {
    SCOPED_TRACE(scope);
    const json hands = History(asha, scope);
    ASSERT_EQ(hands.size(), 1u);
    const json& hand = hands[0];
    EXPECT_EQ(hand["hand"], proof->hand);
    EXPECT_EQ(hand["table"], TableOf(asha)->Name());
    EXPECT_EQ(hand["pot"], 300);
    EXPECT_EQ(hand["boot"], 100);
    ASSERT_EQ(hand["seats"].size(), 2u);
    for (const json& seat : hand["seats"]) {
      const bool isFirst = seat["slot"] == SlotOf(*first);
      EXPECT_EQ(seat["cards"], isFirst ? firstCards : secondCards);
      EXPECT_EQ(seat["paid"], isFirst ? 200 : 100);
      // Equal flags pick the winner's seat: the first seat when the first player won, the other
      // seat when he lost.
      EXPECT_EQ(seat["won"], isFirst == firstWon ? 300 : 0);
      // The mark may be missing from other players' seats, which counts as false. Only the asking
      // player's own seat may carry it.
      EXPECT_EQ(seat.value("you", false), seat["slot"] == SlotOf(asha));
      EXPECT_FALSE(seat.contains("account"));
    }
    EXPECT_EQ(hand["actions"].size(), 3u);  // two boots and the show
    EXPECT_EQ(hand["proof"], RoomString(asha, "deckProof"));
  }
  EXPECT_EQ(History(bina, "player").size(), 1u);
  // In the lobby a player has his own hands only.
  asha.events.clear();
  // The events were cleared just before, so the wait that follows cannot be satisfied by her
  // earlier join of the table.
  ASSERT_TRUE(asha->JoinRoom("The Lobby"));
  ASSERT_TRUE(asha.WaitFor(ServerEventType::kRoomJoin));
  std::shared_ptr<netlib::Room> lobby;
  // The lobby is picked by name and handed to History, which would otherwise send the request to
  // her table.
  for (const auto& room : asha->GetJoinedRooms()) {
    if (room->Name() == "The Lobby") lobby = room;
  }
  ASSERT_TRUE(lobby);
  EXPECT_EQ(History(asha, "player", lobby).size(), 1u);
  EXPECT_TRUE(History(asha, "table", lobby).empty());
  // An empty result would also fit a request that got no answer. The refusal has to be in the last
  // answer, and a missing flag counts as success and fails the check.
  EXPECT_EQ(lastAnswer_->FindBool("success").value_or(true), false);
}

TEST_F(HandHistoryTest, APackedPlayersCardsAreNeverInTheProofOrTheHistory) {
  RecordingClient& asha = Login("asha");
  RecordingClient& bina = Login("bina");
  SeatAndContribute(asha, bina);
  RecordingClient* packer = OnTurn(asha, bina);
  RecordingClient* winner = packer == &asha ? &bina : &asha;
  // He looks at his cards before packing so that the test knows the exact text that must not turn
  // up anywhere later.
  Command(*packer, "see_cards");
  ASSERT_TRUE(Pump([&] { return !UserString(*packer, Me(*packer), "cards").empty(); }));
  const std::string hidden = UserString(*packer, Me(*packer), "cards");
  Command(*packer, "pack");
  ASSERT_TRUE(Pump([&] { return Saw(*winner, "Result") && !RoomString(*winner, "deckProof").empty(); }));
  // Taken from the winner's own client, as the other player is never shown these cards. The text
  // must not be empty, because a search for an empty string succeeds at position 0 and would fail
  // the leak check below.
  const std::string winnersCards = UserString(*winner, Me(*winner), "cards");

  std::string error;
  const auto proof = fair::ShuffleProof::FromJson(RoomString(*winner, "deckProof"), error);
  ASSERT_TRUE(proof) << error;
  EXPECT_TRUE(proof->openings.empty()) << "nothing was shown";
  // With an empty witness the proof is checked on its own, without a commitment, contribution or
  // cards that a player saw.
  const auto verdict = fair::ProofCheck::Check(*proof, {});
  EXPECT_TRUE(verdict.ok) << verdict.reason;

  // Each of them, alone, is sent the openings of his own cards, and they check against the cards the
  // table showed him; the other's client never holds them, nor does the room's proof.
  struct Player {
    RecordingClient* me;
    RecordingClient* other;
    std::string seen;
  };
  for (const Player& p : {Player{packer, winner, hidden}, Player{winner, packer, winnersCards}}) {
    RecordingClient* me = p.me;
    RecordingClient* other = p.other;
    const std::string& seen = p.seen;
    SCOPED_TRACE(names_[me]);
    // Both players' openings must have arrived before the test looks for one player's openings at
    // the other. Otherwise their absence could just mean that they were still on the way.
    ASSERT_TRUE(Pump([&] {
      return !UserString(*me, Me(*me), "deckOpenings").empty() &&
             !UserString(*other, Me(*other), "deckOpenings").empty();
    }));
    const std::string text = UserString(*me, Me(*me), "deckOpenings");
    const auto own = fair::SeatOpenings::FromJson(text, error);
    ASSERT_TRUE(own) << error;
    EXPECT_EQ(own->seat, SlotOf(*me));
    EXPECT_EQ(own->hand, proof->hand);
    // Ties the private openings to the public proof and to the cards this player saw, so openings
    // for other cards would not pass.
    const auto mine = fair::ProofCheck::CheckSeat(*proof, *own, Indices(seen));
    EXPECT_TRUE(mine.ok) << mine.reason;
    EXPECT_EQ(UserVar(*other, Me(*me), "deckOpenings"), nullptr) << "the openings reached the other player";
    for (const auto& o : own->openings)
      EXPECT_EQ(RoomString(*other, "deckProof").find(o.salt), std::string::npos);
  }

  // The winner gains the packer's boot of 100, so a stake above the grant shows that the hand is
  // booked.
  ASSERT_TRUE(Pump([&] { return Account(names_[winner]).atTables > kGrant; }));
  for (RecordingClient* c : {packer, winner}) {
    for (const std::string scope : {"player", "table"}) {
      const json hands = History(*c, scope);
      ASSERT_EQ(hands.size(), 1u);
      // Searching the whole answer as text finds a leaked hand under whatever key it might appear.
      const std::string text = hands.dump();
      EXPECT_EQ(text.find(hidden), std::string::npos) << "the packed hand leaked";
      EXPECT_EQ(text.find(winnersCards), std::string::npos) << "the winner's cards were never shown";
      EXPECT_EQ(text.find("secret"), std::string::npos);
      EXPECT_EQ(text.find("\"deck\""), std::string::npos);
      for (const json& seat : hands[0]["seats"])
        EXPECT_EQ(seat["cards"], "");
    }
  }
  // The support tools see the hand whole and check its deck.
  std::ostringstream out, err;
  // Verify returns 0 for a hand that checks, 1 for one that fails and 2 for a hand it cannot find.
  // The other support test covers the last two.
  EXPECT_EQ(SupportCommands::Verify(StoreFile(), 1, out, err), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("verified"), std::string::npos) << out.str();
}

TEST_F(HandHistoryTest, ABadContributionIsRefusedAndOneSeatAddsOnce) {
  RecordingClient& asha = Login("asha");
  RecordingClient& bina = Login("bina");
  ASSERT_TRUE(JoinByBoot(asha, 100));
  ASSERT_TRUE(JoinByBoot(bina, 100));
  ASSERT_TRUE(Pump([&] { return RoomString(asha, "gameState") == "CountDown"; }));
  asha.events.clear();
  // An odd number of digits, letters that are not hex, a value that is too short and an empty one:
  // each must bring an error.
  for (const char* bad : {"abc", "zz00112233445566", "0011", ""})
    Command(asha, "shuffle_seed", Seed(bad));
  Command(asha, "shuffle_seed", Seed(kAshaSeed));
  Command(asha, "shuffle_seed", Seed(kBinaSeed));
  // Four bad values and the second good seed make five errors, as the first good seed is accepted
  // silently. The last error therefore belongs to the repeat.
  ASSERT_TRUE(Pump([&] { return Errors(asha).size() >= 5; }));
  const auto errors = Errors(asha);
  EXPECT_EQ(errors.back(), "You have already added to this shuffle.");
  // Bina never contributes, and the hand starts all the same: a missing contribution does not hold
  // up the deal.
  ASSERT_TRUE(Pump([&] { return RoomString(asha, "gameState") == "Running"; }));
  Command(asha, "shuffle_seed", Seed(kBinaSeed));
  ASSERT_TRUE(Pump([&] { return Errors(asha).size() >= 6; }));
  EXPECT_EQ(Errors(asha).back(), "The cards are already dealt.");
}

TEST_F(HandHistoryTest, TheSupportToolsPrintAndVerifyHandsAndCatchATamperedRecord) {
  RecordingClient& asha = Login("asha");
  RecordingClient& bina = Login("bina");
  SeatAndContribute(asha, bina);
  RecordingClient* first = OnTurn(asha, bina);
  Command(*first, "place_bet", Bet(100, false, true));
  ASSERT_TRUE(Pump([&] { return Saw(asha, "Result"); }));
  const std::string ashaCards = UserString(asha, Me(asha), "cards");
  // The store can lag behind the result seen by the clients, and the tools read the file, so the
  // record has to be there first.
  ASSERT_TRUE(Pump([&] { return !module_.store->LatestHands(1).empty(); }));

  std::ostringstream out, err;
  // The same hand is looked up twice, here by the player's account id and below by the table's
  // name.
  ASSERT_EQ(SupportCommands::History(StoreFile(), std::to_string(Account("asha").id), "", out, err), 0)
      << err.str();
  EXPECT_NE(out.str().find("#1 "), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("shuffle verified"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(ashaCards), std::string::npos) << out.str();
  std::ostringstream byTable, tableErr;
  ASSERT_EQ(SupportCommands::History(StoreFile(), "", TableOf(asha)->Name(), byTable, tableErr), 0);
  EXPECT_NE(byTable.str().find("#1 "), std::string::npos) << byTable.str();
  std::ostringstream none, noneErr;
  EXPECT_EQ(SupportCommands::History(StoreFile(), "nobody", "", none, noneErr), 2);
  EXPECT_EQ(SupportCommands::Verify(StoreFile(), 99, none, noneErr), 2);

  std::ostringstream verified, verifyErr;
  // The untouched record must verify first, so that the failure at the end can only come from the
  // edit.
  EXPECT_EQ(SupportCommands::Verify(StoreFile(), 1, verified, verifyErr), 0)
      << verified.str() << verifyErr.str();

  // A record whose shown cards were changed afterwards no longer verifies.
  {
    store::SqliteDatabase db;
    std::string error;
    ASSERT_TRUE(db.Open(StoreFile(), false, error)) << error;
    json record;
    {
      // The inner block ends the read statement before the same row is updated.
      store::SqliteStatement read(db, "SELECT record FROM hand_history WHERE id = 1");
      ASSERT_TRUE(read.Step());
      record = json::parse(read.Text(0));
    }
    // Only Asha's seat matches her cards. The replacement is three aces, or three kings if she
    // held exactly those aces, so the record always changes.
    for (json& seat : record["seats"]) {
      if (seat["cards"] == ashaCards)
        seat["cards"] = ashaCards == "SPADES ACE,HEARTS ACE,CLUBS ACE" ? "SPADES KING,HEARTS KING,CLUBS KING"
                                                                       : "SPADES ACE,HEARTS ACE,CLUBS ACE";
    }
    store::SqliteStatement write(db, "UPDATE hand_history SET record = ?1 WHERE id = 1");
    ASSERT_TRUE(write.Bind(record.dump()).Run());
  }
  std::ostringstream failed, failedErr;
  // The result must be 1 and not 2: the altered hand is still found and read, but its cards no
  // longer fit the proof.
  EXPECT_EQ(SupportCommands::Verify(StoreFile(), 1, failed, failedErr), 1) << failed.str();
  EXPECT_NE(failed.str().find("FAILED"), std::string::npos) << failed.str();
}

}  // namespace
}  // namespace server::game::test
