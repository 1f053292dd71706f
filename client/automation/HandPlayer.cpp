#include "client/automation/HandPlayer.h"

#include <algorithm>

#include "client/automation/HandPolicy.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/TeenPattiContext.h"
#include "client/services/language/LanguageManager.h"
#include "client/table_ui/BetPanelHandler.h"
#include "client/table_ui/SideShowPanel.h"
#include "platform/engine/Automation.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace {

constexpr const char* kSeeCards = "Canvas/Table/Seats/Seat0/SeeCard";
constexpr const char* kPack = "Canvas/BetPanel/btnPack";
constexpr const char* kChips = "Canvas/Table/Seats/Seat0/Chips";
constexpr const char* kAccept = "Canvas/SideShowPanel/btnAccept";
constexpr const char* kReject = "Canvas/SideShowPanel/btnReject";
// A tap the screen did not answer (a lost tap) is made again after this long.
constexpr std::chrono::seconds kRetap{2};

bool FadedIn(const BasePanel* panel) {
  return panel != nullptr && panel->canvasGroup != nullptr && panel->canvasGroup->interactable &&
         panel->canvasGroup->alpha > 0.99f;
}

}  // namespace

HandPlayer::HandPlayer(Contexts& contexts, int firstNumber)
    : contexts_(contexts),
      bets_(contexts.teenPatti.GetGroup(TeenPattiMatcher::PlayerBetCommand())),
      results_(contexts.teenPatti.GetGroup(TeenPattiMatcher::ResultDeclareCommand())),
      next_(firstNumber) {
  bets_.AddObserver(this);
  results_.AddObserver(this);
}

HandPlayer::~HandPlayer() {
  bets_.RemoveObserver(this);
  results_.RemoveObserver(this);
}

void HandPlayer::OnEntityAdded(ecs::Group& group, ecs::Entity& entity, int, ecs::Component*) {
  // The events live for one pass only: each is noted as it comes.
  if (&group == &results_) {
    announced_ = true;
    return;
  }
  const auto& bet = static_cast<TeenPattiEntity&>(entity).playerBetCommand();
  newBets_.push_back({bet.id, bet.bet});
}

std::vector<TeenPattiEntity*> HandPlayer::Players() {
  std::vector<TeenPattiEntity*> out;
  for (ecs::Entity* e : contexts_.teenPatti.GetEntities(TeenPattiMatcher::Player()))
    out.push_back(static_cast<TeenPattiEntity*>(e));
  return out;
}

std::string HandPlayer::NameOf(TeenPattiEntity& p) const {
  if (p.isPlayerSelf()) return "me";
  if (p.hasPlayerName() && !p.playerName().value.empty()) return p.playerName().value;
  return p.hasPlayerId() ? p.playerId().Value : std::string("?");
}

std::string HandPlayer::LastAction(TeenPattiEntity& p) {
  return p.hasPlayerLastAction() ? std::string(LanguageManager::WithoutFontTag(p.playerLastAction().value))
                                 : std::string();
}

void HandPlayer::FollowActions() {
  std::vector<HandRecord::Action> actions;
  std::map<std::string, TeenPattiEntity*> byId;
  for (TeenPattiEntity* p : Players()) {
    if (!p->hasPlayerId()) continue;
    byId[p->playerId().Value] = p;
    Seen& before = seen_[p->playerId().Value];
    if (p->isPlayerSeen() && !before.cardsSeen) actions.push_back({NameOf(*p), "sees the cards", 0});
    before.cardsSeen = p->isPlayerSeen();
  }
  // A bet names its kind in the bettor's last action, which arrives with his bet count before the bet
  // itself (possibly a pass earlier); the boots taken from every seat at the start fly as bets of no action.
  for (const Bet& bet : newBets_) {
    const auto found = byId.find(bet.id);
    TeenPattiEntity* p = found == byId.end() ? nullptr : found->second;
    std::string what = p ? LastAction(*p) : std::string();
    if (p) seen_[bet.id].lastAction = what;
    actions.push_back({p ? NameOf(*p) : bet.id, what.empty() ? "boot" : what, bet.amount});
  }
  newBets_.clear();
  for (auto& [id, p] : byId) {
    const std::string action = LastAction(*p);
    const int bets = p->hasPlayerTurnCount() ? p->playerTurnCount().value : 0;
    Seen& before = seen_[id];
    // With a new bet count the action is a bet, written down when the bet with its amount comes.
    if (action != before.lastAction && !action.empty() && bets <= before.bets)
      actions.push_back({NameOf(*p), action, 0});
    before.lastAction = action;
    before.bets = bets;
  }
  if (hand_) hand_->actions.insert(hand_->actions.end(), actions.begin(), actions.end());
}

