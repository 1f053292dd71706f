// Playing at the table through the real pipeline against the real server with bots and a seeded deck:
// the stepper's stakes, the affordability of the bet buttons, whole hands played with a simple policy,
// and a refused command's toast.
#include <gtest/gtest.h>

#include <cctype>
#include <iostream>

#include "client/automation/HandPolicy.h"
#include "client/ecs/NetworkContext.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/language/LanguageText.h"
#include "client/services/screens/Toast.h"
#include "client/table_ui/ButtonType.h"
#include "client/table_ui/CheckLowBalanceSystem.h"
#include "client/table_ui/ChipAmount.h"
#include "client/table_ui/InputManager.h"
#include "client/table_ui/TeenPattiConfigs.h"
#include "platform/engine/Automation.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/Toggle.h"
#include "protocol/ParamObject.h"
#include "tests/client/table_ui/TablePlayFixture.h"

namespace {

using TablePlayPanelsTest = testsupport::TablePlayFixture;

// The stake follows the last bet: halved when a seen player made it, doubled once the local player has
// seen; the stepper offers the stake or twice it, and Plus only below the room's maximum bet.
TEST_F(TablePlayPanelsTest, TheStepperOffersTheStakeOrTwiceIt) {
  OpenTable();
  struct Case {
    std::int64_t lastBet;
    bool lastBlind, seen;
    std::int64_t maxBet, stake;
    bool plusOffered;
  };
  const Case cases[] = {
      {100, true, false, 10000, 100, true}, {100, true, true, 10000, 200, true},
      {100, false, false, 10000, 50, true}, {100, false, true, 10000, 100, true},
      {101, false, true, 10000, 100, true}, {1000, true, false, 1000, 1000, false},
      {1000, true, true, 500, 2000, false}, {500, true, true, 1000, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lastBet) + (c.lastBlind ? " blind" : " seen") +
                 (c.seen ? ", I have seen" : ""));
    Room().ReplaceRoomMaxBet(c.maxBet);
    Table().CreateEntity()->isResetGame(true);
    Frames(1);
    if (c.seen) Table().CreateEntity()->isCardSeen(true);
    Room().ReplaceRoomLastBlind(c.lastBlind).ReplaceRoomLastBet(c.lastBet + 1).ReplaceRoomLastBet(c.lastBet);
    Frames(2);
    EXPECT_EQ(Stepper().currentBet, c.stake);
    EXPECT_EQ(Selected(), c.stake);
    EXPECT_FALSE(Stepper().btnMinus->interactable);
    EXPECT_EQ(Stepper().btnPlus->interactable, c.plusOffered);
    EXPECT_EQ(Stepper().betAmountText->Text(),
              "<sprite=0> " + PlayerViewHolder::ChipsText(c.stake).substr(4));
    InputManager::Click(ButtonType::BET_PLUS);
    Frames(2);
    EXPECT_EQ(Selected(), 2 * c.stake);
    EXPECT_FALSE(Stepper().btnPlus->interactable);
    EXPECT_TRUE(Stepper().btnMinus->interactable);
    InputManager::Click(ButtonType::BET_PLUS);  // the clamp keeps it at twice the stake
    Frames(2);
    EXPECT_EQ(Selected(), 2 * c.stake);
    InputManager::Click(ButtonType::BET_MINUS);
    Frames(2);
    EXPECT_EQ(Selected(), c.stake);
    EXPECT_FALSE(Stepper().btnMinus->interactable);
  }
  EXPECT_EQ(Stepper().betAmountText->Text(), "<sprite=0> 1,000");
}

