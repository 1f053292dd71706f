// The table's player systems and seat views through the real pipeline, against the real server with bots
// and a seeded deck.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "client/net/CommandType.h"
#include "client/services/audio/SoundBank.h"
#include "client/table/AddPlayerSystem.h"
#include "client/table/TableTexts.h"
#include "client/table_ui/DealerChangeHandler.h"
#include "client/table_ui/TableArt.h"
#include "client/table_ui/TeenPattiConfigs.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/netlib/UserVariable.h"
#include "protocol/ParamObject.h"
#include "protocol/ParamValue.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TableFixture.h"

namespace {

using testsupport::LogCapture;

TEST(SeatIndexTest, SeatsCountFromTheLocalSlotDownwards) {
  struct Case {
    int mySlot, slot, seat;
  };
  const Case cases[] = {
      {2, 2, 0}, {2, 1, 1}, {2, 0, 2}, {2, 4, 3}, {2, 3, 4},  // the local slot 2 around the table
      {3, 3, 0}, {3, 4, 4}, {3, 0, 3},                        // local slot 3, others at 4 and 0
      {0, 4, 1}, {4, 0, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AddPlayerSystem::SeatIndex(c.mySlot, c.slot), c.seat) << c.mySlot << " sees " << c.slot;
  for (const auto& [mine, slot] : std::vector<std::pair<int, int>>{{2, 5}, {2, -1}, {7, 0}, {0, 9}})
    EXPECT_EQ(AddPlayerSystem::SeatIndex(mine, slot), std::nullopt) << mine << " sees " << slot;
}

TEST(ChipsTextTest, GroupsThousandsWithoutDecimals) {
  const std::pair<long long, const char*> cases[] = {
      {0, "₹ 0"},        {999, "₹ 999"},           {1000, "₹ 1,000"},
      {2999, "₹ 2,999"}, {1234567, "₹ 1,234,567"}, {-1500, "₹ -1,500"}};
  for (const auto& [chips, text] : cases)
    EXPECT_EQ(PlayerViewHolder::ChipsText(chips), text);
}

// "{0}" and "{1}" take their values once each, left to right; a value is never read again for placeholders.
TEST(TableTextsTest, FormatFillsEachPlaceholderOnce) {
  struct Case {
    const char* text;
    const char* first;
    const char* second;
    const char* out;
  };
  const Case cases[] = {
      {"Game will start in {0} seconds..", "7", "", "Game will start in 7 seconds.."},
      {"{1} / {0}{0}", "a", "b", "b / aa"},
      {"{0} and {1}", "{1}", "x", "{1} and x"},
      {"{2} {0", "a", "b", "{2} {0"},
      {"", "a", "b", ""},
  };
  std::string out = "left over";
  for (const Case& c : cases) {
    tabletexts::FormatInto(out, c.text, c.first, c.second);
    EXPECT_EQ(out, c.out) << c.text;
    EXPECT_EQ(tabletexts::Format(c.text, c.first, c.second), c.out) << c.text;
  }
}

class TablePlayTest : public testsupport::TableFixture {
 protected:
  // Puts a user variable for player `id` into the table context, as the table handler does.
  void Deliver(const std::string& id, const std::string& name, protocol::ParamValue value) {
    Table().CreateEntity()->AddPlayerVariable(id, netlib::UserVariable::Create(name, std::move(value)));
  }
  TeenPattiEntity* NewPlayer(const std::string& id, bool self) {
    TeenPattiEntity* e = Table().CreateEntity();
    e->isPlayer(true).isPlayerSelf(self).AddPlayerId(id).AddPlayerChips(0).AddPlayerCards("");
    return e;
  }
  int SeatOf(TeenPattiEntity* e) {
    const auto& slots = Table().slots().value;
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (e->hasPlayerView() && slots[i] == e->playerView().value) return static_cast<int>(i);
    return -1;
  }
  static float Alpha(PlayerViewHolder* view) { return view->canvasGroup->alpha; }
};

// Before the table is joined, the players the test makes are the only ones.
TEST_F(TablePlayTest, APlayerWhoseSlotArrivesFirstIsSeatedWhenTheLocalSlotArrives) {
  OpenTable();
  LogCapture log;
  TeenPattiEntity* other = NewPlayer("901", false);
  TeenPattiEntity* far = NewPlayer("902", false);
  Deliver("901", "slot", protocol::ParamValue::Int(4));
  Deliver("901", "displayName", protocol::ParamValue::UtfString("Ravi"));
  Deliver("901", "chips", protocol::ParamValue::Double(2999.99));
  Deliver("902", "slot", protocol::ParamValue::Int(0));
  Frames(2);
  EXPECT_FALSE(other->hasPlayerView()) << "nobody is seated before the local slot is known";
  for (ISeatView* view : Table().slots().value)
    EXPECT_EQ(Alpha(PlayerViewHolder::Of(view)), 0.0f);

  TeenPattiEntity* me = NewPlayer("900", true);
  Deliver("900", "slot", protocol::ParamValue::Int(3));
  Frames(1);
  EXPECT_EQ(Table().mySlot().value, 3);
  EXPECT_EQ(SeatOf(me), 0);
  EXPECT_EQ(SeatOf(other), 4);
  EXPECT_EQ(SeatOf(far), 3);
  PlayerViewHolder* seat = PlayerViewHolder::Of(other->playerView().value);
  EXPECT_EQ(other->playerChips().value, 2999);
  EXPECT_EQ(seat->playerChips->Text(), "₹ 2,999") << "chips shown with the seat";
  EXPECT_EQ(seat->userName->Text(), "Ravi") << "a name that came before the seat";
  EXPECT_EQ(Alpha(seat), 0.4f) << "not in the hand: dimmed";
  Deliver("901", "isActive", protocol::ParamValue::Bool(true));
  Frames(1);
  EXPECT_EQ(Alpha(seat), 1.0f);
  Deliver("901", "isActive", protocol::ParamValue::Bool(false));
  Frames(1);
  EXPECT_EQ(Alpha(seat), 0.4f);

  // A side show lights the two seats taking part, and only while it lasts.
  Deliver("900", "isSideShowPlayer", protocol::ParamValue::Bool(true));
  Deliver("901", "isSideShowPlayer", protocol::ParamValue::Bool(true));
  Frames(1);
  EXPECT_TRUE(PlayerViewHolder::Of(me->playerView().value)->glowEffect->ActiveSelf());
  EXPECT_TRUE(seat->glowEffect->ActiveSelf());
  EXPECT_FALSE(PlayerViewHolder::Of(far->playerView().value)->glowEffect->ActiveSelf());
  Deliver("901", "isSideShowPlayer", protocol::ParamValue::Bool(false));
  Frames(1);
  EXPECT_FALSE(seat->glowEffect->ActiveSelf());
  EXPECT_FALSE(log.Contains("error")) << "nothing here is wrong";
}

TEST_F(TablePlayTest, BadStateFromTheServerIsLoggedOnceAndLeavesTheSeatsSane) {
  OpenTable();
  TeenPattiEntity* me = NewPlayer("900", true);
  Deliver("900", "slot", protocol::ParamValue::Int(1));
  Frames(1);
  LogCapture log;
  Deliver("555", "chips", protocol::ParamValue::Double(10));  // nobody has this id
  TeenPattiEntity* outside = NewPlayer("903", false);
  Deliver("903", "slot", protocol::ParamValue::Int(7));
  Deliver("900", "dealer", protocol::ParamValue::Bool(true));
  Deliver("900", "lastBet", protocol::ParamValue::Double(5));
  Deliver("900", "contest_id", protocol::ParamValue::Double(1));
  Deliver("900", "mystery", protocol::ParamValue::Int(1));
  Deliver("900", "slot", protocol::ParamValue::UtfString("two"));
  Frames(2);
  EXPECT_TRUE(log.Contains("No player with id 555 exists"));
  EXPECT_TRUE(log.Contains("Player 903 has slot 7, outside the five seats; not seated"));
  EXPECT_TRUE(log.Contains("Unhandled Variable [Name:mystery, Value:1]"));
  EXPECT_TRUE(log.Contains("Player 900 variable slot has the wrong type"));
  EXPECT_FALSE(log.Contains("dealer")) << "dropped without a log";
  EXPECT_FALSE(log.Contains("lastBet"));
  EXPECT_FALSE(log.Contains("contest_id")) << "the lobby's own variable";
  EXPECT_FALSE(outside->hasPlayerView());
  EXPECT_EQ(SeatOf(me), 0);
  EXPECT_EQ(Table().mySlot().value, 1);

  // A hand text with a code the deck has no card for: the card stays face down, one log for the text.
  me->isPlayerActive(true).ReplacePlayerCards("SPADES ACE,HEARTS JOKER,CLUBS KING");
  Table().CreateEntity()->AddCardShowCommand("900", 0);
  Table().CreateEntity()->AddCardShowCommand("900", 0);
  Frames(1);
  const auto& cards = PlayerViewHolder::Of(me->playerView().value)->cards;
  const auto& back = Table().teenPattiConfigs().value->backCard;
  EXPECT_NE(cards[0]->sprite.texture, back.texture) << "the ace of spades face up";
  EXPECT_EQ(cards[1]->sprite.texture, back.texture) << "no such card: face down";
  EXPECT_NE(cards[2]->sprite.texture, back.texture);
  int logged = 0;
  for (const auto& line : log.Lines())
    logged += line.find("names no three cards") != std::string::npos;
  EXPECT_EQ(logged, 1);

  // A picture address that fails keeps the stand-in picture and logs the failure.
  const auto before = PlayerViewHolder::Of(me->playerView().value)->profilePic->sprite.texture;
  Deliver("900", "imageUrl", protocol::ParamValue::UtfString("http://127.0.0.1:1/nobody.png"));
  EXPECT_TRUE(
      FramesUntil([&] { return log.Contains("Seat picture http://127.0.0.1:1/nobody.png not loaded"); }));
  EXPECT_EQ(PlayerViewHolder::Of(me->playerView().value)->profilePic->sprite.texture, before);
}

// The states of a hand's start read in one frame (a slow frame, a late batch) leave the table as they
// leave it one a frame: the start's reset does not undo the running hand's See Cards that follows it.
TEST_F(TablePlayTest, AHandsStatesReadInOneFrameLeaveSeeCardsOn) {
  OpenTable();
  TeenPattiEntity* me = NewPlayer("900", true);
  Deliver("900", "slot", protocol::ParamValue::Int(0));
  Deliver("900", "isActive", protocol::ParamValue::Bool(true));
  Frames(1);
  engine::Object& see = *PlayerViewHolder::Of(me->playerView().value)->seeCardButton;
  for (const char* state : {"Start", "CollectBootAmount", "DistributeCards", "Running"}) {
    auto params = protocol::ParamObject::Create();
    params->PutUtfString("game-state", state);
    params->PutInt("time", 0);
    Table().CreateEntity()->AddNotification(params);
  }
  ASSERT_TRUE(FramesUntil([&] { return see.ActiveSelf(); }, 10));
  Frames(3);
  EXPECT_TRUE(see.ActiveSelf()) << "nothing after the running hand hides it";
}

// The seat's own clockwork: the turn ring over 30 s with the local alert from the half, a reset in the middle
// of a turn, and revealed cards turning face down again after their seconds.
TEST_F(TablePlayTest, ASeatsTurnTimerAndRevealsRunOnTheGameClock) {
  OpenTable();
  TeenPattiEntity* me = NewPlayer("900", true);
  TeenPattiEntity* other = NewPlayer("901", false);
  Deliver("900", "slot", protocol::ParamValue::Int(0));
  Deliver("901", "slot", protocol::ParamValue::Int(1));
  Frames(1);
  PlayerViewHolder* mine = PlayerViewHolder::Of(me->playerView().value);
  PlayerViewHolder* theirs = PlayerViewHolder::Of(other->playerView().value);

  // Counts the timer alerts the effect player starts while `seconds` of game time pass.
  engine::AudioSource* effects = Find("Canvas/EffectPlayer")->GetComponent<engine::AudioSource>();
  const engine::AudioClip* alert = SoundBank::Clip(SoundType::TimerAlert).get();
  std::vector<double> alerts;
  const auto run = [&](float seconds, double since) {
    int plays = effects->PlayCount();
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
      Frames(1);
      if (effects->PlayCount() != plays && effects->LastPlayed() == alert)
        alerts.push_back(eng->Time().time - since);
      plays = effects->PlayCount();
    }
  };

  Deliver("900", "turn", protocol::ParamValue::Bool(true));
  Frames(1);
  const double start = eng->Time().time;
  EXPECT_TRUE(mine->progress->GetObject().ActiveSelf());
  EXPECT_TRUE(mine->TimerAlertRunning());
  run(15, start);
  EXPECT_NEAR(mine->progress->fillAmount, 0.5f, 0.02f) << "linear over 30 s";
  run(15.5f, start);
  EXPECT_NEAR(mine->progress->fillAmount, 0.0f, 0.01f);
  ASSERT_EQ(alerts.size(), 15u) << "one a second through the second half";
  EXPECT_NEAR(alerts.front(), 15.0, 0.1);
  EXPECT_NEAR(alerts.back(), 29.0, 0.1);

  // The next turn ends early: its alert stops with it.
  Deliver("900", "turn", protocol::ParamValue::Bool(false));
  Frames(1);
  Deliver("900", "turn", protocol::ParamValue::Bool(true));
  Frames(1);
  alerts.clear();
  run(15.5f, eng->Time().time);
  EXPECT_EQ(alerts.size(), 1u);
  Deliver("900", "turn", protocol::ParamValue::Bool(false));
  Deliver("901", "turn", protocol::ParamValue::Bool(true));
  Frames(1);
  EXPECT_FALSE(mine->progress->GetObject().ActiveSelf());
  EXPECT_EQ(mine->progress->fillAmount, 1.0f);
  EXPECT_FALSE(mine->TimerAlertRunning()) << "an early end stops the alert";
  EXPECT_TRUE(theirs->progress->GetObject().ActiveSelf());
  EXPECT_FALSE(theirs->TimerAlertRunning()) << "another player's turn is silent";
  run(16, eng->Time().time);
  EXPECT_EQ(alerts.size(), 1u) << "no alert after the turn passed, none for another player's";

  // A reset in the middle of the turn stops the ring and hides the cards and the crown.
  me->isPlayerActive(true).ReplacePlayerCards("SPADES ACE,HEARTS CARD_10,CLUBS KING");
  other->isPlayerActive(true).ReplacePlayerCards("DIAMONDS QUEEN,DIAMONDS CARD_2,SPADES CARD_5");
  Table().CreateEntity()->AddCardShowCommand("900", 0);
  Table().CreateEntity()->AddCardShowCommand("901", 3);
  Frames(1);
  const auto& back = Table().teenPattiConfigs().value->backCard;
  EXPECT_NE(theirs->cards[0]->sprite.texture, back.texture);
  Seconds(3.1f);
  for (engine::Image* card : theirs->cards) {
    EXPECT_TRUE(card->GetObject().ActiveSelf()) << "face down, not gone";
    EXPECT_EQ(card->sprite.texture, back.texture);
  }
  EXPECT_NE(mine->cards[0]->sprite.texture, back.texture) << "hide-after 0 stays face up";
  mine->crownImage->SetActive(true);
  Table().CreateEntity()->isResetGame(true).isDestroy(true);
  Frames(1);
  EXPECT_FALSE(theirs->progress->GetObject().ActiveSelf());
  EXPECT_FALSE(mine->crownImage->ActiveSelf());
  for (engine::Image* card : mine->cards)
    EXPECT_FALSE(card->GetObject().ActiveSelf());
}

// Two hands with bots: every frame the seats agree with the players' state, cards fly three times to
// every seat in the hand, and no face shows before the server reveals it. The local player packs once he
// has seen his cards: his turn outlasts any deal, and the hand does not wait for its clock.
TEST_F(TablePlayTest, WatchingAHandDealsToEverySeatAndShowsFacesOnlyWhenRevealed) {
  SitDown();
  TeenPattiEntity* me = Self();
  const auto& back = Table().teenPattiConfigs().value->backCard;
  const auto& slots = Table().slots().value;
  // Seating by the seat rule for everyone at the table.
  for (TeenPattiEntity* p : Seated())
    EXPECT_EQ(p->playerView().value,
              slots[*AddPlayerSystem::SeatIndex(Table().mySlot().value, p->slot().value)]);

  std::vector<std::pair<int, int>> landings;  // (seat, card) in the order the cards appeared
  std::map<int, std::array<bool, 3>> shown;
  std::set<std::string> turnsSeen;
  bool countdownSeen = false, facesAtResult = false, dealt = false, ownFaces = false, asked = false,
       gaveUp = false;
  // Faces are judged from this test's first deal on: a hand may be in play when we sit down, and its
  // result's faces stay until the next hand's reset of "cards" arrives, which a slow frame may read a
  // frame after the new hand's first states.
  bool judgeFaces = false;
  std::string failure;
  auto check = [&] {
    for (TeenPattiEntity* p : Seated()) {
      PlayerViewHolder* view = PlayerViewHolder::Of(p->playerView().value);
      const int seat = SeatOf(p);
      // The turn ring follows the turn, in the same pass.
      if (view->progress->GetObject().ActiveSelf() != p->isPlayerTurn())
        failure = "seat " + std::to_string(seat) + " ring disagrees with its turn";
      if (p->isPlayerTurn()) turnsSeen.insert(p->playerId().Value);
      if (view->glowEffect->ActiveSelf() != p->isSideShowPlayer())
        failure = "glow disagrees with the side show";
      for (int k = 0; k < 3; ++k) {
        const bool now = view->cards[static_cast<std::size_t>(k)]->GetObject().ActiveSelf();
        if (now && !shown[seat][static_cast<std::size_t>(k)]) landings.emplace_back(seat, k);
        shown[seat][static_cast<std::size_t>(k)] = now;
        const bool face = now && view->cards[static_cast<std::size_t>(k)]->sprite.texture != back.texture;
        if (judgeFaces && face && RoomState() != "Result" && !(p == me && me->isPlayerSeen()))
          failure = "a face shows at seat " + std::to_string(seat) + " in state " + RoomState();
        if (face && RoomState() == "Result") facesAtResult = true;
        if (face && p == me && RoomState() != "Result") ownFaces = true;
      }
    }
    engine::Object* banner = Find("Canvas/CountDown");
    if (banner->ActiveSelf()) countdownSeen = true;
    return !failure.empty();
  };
  // Up to the first deal, then to the result of that hand.
  // The deal of a hand seen from its start: one already dealing when we sat down is not counted.
  bool sawStart = false;
  ASSERT_TRUE(FramesUntil([&] {
    const std::string state = RoomState();
    sawStart = sawStart || state == "Start" || state == "CollectBootAmount";
    return check() || (sawStart && state == "DistributeCards");
  }));
  ASSERT_EQ(failure, "");
  judgeFaces = true;
  landings.clear();
  std::vector<int> inHand;
  for (TeenPattiEntity* p : Seated())
    if (p->isPlayerActive()) inHand.push_back(SeatOf(p));
  std::sort(inHand.begin(), inHand.end());
  // A hand packed while its cards are still flying takes no more of them (a slow frame rate lets the bots
  // act during the deal): the deal is followed to the seats that stay in.
  std::set<int> packed;
  const auto stayingIn = [&] {
    std::vector<int> seats;
    for (int seat : inHand)
      if (!packed.count(seat)) seats.push_back(seat);
    return seats;
  };
  const auto landedInStayingSeats = [&] {
    std::vector<std::pair<int, int>> kept;
    for (const auto& landing : landings)
      if (!packed.count(landing.first)) kept.push_back(landing);
    return kept;
  };
  ASSERT_TRUE(FramesUntil(
      [&] {
        check();
        if (!dealt)
          for (TeenPattiEntity* p : Seated())
            if (p->isPlayerPack()) packed.insert(SeatOf(p));
        dealt = dealt || landedInStayingSeats().size() >= 3 * stayingIn().size();
        // Once dealt, the local player looks at his cards: his faces show, nobody else's.
        if (dealt && !asked && RoomState() == "Running" && me->isPlayerActive() && !me->isPlayerPack()) {
          asked = true;
          NetworkEntityService::singleton().CreateObjectMessageEntity(CommandType::SeeCards);
        }
        // Seen: he leaves the hand to the bots on his next turn.
        if (ownFaces && !gaveUp && me->isPlayerTurn() && RoomState() == "Running") {
          gaveUp = true;
          NetworkEntityService::singleton().CreateObjectMessageEntity(CommandType::Pack);
        }
        return !failure.empty() || (dealt && RoomState() == "Result");
      },
      InFrames(30)));
  EXPECT_EQ(failure, "");
  EXPECT_TRUE(countdownSeen);
  ASSERT_GE(inHand.size(), 2u);
  const std::vector<int> dealtTo = stayingIn();
  const std::vector<std::pair<int, int>> landed = landedInStayingSeats();
  ASSERT_GE(landed.size(), 3 * dealtTo.size());
  for (std::size_t i = 0; i < 3 * dealtTo.size(); ++i) {
    EXPECT_EQ(landed[i].second, static_cast<int>(i / dealtTo.size())) << "pass by pass";
    EXPECT_EQ(landed[i].first, dealtTo[i % dealtTo.size()]) << "seats in scene order";
  }
  EXPECT_GE(turnsSeen.size(), 2u) << "the turn went round";
  EXPECT_TRUE(asked);
  EXPECT_TRUE(ownFaces) << "his own cards, once seen";
  // The result's faces stay until the next hand's reset; what counts here is that they showed.
  judgeFaces = false;
  FramesUntil(
      [&] {
        check();
        return facesAtResult;
      },
      InFrames(2));
  EXPECT_EQ(failure, "");
}

TEST_F(TablePlayTest, APlayerLeavingMidHandEmptiesHisSeat) {
  SitDown();
  ASSERT_TRUE(FramesUntil([&] { return RoomState() == "Running"; }));
  // The other players are bots; one of them leaves as a user leaving the room does.
  TeenPattiEntity* leaver = nullptr;
  for (TeenPattiEntity* p : Seated())
    if (!p->isPlayerSelf()) leaver = p;
  ASSERT_NE(leaver, nullptr);
  PlayerViewHolder* seat = PlayerViewHolder::Of(leaver->playerView().value);
  LogCapture log;
  leaver->isPlayer(false);
  Frames(1);
  EXPECT_TRUE(log.Contains("Player Leved.."));
  EXPECT_EQ(seat->canvasGroup->alpha, 0.0f);
  for (engine::Image* card : seat->cards)
    EXPECT_FALSE(card->GetObject().ActiveSelf());
  EXPECT_EQ(eng->ActiveSceneName(), scenes::kTeenPatti) << "another player's exit keeps the table";
  Frames(30);
  EXPECT_EQ(eng->ActiveSceneName(), scenes::kTeenPatti);
}

TEST_F(TablePlayTest, TheLocalPlayersOwnExitLoadsTheSceneToLoad) {
  SitDown();
  Table().ReplaceSceneToLoad(scenes::kDashboard);
  contexts->network.CreateEntity()->isLeaveRoomCommand(true);
  ASSERT_TRUE(FramesUntil([&] { return eng->ActiveSceneName() == scenes::kDashboard; }));
}

// The dealer chosen at one seat shows at every seat once the server publishes it; an index past the
// pictures changes nothing. The countdown banner follows the room's state and time; a pack hides the cards.
TEST_F(TablePlayTest, DealerCountdownAndPackFollowTheServer) {
  SitDown();
  const TableArt& art = TableArt::Of(*eng);
  engine::Image* dealer = Find("Canvas/Table/Dealer")->GetComponent<engine::Image>();
  Find("Canvas/Table/DealerChoices/btnDealer2")->GetComponent<DealerChangeHandler>()->OnClick();
  ASSERT_TRUE(FramesUntil([&] { return dealer->sprite.texture == art.dealers[2].texture; }));
  TeenPattiEntity* room = Table().roomEntity();
  room->ReplaceDealerImage(3);
  Frames(1);
  EXPECT_EQ(dealer->sprite.texture, art.dealers[2].texture) << "no fourth picture";

  // The server's own countdown may replace the room's state and time in the same frame, so the banner is
  // checked against what the room holds after the frame.
  engine::Object* banner = Find("Canvas/CountDown");
  const auto bannerFollowsTheRoom = [&] {
    const bool counting = room->gameState().value == "CountDown" && room->time().value > 0;
    EXPECT_EQ(banner->ActiveSelf(), counting);
    if (counting) {
      EXPECT_EQ(Plain(banner->Find("Text")->GetComponent<engine::Label>()->Text()),
                "Game will start in " + std::to_string(room->time().value) + " seconds..");
    }
  };
  room->ReplaceGameState("CountDown").ReplaceTime(5);
  Frames(1);
  bannerFollowsTheRoom();
  room->ReplaceTime(0);
  Frames(1);
  bannerFollowsTheRoom();

  PlayerViewHolder* mine = PlayerViewHolder::Of(Self()->playerView().value);
  for (engine::Image* card : mine->cards)
    card->GetObject().SetActive(true);
  Self()->isPlayerPack(true);
  Frames(1);
  for (engine::Image* card : mine->cards)
    EXPECT_FALSE(card->GetObject().ActiveSelf()) << "packed: no cards";
}

class LoneTableTest : public testsupport::TableFixture {
 protected:
  LoneTableTest() { game.bots = 0; }
};

TEST_F(LoneTableTest, AlonePlayerWaitsForOthers) {
  SitDown();
  EXPECT_TRUE(FramesUntil([&] { return Find("Canvas/WaitingPanel")->ActiveSelf(); }));
  EXPECT_EQ(Self()->playerView().value, Table().slots().value[0]);
  EXPECT_EQ(std::string(Find("Canvas/TableInfo/SeatValue")->GetComponent<engine::Label>()->Text()),
            std::to_string(Self()->slot().value + 1));
  EXPECT_EQ(std::string(Find("Canvas/TableInfo/BootValue")->GetComponent<engine::Label>()->Text()), "10");
  EXPECT_EQ(std::string(Find("Canvas/TableInfo/MaxBlindsValue")->GetComponent<engine::Label>()->Text()), "4");
}

}  // namespace