bool HandPlayer::Tap(engine::Engine& engine, engine::Object* o, const std::string& what, std::string& why) {
  const auto now = std::chrono::steady_clock::now();
  triedToTap_ = true;
  std::string reason = "there is no " + what;
  if (o != nullptr && engine::Automation::Tap(engine, *o, reason)) {
    outOfReachSince_.reset();
    tapped_ = now;
    return true;
  }
  if (!outOfReachSince_) outOfReachSince_ = now;
  if (now - *outOfReachSince_ > kTapPatience) why = "cannot tap " + what + ": " + reason;
  return false;
}

void HandPlayer::Act(engine::Engine& engine, TeenPattiEntity& me, std::string& why) {
  TeenPattiContext& table = contexts_.teenPatti;
  const auto now = std::chrono::steady_clock::now();
  if (!me.isPlayerSeen()) {
    if (askedToSee_ && now - tapped_ < kRetap) return;
    engine::Object* see = engine.FindObject(kSeeCards);
    // The button shows once the deal has landed; on the own turn it must be there.
    if (see != nullptr && !engine::Automation::Visible(*see) && !me.isPlayerTurn()) return;
    askedToSee_ = Tap(engine, see, "See Cards", why);
    return;
  }
  if (!me.isPlayerSideShowTurn()) answered_ = false;
  if (me.isPlayerSideShowTurn() && !answered_ && table.hasSideShowPanel() &&
      FadedIn(table.sideShowPanel().value)) {
    const bool accept = HandPolicy::AcceptSideShow(me.hasPlayerCards() ? me.playerCards().value : "");
    answered_ = Tap(engine, engine.FindObject(accept ? kAccept : kReject), accept ? "Accept" : "Reject", why);
    return;
  }
  if (!me.isPlayerTurn()) {
    acted_ = false;
    return;
  }
  if (!table.hasBetButtonsPanel()) return;
  BetPanelHandler& panel = *table.betButtonsPanel().value;
  // A tap the panel did not answer is made again; one it answered hides the panel.
  if (acted_ && now - tapped_ > kRetap) acted_ = false;
  if (acted_ || !FadedIn(&panel)) return;
  engine::Object* packObject = engine.FindObject(kPack);
  engine::Button* pack = packObject ? packObject->GetComponent<engine::Button>() : nullptr;
  if (pack == nullptr) {
    why = std::string("there is no ") + kPack;
    return;
  }
  int inHand = 0;
  for (TeenPattiEntity* p : Players())
    inHand += p->isPlayerActive() && !p->isPlayerPack() ? 1 : 0;
  engine::Button* choice =
      HandPolicy::Choose(panel, *pack, me.hasPlayerCards() ? me.playerCards().value : "", inHand);
  acted_ = Tap(engine, &choice->GetObject(), choice->GetObject().Name(), why);
}

std::optional<std::int64_t> HandPlayer::ShownChips(engine::Engine& engine) {
  engine::Object* label = engine.FindObject(kChips);
  if (label == nullptr) return std::nullopt;
  // "₹ 10,970": the digits, grouped.
  std::int64_t chips = 0;
  bool any = false;
  for (char c : engine::Automation::TextOf(*label)) {
    if (c < '0' || c > '9') continue;
    chips = chips * 10 + (c - '0');
    any = true;
  }
  return any ? std::optional<std::int64_t>(chips) : std::nullopt;
}