// Bet buttons take taps only when the chips cover the selected amount; table show when they cover the
// last bet for each other player still in, doubled for a seen player. Pack is never greyed.
TEST_F(TablePlayPanelsTest, TheBetButtonsAreGreyedWhenTheChipsDoNotCoverThem) {
  OpenTable();
  EXPECT_EQ(CheckLowBalanceSystem::TableShowCost(100, 3, true), 600);
  EXPECT_EQ(CheckLowBalanceSystem::TableShowCost(100, 3, false), 300);
  TeenPattiEntity* self = Table().CreateEntity();
  self->isPlayer(true).isPlayerSelf(true).isPlayerActive(true).AddPlayerId("9001").AddPlayerChips(0);
  for (int i = 0; i < 4; ++i) {
    TeenPattiEntity* other = Table().CreateEntity();
    other->isPlayer(true).isPlayerActive(true).AddPlayerId(std::to_string(9002 + i)).isPlayerPack(i == 3);
  }
  struct Case {
    int chips;
    std::int64_t lastBet;
    bool seen, plus;
    bool bets, tableShow;
  };
  const Case cases[] = {
      {900, 500, true, true, false, false},  // 1000 selected (twice the stake of 500)
      {900, 500, true, false, true, false},  // back to 500 with Minus
      {1000, 500, true, true, true, false},  // exactly the amount
      {600, 100, true, false, true, true},   // three still in, seen: table show costs 600
      {599, 100, true, false, true, false},  {300, 100, false, false, true, true},  // blind: 300
      {99, 100, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.chips) + " chips, last bet " + std::to_string(c.lastBet));
    self->ReplacePlayerChips(c.chips).isPlayerSeen(c.seen);
    Table().CreateEntity()->isResetGame(true);
    Frames(1);
    if (c.seen) Table().CreateEntity()->isCardSeen(true);
    Room().ReplaceRoomMaxBet(100000).ReplaceRoomLastBlind(!c.seen).ReplaceRoomLastBet(c.lastBet);
    Frames(2);
    if (c.plus) {
      InputManager::Click(ButtonType::BET_PLUS);
      Frames(2);
    }
    for (engine::Button* b : {Panel().btnBlind, Panel().btnChaal, Panel().btnShow, Panel().btnSideShow})
      EXPECT_EQ(b->interactable, c.bets) << b->GetObject().Name();
    EXPECT_EQ(Panel().btnTableShow->interactable, c.tableShow);
    EXPECT_TRUE(Find("Canvas/BetPanel/btnPack")->GetComponent<engine::Button>()->interactable);
  }
}

// Three hands with a simple policy: see the cards, chaal on a pair or better, else pack; ask for a show
// when two remain. Each hand is printed; the panel is there only on the local turn and leaves at a tap;
// every boot and bet flies; the chips shown after each hand are the server's.
TEST_F(TablePlayPanelsTest, ThreeHandsPlayedFromTheBetPanel) {
  SitDown();
  for (int i = 1; i <= 3; ++i) {
    const Hand hand = PlayHand([&](TeenPattiEntity* me) {
      return HandPolicy::Choose(Panel(), *PackButton(), me->playerCards().value, InHand());
    });
    std::cout << "hand " << i << ": " << hand.Print() << "\n";
    EXPECT_FALSE(hand.winners.empty());
    EXPECT_GT(hand.flights, 0);
    EXPECT_EQ(hand.after, hand.ledger);
  }
  // Every event the effects and the panels consume is gone after its pass.
  for (const ecs::Matcher* events :
       {&TeenPattiMatcher::PlayerBetCommand(), &TeenPattiMatcher::CollectBootCommand(),
        &TeenPattiMatcher::HideBetPanel(), &TeenPattiMatcher::ButtonClick(), &TeenPattiMatcher::BetPlus(),
        &TeenPattiMatcher::CardSeen()})
    EXPECT_EQ(Table().GetGroup(*events).count(), 0u) << events->ToString();
}

// Two at the table: once both have seen, show is offered in place of side show and ends the hand; the
// winner's amount is what the ledger says.
class HeadsUpTest : public TablePlayPanelsTest {
 protected:
  HeadsUpTest() { game.bots = 2; }
};

TEST_F(HeadsUpTest, AShowBetweenTheLastTwoEndsTheHand) {
  SitDown();
  bool showed = false;
  for (int i = 1; i <= 6 && !showed; ++i) {
    const Hand hand = PlayHand([&](TeenPattiEntity*) -> engine::Button* {
      EXPECT_FALSE(Usable(Panel().btnSideShow)) << "no side show with two in the hand";
      return Usable(Panel().btnShow) ? Panel().btnShow : Panel().btnChaal;
    });
    std::cout << "hand " << i << ": " << hand.Print() << "\n";
    showed = std::find(hand.actions.begin(), hand.actions.end(), "Show") != hand.actions.end();
    EXPECT_FALSE(hand.winners.empty());
    EXPECT_EQ(hand.after, hand.ledger);
  }
  EXPECT_TRUE(showed);
}

// A side show from both sides: the local player asks when the panel offers it, and answers a bot's
// request from the request panel, which is there only while the answer is awaited.
TEST_F(TablePlayPanelsTest, SideShowsAskedAndAnswered) {
  SitDown();
  bool asked = false, answered = false;
  for (int i = 1; i <= 10 && !(asked && answered); ++i) {
    const Hand hand = PlayHand(
        [&](TeenPattiEntity* me) -> engine::Button* {
          EXPECT_FALSE(Usable(Panel().btnSideShow) && Usable(Panel().btnShow)) << "never both";
          if (Usable(Panel().btnSideShow)) {
            EXPECT_TRUE(me->isSideShowAvailable());
            return Panel().btnSideShow;
          }
          return Usable(Panel().btnShow) ? Panel().btnShow : Panel().btnChaal;
        },
        i % 2 == 1);
    std::cout << "hand " << i << ": " << hand.Print() << "\n";
    asked = asked || std::find(hand.actions.begin(), hand.actions.end(), "SideShow") != hand.actions.end();
    answered = answered || hand.askedForSideShow;
    EXPECT_FALSE(Table().sideShowPanel().value->IsShown());
    EXPECT_EQ(hand.after, hand.ledger);
  }
  EXPECT_TRUE(asked);
  EXPECT_TRUE(answered);
}

// A table show ends the hand at once with everyone still in; its cost is what the ledger takes.
TEST_F(TablePlayPanelsTest, ATableShowEndsTheHandWithEveryoneStillIn) {
  SitDown();
  const Hand hand = PlayHand([&](TeenPattiEntity*) -> engine::Button* {
    EXPECT_TRUE(Usable(Panel().btnTableShow));
    return Panel().btnTableShow;
  });
  std::cout << hand.Print() << "\n";
  EXPECT_EQ(hand.actions, std::vector<std::string>{"TableShow"});
  EXPECT_FALSE(hand.winners.empty());
  EXPECT_EQ(hand.after, hand.ledger);
}

// A bet that brings the pot to the table's limit ends the hand: every hand still in is shown, the best
// wins, and the chips shown are the ledger's.
class PotLimitTest : public TablePlayPanelsTest {
 protected:
  // Four boots of 10 make 40: one or two bets reach the limit. The result stays a second, so that every
  // frame of it can be looked at.
  PotLimitTest() {
    game.table.potLimit = 60;
    game.table.resultSeconds = 25;
  }
};

TEST_F(PotLimitTest, ABetReachingThePotLimitShowsEveryHandStillIn) {
  SitDown();
  const auto& back = Table().teenPattiConfigs().value->backCard;
  auto& potLabel = *Find("Canvas/Table/PotAmount")->GetComponent<engine::Label>();
  bool reached = false;
  for (int i = 1; i <= 6 && !reached; ++i) {
    // The pot as the winners were paid it: the last bet's pot may never reach the screen, when the result
    // follows it in the same frame.
    std::int64_t paidOut = 0;
    bool shown = false, result = false;
    std::set<std::string> stillIn, faces;
    const auto watch = [&] {
      const std::string state = RoomState();
      const std::int64_t pot = Room().roomPotAmount().value;
      if (state == "Running" && pot > 0) EXPECT_EQ(potLabel.Text(), ChipAmount(pot));
      if (state != "Result") return;
      if (!result) {
        result = true;
        for (TeenPattiEntity* p : Seated()) {
          if (p->isPlayerActive() && !p->isPlayerPack()) stillIn.insert(NameOf(p));
          const std::string action = p->hasPlayerLastAction() ? Plain(p->playerLastAction().value) : "";
          shown = shown || action == "Show" || action == "Table Show";
        }
      }
      std::int64_t paid = 0;
      for (TeenPattiEntity* p : Seated()) {
        if (p->isWinner() && p->hasLastWinningAmount()) paid += p->lastWinningAmount().value;
        bool up = true;
        for (engine::Image* card : PlayerViewHolder::Of(p->playerView().value)->cards)
          up = up && card->GetObject().ActiveSelf() && card->sprite.texture != back.texture;
        if (up) faces.insert(NameOf(p));
      }
      paidOut = std::max(paidOut, paid);
    };
    const Hand hand = PlayHand(
        [&](TeenPattiEntity*) -> engine::Button* {
          return Usable(Panel().btnChaal) ? Panel().btnChaal : PackButton();
        },
        true, watch);
    std::cout << "hand " << i << ": " << hand.Print() << "; paid out " << paidOut << "\n";
    EXPECT_EQ(hand.after, hand.ledger);
    if (paidOut < Room().roomPotLimit().value || stillIn.size() < 2 || shown) continue;
    reached = true;
    EXPECT_EQ(faces, stillIn) << "every hand still in is shown";
    ASSERT_FALSE(hand.winners.empty());
    for (const std::string& winner : hand.winners)
      EXPECT_TRUE(stillIn.count(winner)) << winner << " won without being in the hand";
  }
  EXPECT_EQ(Room().roomPotLimit().value, 60);
  EXPECT_TRUE(reached) << "no hand ended at the pot limit";
}