HandPlayer::Event HandPlayer::AfterFrame(engine::Engine& engine, std::string& why) {
  TeenPattiContext& table = contexts_.teenPatti;
  TeenPattiEntity* room = table.roomEntity();
  TeenPattiEntity* me = nullptr;
  for (ecs::Entity* e : table.GetEntities(TeenPattiMatcher::PlayerSelf()))
    me = static_cast<TeenPattiEntity*>(e);
  if (!hand_) announced_ = false;
  if (room == nullptr || me == nullptr || !room->hasGameState()) {
    FollowActions();
    if (hand_) {
      why = "the table went away during hand " + std::to_string(hand_->number);
      return Event::kFailed;
    }
    return Event::kNone;
  }
  const std::string& state = room->gameState().value;
  const std::int64_t chips = me->hasPlayerChips() ? me->playerChips().value : 0;
  const bool dealing = state == "CollectBootAmount" || state == "DistributeCards" || state == "Running";
  if (!hand_) {
    // Before the boot is taken the seat shows the chips the hand starts with.
    if (state == "Stop" || state == "CountDown" || state == "Start")
      idleChips_ = ShownChips(engine).value_or(chips);
    const std::int64_t handId = room->hasHandId() ? room->handId().value : 0;
    if (!dealing || handId == lastHandId_) {
      FollowActions();
      return Event::kNone;
    }
    lastHandId_ = handId;
    if (!me->isPlayerActive() || !idleChips_) {
      engine::Log::Info("play-hands: table hand {} goes on without me", handId);
      FollowActions();
      return Event::kNone;
    }
    hand_ = HandRecord{};
    hand_->number = next_++;
    hand_->handId = handId;
    hand_->chipsBefore = *idleChips_;
    announced_ = askedToSee_ = acted_ = answered_ = false;
    outOfReachSince_.reset();
  }
  FollowActions();
  if (me->hasPlayerCards() && !me->playerCards().value.empty() && hand_->cards.empty())
    hand_->cards = me->playerCards().value;
  if (announced_) {
    // The announcement comes after the settled chips, the winners and the shown cards, all applied by the
    // end of its pass. A pass that also took in the next hand's start would mix the two: said, not printed.
    const std::int64_t handId = room->hasHandId() ? room->handId().value : 0;
    if (handId != hand_->handId) {
      why = "table hand " + std::to_string(handId) + " began before the result of table hand " +
            std::to_string(hand_->handId) + " could be read";
      return Event::kFailed;
    }
    hand_->chipsAfter = ShownChips(engine).value_or(chips);
    std::int64_t paidOut = 0;
    for (TeenPattiEntity* p : Players()) {
      if (p->isWinner()) {
        hand_->winners.push_back({NameOf(*p), p->hasLastWinningAmount() ? p->lastWinningAmount().value : 0});
        paidOut += hand_->winners.back().amount;
      }
      if (!p->isPlayerSelf() && p->hasPlayerCards() && !p->playerCards().value.empty())
        hand_->shown.push_back({NameOf(*p), p->playerCards().value});
    }
    // The last bet and the emptied pot may come in one pass: the winners took the whole pot.
    hand_->pot = std::max(hand_->pot, paidOut);
    finished_ = std::move(*hand_);
    hand_.reset();
    return Event::kHandDone;
  }
  if (room->hasRoomPotAmount()) hand_->pot = std::max(hand_->pot, room->roomPotAmount().value);
  triedToTap_ = false;
  if (state == "Running" && me->isPlayerActive() && !me->isPlayerPack()) Act(engine, *me, why);
  if (!triedToTap_) outOfReachSince_.reset();
  return why.empty() ? Event::kNone : Event::kFailed;
}