// Sitting out from the switch: the hands that follow are dealt without the local player, who gets no bet
// panel, until the switch is turned off again.
TEST_F(TablePlayPanelsTest, SittingOutBetweenHands) {
  SitDown();
  engine::Toggle& toggle = *Find("Canvas/TableMenu/SitOut")->GetComponent<engine::Toggle>();
  ASSERT_TRUE(toggle.Interactable());
  toggle.OnClick();
  ASSERT_TRUE(FramesUntil([&] { return Self()->isPlayerSitOut(); }));
  EXPECT_TRUE(toggle.IsOn());
  // Through the hand in play (if any) and the whole of the next, the local player takes no part.
  ASSERT_TRUE(
      FramesUntil([&] { return RoomState() == "CountDown" || RoomState() == "Stop"; }, kPatientFrames));
  bool dealtIn = false, panel = false, running = false;
  ASSERT_TRUE(FramesUntil(
      [&] {
        if (RoomState() == "Running") running = true;
        if (running) {
          dealtIn = dealtIn || Self()->isPlayerActive();
          panel = panel || Panel().canvasGroup->interactable;
        }
        return running && RoomState() == "Result";
      },
      kPatientFrames));
  EXPECT_FALSE(dealtIn);
  EXPECT_FALSE(panel);
  toggle.OnClick();
  EXPECT_FALSE(toggle.IsOn());
  ASSERT_TRUE(
      FramesUntil([&] { return RoomState() == "Running" && Self()->isPlayerActive(); }, kPatientFrames));
}

// The server sits out a player who lets his turns pass: the switch turns on without a command.
class MissedTurnsTest : public TablePlayPanelsTest {
 protected:
  MissedTurnsTest() {
    game.table.turnSeconds = 4;
    game.table.missedTurnsToSitOut = 1;
  }
};

TEST_F(MissedTurnsTest, TheServersSitOutTurnsTheSwitchOn) {
  SitDown();
  engine::Toggle& toggle = *Find("Canvas/TableMenu/SitOut")->GetComponent<engine::Toggle>();
  // The switch's change event is what sends a sit-out command.
  int changes = 0;
  toggle.onValueChanged.AddListener([&changes](bool) { ++changes; });
  ASSERT_TRUE(FramesUntil([&] { return Self()->isPlayerSitOut(); }, kPatientFrames));
  Frames(2);
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_EQ(changes, 0);
}

// Every command the client hands to the network, with its message as "key=value" words; but for the
// contribution to the shuffle, which goes out by itself at each countdown.
class SentCommands final : public ecs::IGroupObserver {
 public:
  explicit SentCommands(ecs::Group& group) : group_(group) { group_.AddObserver(this); }
  ~SentCommands() override { group_.RemoveObserver(this); }
  void OnEntityAdded(ecs::Group&, ecs::Entity& raw, int, ecs::Component*) override {
    auto& e = static_cast<NetworkEntity&>(raw);
    if (e.command().value == CommandType::ShuffleSeed) return;
    std::string words;
    for (const std::string& key : e.objectMessage().value->Keys()) {
      if (key == "token") continue;
      const protocol::ParamValue* v = e.objectMessage().value->Find(key);
      words += (words.empty() ? "" : " ") + key + "=" + v->ToString();
    }
    sent.emplace_back(e.command().value, words);
  }
  void OnEntityRemoved(ecs::Group&, ecs::Entity&, int, ecs::Component*) override {}
  void OnEntityUpdated(ecs::Group&, ecs::Entity&, int, ecs::Component*, ecs::Component*) override {}
  std::vector<std::pair<CommandType, std::string>> sent;

 private:
  ecs::Group& group_;
};

// Each control sends its own command with the stepper's amount; leaving sends none of its own.
TEST_F(TablePlayPanelsTest, EachClickSendsItsCommand) {
  SitDown();
  SentCommands commands(contexts->network.GetGroup(
      NetworkMatcher::AllOf({NetworkComponentsLookup::Command, NetworkComponentsLookup::ObjectMessage})));
  struct Case {
    ButtonType click;
    CommandType command;
    std::string message;
  };
  const Case cases[] = {
      {ButtonType::BLIND, CommandType::PlaceBet, "bet=40 isBlind=true show=false table_show=false"},
      {ButtonType::CHAAL, CommandType::PlaceBet, "bet=40 isBlind=false show=false table_show=false"},
      {ButtonType::SHOW, CommandType::PlaceBet, "bet=40 isBlind=false show=true table_show=false"},
      {ButtonType::TABLE_SHOW, CommandType::PlaceBet, "bet=40 isBlind=false show=false table_show=true"},
      {ButtonType::SIDE_SHOW, CommandType::SideShow, "bet=40 isBlind=false"},
      {ButtonType::PACK, CommandType::Pack, ""},
      {ButtonType::SEE_CARDS, CommandType::SeeCards, ""},
      {ButtonType::ACCEPT, CommandType::SideShowResponse, "isAccept=true"},
      {ButtonType::REJECT, CommandType::SideShowResponse, "isAccept=false"},
      {ButtonType::SIT_OUT, CommandType::SitOut, "isSitOut=true"},
      {ButtonType::SIT_IN, CommandType::SitOut, "isSitOut=false"},
      {ButtonType::SEND_TIPS, CommandType::SendTips, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.click));
    commands.sent.clear();
    // A bot's bet may refresh the stepper at any time; the click reads the amount in its own pass.
    Table().ReplaceSelectedBet(40);
    InputManager::Click(c.click);
    ASSERT_TRUE(FramesUntil([&] { return !commands.sent.empty(); }));
    Frames(3);
    ASSERT_EQ(commands.sent.size(), 1u);
    EXPECT_EQ(commands.sent[0].first, c.command);
    EXPECT_EQ(commands.sent[0].second, c.message);
  }
  commands.sent.clear();
  for (ButtonType local : {ButtonType::RAISE, ButtonType::BET_PLUS, ButtonType::BET_MINUS})
    InputManager::Click(local);
  Frames(10);
  EXPECT_TRUE(commands.sent.empty());
  InputManager::Click(ButtonType::BACK_TO_LOBBY);
  Frames(1);
  EXPECT_EQ(Table().sceneToLoad().value, "Dashboard");
  ASSERT_TRUE(FramesUntil([&] { return eng->ActiveSceneName() == "Dashboard"; }));
  for (const auto& [command, message] : commands.sent)
    EXPECT_NE(command, CommandType::PlaceBet) << message;
}

// "See Cards" on the local seat as a player reaches it: a tap on its place on the screen, which must get
// through the seat it sits on.
TEST_F(TablePlayPanelsTest, SeeCardsAnswersATapOnTheLocalSeat) {
  SitDown();
  SentCommands commands(contexts->network.GetGroup(
      NetworkMatcher::AllOf({NetworkComponentsLookup::Command, NetworkComponentsLookup::ObjectMessage})));
  auto script = std::make_unique<engine::Automation>();
  std::string error;
  ASSERT_TRUE(
      script->Load("wait-for Canvas/Table/Seats/Seat0/SeeCard visible\n"
                   "tap Canvas/Table/Seats/Seat0/SeeCard\n",
                   &error))
      << error;
  engine::Automation* running = script.get();
  eng->SetAutomation(std::move(script));
  ASSERT_TRUE(FramesUntil([&] { return running->Finished(); }, InFrames(3 * 60)));
  EXPECT_EQ(running->Failure(), "");
  ASSERT_TRUE(FramesUntil([&] { return !commands.sent.empty(); }));
  EXPECT_EQ(commands.sent[0].first, CommandType::SeeCards);
}

// Keys press their controls, and only while a tap could.
TEST_F(TablePlayPanelsTest, KeysPressTheControlsATapCouldPress) {
  SitDown();
  SentCommands commands(contexts->network.GetGroup(
      NetworkMatcher::AllOf({NetworkComponentsLookup::Command, NetworkComponentsLookup::ObjectMessage})));
  ASSERT_TRUE(
      FramesUntil([&] { return RoomState() == "Running" && !Self()->isPlayerTurn(); }, kPatientFrames));
  for (SDL_Keycode key : {SDLK_b, SDLK_c, SDLK_p, SDLK_a})
    eng->GetInput().InjectKey(key);
  Frames(10);
  EXPECT_TRUE(commands.sent.empty()) << "the bet and side-show panels are not there";
  ASSERT_TRUE(FramesUntil([&] { return Self()->isPlayerTurn() && PanelShown(); }, kPatientFrames));
  eng->GetInput().InjectKey(SDLK_UP);
  Frames(2);
  EXPECT_EQ(Selected(), 2 * Stepper().currentBet);
  eng->GetInput().InjectKey(SDLK_b);
  ASSERT_TRUE(FramesUntil([&] { return !commands.sent.empty(); }));
  EXPECT_EQ(commands.sent[0].second,
            "bet=" + std::to_string(2 * Stepper().currentBet) + " isBlind=true show=false table_show=false");
  EXPECT_FALSE(Panel().canvasGroup->interactable);
}

// In Hindi no fixed text of the scenes is left in English: every label taken from the language list shows
// its Hindi text, and the table's play controls carry no Latin letters at all.
TEST_F(TablePlayPanelsTest, EveryFixedTextIsInHindi) {
  LanguageManager::SetLanguage(common::language::Language::Hindi);
  const std::function<void(engine::Object&, bool, std::vector<std::string>&)> walk =
      [&](engine::Object& o, bool ours, std::vector<std::string>& english) {
        static const std::set<std::string> kOurs = {"BetPanel", "SideShowPanel", "TableMenu",
                                                    "WinParticlePanel", "SeeCard"};
        ours = ours || kOurs.count(o.Name()) > 0;
        auto* label = o.GetComponent<engine::Label>();
        std::string text = label != nullptr ? Plain(label->Text()) : std::string();
        // Markup (the chip icon's tag) is not text.
        for (auto open = text.find('<'); open != std::string::npos; open = text.find('<', open)) {
          const auto close = text.find('>', open);
          if (close == std::string::npos) break;
          text.erase(open, close - open + 1);
        }
        if (auto* localised = o.GetComponent<LanguageText>())
          if (!localised->defaultValue.empty() && text == localised->defaultValue)
            english.push_back(o.Path());
        if (ours && std::any_of(text.begin(), text.end(),
                                [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
          english.push_back(o.Path() + ": " + text);
        for (engine::Object* child : o.Children())
          walk(*child, ours, english);
      };
  for (const char* scene : {scenes::kLogin, scenes::kDashboard, scenes::kTeenPatti}) {
    SCOPED_TRACE(scene);
    if (std::string(scene) == scenes::kTeenPatti) {
      OpenTable();
    } else {
      eng->LoadScene(scene);
      ASSERT_TRUE(FramesUntil([&] { return eng->ActiveSceneName() == scene; }));
    }
    Frames(5);
    std::vector<std::string> english;
    for (engine::Object* root : eng->Roots())
      walk(*root, false, english);
    EXPECT_TRUE(english.empty()) << ::testing::PrintToString(english);
  }
}

// A command the server refuses shows its message and changes nothing on screen.
TEST_F(TablePlayPanelsTest, ARefusedBetShowsTheServersMessage) {
  SitDown();
  ASSERT_TRUE(FramesUntil(
      [&] { return RoomState() == "Running" && Self()->isPlayerActive() && !Self()->isPlayerTurn(); },
      kPatientFrames));
  const int chips = Self()->playerChips().value;
  InputManager::Click(ButtonType::CHAAL);
  ASSERT_TRUE(FramesUntil([&] { return Toast::Instance->panel->ActiveSelf(); }, kPatientFrames));
  EXPECT_FALSE(Plain(Toast::Instance->message->Text()).empty());
  EXPECT_EQ(Self()->playerChips().value, chips);
  EXPECT_FALSE(PanelShown());
}

}  // namespace
