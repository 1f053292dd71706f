/*
 * Runs one card table as a state machine, from waiting through countdown, boot, deal and betting
 * to the result. Tick drives the timed steps, while player commands check the state and the seat,
 * then change chips, pot and turn at once. Betting commands go through PayIn and then either pass
 * the turn or end the hand, and both endings, Showdown and WinByDefault, meet in Finish. State
 * changes are published as they happen through publisher_, whose queued events the caller collects
 * with TakeEvents. Seats are addressed by slot, and -1 in a slot field means nobody.
 */
#include "server/table/Table.h"

#include <algorithm>
#include <utility>

#include "server/table/BettingRules.h"
#include "server/table/CardText.h"
#include "server/table/HandValue.h"
#include "server/table/PublishedVariables.h"
#include "server/table/Settlement.h"

namespace server {
namespace {

constexpr const char* kNotSeated = "You are not seated at this table.";
constexpr const char* kNotInHand = "You are not playing this hand.";
constexpr const char* kNoHand = "No hand is being played.";
constexpr const char* kStillDealing = "The cards are still being dealt.";
constexpr const char* kNotYourTurn = "It is not your turn.";
constexpr const char* kNoSideShowAsked = "No side show was asked of you.";
constexpr const char* kTableFull = "The table is full.";
constexpr const char* kAlreadySeated = "You are already seated at this table.";
constexpr const char* kAlreadySeen = "You have already seen your cards.";
constexpr const char* kNoDealerImage = "No such dealer picture.";
constexpr const char* kNegativeChips = "Chips cannot be negative.";
constexpr const char* kTooManyChips = "Too many chips for one table.";

// Start is left out because StartHand passes through it within a single call, and Result because
// Finish has by then booked what the seats paid.
bool HandUnderway(GameState state) {
  return state == GameState::CollectBootAmount || state == GameState::DistributeCards ||
         state == GameState::Running;
}

}  // namespace

using published::Chips;
using published::Flag;
using published::Int;
using published::Text;

// nextHandId_ reads the resolved settings_, so settings_ has to be declared before it in the
// class.
Table::Table(const TableSettings& settings, RandomSource& random)
    : settings_(settings.Resolved()), random_(random), nextHandId_(settings_.firstHandId) {
  publisher_.PublishRoom({
      Chips("boot", settings_.boot),
      Chips("maxBet", settings_.maxBet),
      Chips("potLimit", settings_.potLimit),
      Chips("lastBet", 0),
      Flag("lastBlind", true),
      Chips("amount", 0),
      Chips("handId", 0),
      Int("time", 0),
      Text("gameState", std::string(GameStateName(GameState::Stop))),
      Int("dealerImageNumber", 0),
      Flag("isShowAvailable", false),
  });
}

// ---- lookups -------------------------------------------------------------------------------------

Table::Seat* Table::Find(UserId user) {
  // A player who left during a hand keeps his seat occupied but not present, so he is not found
  // here and can no longer act from it.
  for (auto& seat : seats_) {
    if (seat.occupied && seat.present && seat.player.user == user) return &seat;
  }
  return nullptr;
}

const Table::Seat* Table::Find(UserId user) const {
  return const_cast<Table*>(this)->Find(user);
}

// The slot comes from the address, so the argument must be a reference into seats_; a copy of a
// seat would give a meaningless number.
int Table::SlotIndex(const Seat& seat) const {
  return static_cast<int>(&seat - seats_.data());
}

// Exactly the boot is enough: with a boot of 100, a player holding 100 is dealt in and has 0 left
// once it is collected.
bool Table::Ready(const Seat& seat) const {
  return seat.occupied && seat.present && !seat.sitOut && seat.player.chips >= settings_.boot;
}

int Table::ReadyCount() const {
  return static_cast<int>(
      std::count_if(seats_.begin(), seats_.end(), [this](const Seat& s) { return Ready(s); }));
}

// Presence need not be tested: Leave packs a player before it marks him absent, so he has already
// dropped out of this count.
int Table::InHandCount() const {
  return static_cast<int>(std::count_if(seats_.begin(), seats_.end(),
                                        [](const Seat& s) { return s.occupied && s.inHand && !s.packed; }));
}

// The search takes kSeats steps, so its last candidate is afterSlot itself: a lone remaining
// player finds himself, and -1 means nobody is left. afterSlot may belong to a packed or empty
// seat, since only its position counts.
int Table::NextInHand(int afterSlot) const {
  for (int i = 1; i <= kSeats; ++i) {
    const int slot = ((afterSlot + i) % kSeats + kSeats) % kSeats;
    const Seat& s = seats_[static_cast<std::size_t>(slot)];
    if (s.occupied && s.inHand && !s.packed) return slot;
  }
  return -1;
}

int Table::PreviousInHand(int beforeSlot) const {
  for (int i = 1; i <= kSeats; ++i) {
    // Stepping back from slot 0 gives -1, which stays negative under % in C++; adding kSeats
    // brings it round to the last slot.
    const int slot = ((beforeSlot - i) % kSeats + kSeats) % kSeats;
    const Seat& s = seats_[static_cast<std::size_t>(slot)];
    if (s.occupied && s.inHand && !s.packed) return slot;
  }
  return -1;
}

// Built afresh on each call, because the last bet and the number of players still in change as the
// hand goes on.
BettingRules Table::Rules() const {
  return BettingRules(settings_, lastBet_, lastBlind_, InHandCount());
}

bool Table::PreviousSeen(int slot) const {
  const int previous = PreviousInHand(slot);
  // With one player left PreviousInHand comes back to the slot it started from, and a player must
  // not count as his own neighbour.
  return previous >= 0 && previous != slot && seats_[static_cast<std::size_t>(previous)].seen;
}

bool Table::SideShowAllowed(int slot) const {
  // One side show at a time: while a question is open or its result is still to be settled, no
  // other can be offered.
  if (sideShowFrom_ >= 0) return false;
  return Rules().SideShowAllowed(seats_[static_cast<std::size_t>(slot)].seen, PreviousSeen(slot));
}

std::optional<UserId> Table::ToAct() const {
  // Once a side show is accepted nobody has anything to decide until the next tick settles it.
  if (state_ != GameState::Running || sideShowSettling_) return std::nullopt;
  // The asked player comes first; the asker's payment has already cleared turnSlot_, so the turn
  // alone would name nobody.
  if (sideShowTo_ >= 0) return seats_[static_cast<std::size_t>(sideShowTo_)].player.user;
  if (turnSlot_ >= 0) return seats_[static_cast<std::size_t>(turnSlot_)].player.user;
  return std::nullopt;
}

std::optional<int> Table::SlotOf(UserId user) const {
  const Seat* seat = Find(user);
  if (!seat) return std::nullopt;
  return SlotIndex(*seat);
}

std::optional<std::int64_t> Table::ChipsOf(UserId user) const {
  const Seat* seat = Find(user);
  if (!seat) return std::nullopt;
  return seat->player.chips;
}

std::vector<UserId> Table::Players() const {
  std::vector<UserId> out;
  for (const auto& seat : seats_) {
    if (seat.occupied && seat.present) out.push_back(seat.player.user);
  }
  return out;
}

// Pot and seats are summed together, so a bet moves chips without changing the total: 900 and 800
// in two seats with 300 in the pot make 2000, before and after either player bets.
std::int64_t Table::ChipsOnTable() const {
  std::int64_t total = pot_;
  for (const auto& seat : seats_) {
    if (seat.occupied) total += seat.player.chips;
  }
  return total;
}

std::vector<SeatHolding> Table::Holdings() const {
  std::vector<SeatHolding> out;
  for (const auto& seat : seats_) {
    if (!seat.occupied) continue;
    // A seat keeps its paid amount and inHand through Result, until the next hand resets them. The
    // state test keeps a stake that is already settled from being reported as still in the pot.
    const bool unsettled = HandUnderway(state_) && seat.inHand;
    out.push_back({seat.player.user, seat.player.chips, unsettled ? seat.paid : 0});
  }
  return out;
}

Table::VariableMap Table::RoomVariables() const {
  return publisher_.RoomVariables();
}

std::optional<Table::VariableMap> Table::UserVariables(UserId user) const {
  const Seat* seat = Find(user);
  if (!seat) return std::nullopt;
  return publisher_.SeatVariables(SlotIndex(*seat));
}

std::optional<SeatView> Table::ViewFor(UserId user) const {
  const Seat* seat = Find(user);
  if (!seat) return std::nullopt;
  const int slot = SlotIndex(*seat);
  SeatView view;
  view.user = user;
  view.slot = slot;
  view.state = state_;
  view.inHand = seat->inHand;
  view.packed = seat->packed;
  view.seen = seat->seen;
  // An unseen hand is left empty rather than flagged, so the holder of this view cannot read cards
  // the player has not looked at.
  if (seat->seen) view.cards = seat->cards;
  view.myTurn = state_ == GameState::Running && turnSlot_ == slot;
  view.sideShowAskedOfMe = state_ == GameState::Running && sideShowTo_ == slot && !sideShowSettling_;
  view.showAvailable = showAvailable_;
  // SideShowAllowed does not ask whose turn it is, so myTurn has to be tested with it.
  view.sideShowAvailable = view.myTurn && SideShowAllowed(slot);
  view.chips = seat->player.chips;
  view.pot = pot_;
  view.boot = settings_.boot;
  view.potLimit = settings_.potLimit;
  const BettingRules rules = Rules();
  view.stake = rules.Stake(seat->seen);
  view.stakeLimit = rules.Limit(seat->seen);
  view.tableShowCost = rules.TableShowCost(seat->seen);
  view.blindBets = seat->blindBets;
  view.maxBlinds = settings_.maxBlinds;
  view.playersInHand = InHandCount();
  view.aceTwoThreeHighest = settings_.aceTwoThreeHighest;
  return view;
}

std::vector<TableEvent> Table::TakeEvents() {
  return publisher_.TakeEvents();
}

void Table::TakeEvents(std::vector<TableEvent>& into) {
  publisher_.TakeEvents(into);
}

// ---- publishing ----------------------------------------------------------------------------------

void Table::PublishUser(const Seat& seat, std::vector<TableVariable> variables, Audience audience) {
  if (!seat.occupied || !seat.present) return;  // he has left the room
  publisher_.PublishUser(SlotIndex(seat), seat.player.user, std::move(variables), std::move(audience));
}

// countdown_ travels with the state, so callers set it before they notify; outside the countdown
// it is 0.
void Table::NotifyState(GameState state, std::vector<TableVariable> extra, Audience audience) {
  publisher_.NotifyState(state, countdown_, std::move(extra), std::move(audience));
}

// The player gets the text as an event and the caller gets it in the result. The move comes last
// because Refusal still needs the text.
CommandResult Table::Refuse(UserId user, std::string message) {
  publisher_.Refusal(user, message);
  return CommandResult::Refused(std::move(message));
}

// On Ok, seat points to the player's seat; on refusal it may be null. The checks run from the
// general to the particular, so the player hears the first reason that applies.
CommandResult Table::CheckTurn(UserId user, Seat*& seat) {
  seat = Find(user);
  if (!seat) return Refuse(user, kNotSeated);
  if (state_ == GameState::CollectBootAmount || state_ == GameState::DistributeCards) {
    return seat->inHand ? Refuse(user, kStillDealing) : Refuse(user, kNotInHand);
  }
  if (state_ != GameState::Running) return Refuse(user, kNoHand);
  if (!seat->inHand || seat->packed) return Refuse(user, kNotInHand);
  // This also refuses the asker of an open side show, because turnSlot_ is -1 until the question
  // is answered.
  if (turnSlot_ != SlotIndex(*seat)) return Refuse(user, kNotYourTurn);
  return CommandResult::Ok();
}

// ---- seats ---------------------------------------------------------------------------------------

CommandResult Table::Join(const PlayerInfo& player) {
  // Refusals here go back only in the result; no refusal event is queued for someone who is not
  // yet seated by this call.
  if (Find(player.user)) return CommandResult::Refused(kAlreadySeated);
  if (player.chips < 0) return CommandResult::Refused(kNegativeChips);
  if (player.chips > kMaxTableAmount) return CommandResult::Refused(kTooManyChips);
  // The lowest free slot is taken. The seat of a player who left during a hand still counts as
  // occupied and becomes free only when Finish has settled it.
  auto free = std::find_if(seats_.begin(), seats_.end(), [](const Seat& s) { return !s.occupied; });
  if (free == seats_.end()) return CommandResult::Refused(kTableFull);
  *free = Seat{};
  publisher_.ForgetSeat(SlotIndex(*free));
  free->occupied = true;
  free->present = true;
  free->player = player;
  PublishUser(*free, TablePublisher::AllUserVariables(*free, SlotIndex(*free)));
  // UpdateReadiness may start the countdown and notify the room itself; comparing with the earlier
  // state keeps the newcomer from being told the same state twice.
  const GameState before = state_;
  UpdateReadiness();
  // A newcomer hears the state he arrives in, as if he had been there when it began: "Stop" shows him
  // the waiting panel, "CountDown" (with the seconds left) the countdown. A hand under way he watches
  // through the variables until the next state.
  if (state_ == before && (state_ == GameState::Stop || state_ == GameState::CountDown)) {
    NotifyState(state_, {}, Audience::To(player.user));
  }
  return CommandResult::Ok();
}

// Takes a player out in three steps: pack him if he is still playing, release his chips, then move
// the hand on. The hand moves on last, because it may finish at once and the settlement must find
// his seat already marked absent.
void Table::Leave(UserId user) {
  Seat* seat = Find(user);
  if (!seat) return;
  const int slot = SlotIndex(*seat);
  // These values are read before anything changes: PackSeat clears turnSlot_ and the side show
  // slots are reset below, yet the end of the method still needs to know how things stood.
  const bool playing = HandUnderway(state_) && seat->inHand && !seat->packed;
  const bool wasTurn = turnSlot_ == slot;
  const bool inSideShow = slot == sideShowFrom_ || slot == sideShowTo_;
  const int asker = sideShowFrom_;

  if (playing) {
    if (inSideShow) {
      const int other = slot == sideShowFrom_ ? sideShowTo_ : sideShowFrom_;
      // The other party stays in the hand, so his side show prompt is taken down here; the
      // leaver's pack does not touch it.
      PublishUser(seats_[static_cast<std::size_t>(other)],
                  {Flag("sideShowTurn", false), Flag("isSideShowPlayer", false)});
      sideShowFrom_ = sideShowTo_ = -1;
      sideShowSettling_ = false;
    }
    PackSeat(*seat, "Packed");
  }

  // A packed player is still inHand, so a stake he lost earlier also waits for the settlement.
  const bool unsettled = seat->inHand && HandUnderway(state_);
  // Emitted before the chips are cleared. A player with 700 in front of him who has paid 300 is
  // released with 700, and the 300 is reported as still in the pot.
  publisher_.Emit(SeatReleased{user, seat->player.chips, unsettled ? seat->paid : 0});
  // The chips have gone with the event, so leaving them in a seat kept until the end of the hand
  // would count them twice in ChipsOnTable.
  seat->player.chips = 0;
  publisher_.ForgetSeat(slot);
  if (unsettled) {
    seat->present = false;  // what he paid stays in this hand's settlement; the seat frees at its end
  } else {
    *seat = Seat{};
  }

  if (playing) {
    // This holds during the boot and the deal as well; if two or more remain then, the phase timer
    // simply carries on.
    if (InHandCount() == 1) {
      WinByDefault();
    } else if (state_ == GameState::Running) {
      if (inSideShow) {
        // The asker has already paid for his turn, so play goes on after him whichever of the two
        // left.
        PassTurn(asker);
      } else if (wasTurn) {
        PassTurn(slot);
      } else {
        // Someone else holds the turn and keeps it, but the player before him and the number still
        // in may have changed.
        RefreshSideShowAvailable();
      }
    }
  }
  UpdateReadiness();
}

CommandResult Table::SitOut(UserId user, bool sitOut) {
  Seat* seat = Find(user);
  if (!seat) return Refuse(user, kNotSeated);
  // Only Ready looks at this flag, so a hand under way is played on and the change counts from the
  // next deal.
  seat->sitOut = sitOut;
  // Coming back clears the count, otherwise the next missed turn could sit him out again at once.
  if (!sitOut) seat->missedTurns = 0;
  PublishUser(*seat, {Flag("isSitOut", sitOut)});
  UpdateReadiness();
  return CommandResult::Ok();
}

CommandResult Table::SetDealerImage(UserId user, std::int32_t image) {
  if (!Find(user)) return Refuse(user, kNotSeated);
  if (image < 0 || image >= settings_.dealerImages) return Refuse(user, kNoDealerImage);
  publisher_.PublishRoom({Int("dealerImageNumber", image)});
  return CommandResult::Ok();
}

CommandResult Table::Contribute(UserId user, std::string_view hex) {
  const Seat* seat = Find(user);
  if (!seat) return Refuse(user, kNotSeated);
  // shuffle_ decides whether the contribution is acceptable and answers with a reason only when it
  // is not.
  if (const auto why = shuffle_.Contribute(SlotIndex(*seat), hex)) return Refuse(user, *why);
  return CommandResult::Ok();
}

// ---- actions -------------------------------------------------------------------------------------

CommandResult Table::PlaceBet(UserId user, const BetRequest& request) {
  // A request is a table show, a show or a plain bet, tested in that order. The checks of each
  // kind come before the first change, so a refused bet leaves chips, pot and turn as they were.
  Seat* seat = nullptr;
  if (auto r = CheckTurn(user, seat); !r.ok) return r;
  const int slot = SlotIndex(*seat);

  const BettingRules rules = Rules();

  if (request.tableShow) {
    if (auto why = rules.CheckTableShow(seat->seen, seat->player.chips)) return Refuse(user, *why);
    seat->missedTurns = 0;
    // The price is set by the rules and request.bet is ignored. Passing false keeps the last bet
    // unchanged.
    PayIn(*seat, rules.TableShowCost(seat->seen), "Table Show", false);
    // The asker's slot goes along because he loses a tie against an equal best hand.
    Showdown(slot);
    return CommandResult::Ok();
  }

  if (request.show) {
    // A show is paid at the player's own stake, seen or blind; the client sends "isBlind" false either way.
    if (auto why = rules.CheckShow()) return Refuse(user, *why);
    if (auto why = rules.CheckBet(seat->seen, seat->player.chips, request.bet)) return Refuse(user, *why);
    seat->missedTurns = 0;
    PayIn(*seat, request.bet, "Show", true);
    Showdown(slot);
    return CommandResult::Ok();
  }

  if (auto why = rules.CheckChaal(request.isBlind, seat->seen, seat->blindBets)) return Refuse(user, *why);
  if (auto why = rules.CheckBet(seat->seen, seat->player.chips, request.bet)) return Refuse(user, *why);
  seat->missedTurns = 0;
  // Counted only after CheckChaal has judged the earlier blind bets, so the present one is not
  // held against itself.
  if (!seat->seen) ++seat->blindBets;
  PayIn(*seat, request.bet, seat->seen ? "Chaal" : "Blind", true);
  // Tested after PayIn so that pot_ includes this bet. Nobody asked for this showdown, hence the
  // -1, and equal best hands share the pot.
  if (rules.PotLimitReached(pot_)) {
    Showdown(-1);
  } else {
    PassTurn(slot);
  }
  return CommandResult::Ok();
}

CommandResult Table::Pack(UserId user) {
  Seat* seat = nullptr;
  if (auto r = CheckTurn(user, seat); !r.ok) return r;
  seat->missedTurns = 0;
  const int slot = SlotIndex(*seat);
  PackSeat(*seat, "Packed");
  // CheckTurn has proved that the turn was his, and PackSeat has already cleared turnSlot_, so
  // this has to be passed on as true.
  AfterPack(slot, true);
  return CommandResult::Ok();
}

// Needs no turn: a player may look at his cards at any moment while the hand is running.
CommandResult Table::SeeCards(UserId user) {
  Seat* seat = Find(user);
  if (!seat) return Refuse(user, kNotSeated);
  if (state_ == GameState::CollectBootAmount || state_ == GameState::DistributeCards) {
    return seat->inHand ? Refuse(user, kStillDealing) : Refuse(user, kNotInHand);
  }
  if (state_ != GameState::Running) return Refuse(user, kNoHand);
  if (!seat->inHand || seat->packed) return Refuse(user, kNotInHand);
  if (seat->seen) return Refuse(user, kAlreadySeen);
  seat->seen = true;
  // His cards reach him before everyone learns that he has seen them, so his client can show them.
  RevealCardsTo(*seat, user);
  PublishUser(*seat, {Flag("isCardSeen", true)});
  // Side shows depend on who has seen, so this can change what is open to him or to the player
  // whose turn it is.
  RefreshSideShowAvailable();
  return CommandResult::Ok();
}

CommandResult Table::SideShow(UserId user, std::int64_t bet, bool isBlind) {
  Seat* seat = nullptr;
  if (auto r = CheckTurn(user, seat); !r.ok) return r;
  const int slot = SlotIndex(*seat);
  const BettingRules rules = Rules();
  if (auto why = rules.CheckSideShow(seat->seen, isBlind, PreviousSeen(slot))) return Refuse(user, *why);
  if (auto why = rules.CheckBet(seat->seen, seat->player.chips, bet)) return Refuse(user, *why);
  const int previous = PreviousInHand(slot);

  seat->missedTurns = 0;
  // The bet is paid before the question is put, and it stays in the pot whether the other accepts
  // or refuses.
  PayIn(*seat, bet, "Side Show", true);
  // A payment that fills the pot ends the hand at once, so the side show is never opened and its
  // slots stay at -1.
  if (rules.PotLimitReached(pot_)) {
    Showdown(-1);
    return CommandResult::Ok();
  }
  sideShowFrom_ = slot;
  sideShowTo_ = previous;
  // The asked player gets a full turn's time of his own, not what the asker left over.
  turnTicks_ = settings_.turnSeconds;
  PublishUser(*seat, {Flag("isSideShowPlayer", true)});
  PublishUser(seats_[static_cast<std::size_t>(previous)],
              {Flag("sideShowTurn", true), Flag("isSideShowPlayer", true)});
  return CommandResult::Ok();
}

CommandResult Table::SideShowResponse(UserId user, bool accept) {
  Seat* seat = Find(user);
  if (!seat) return Refuse(user, kNotSeated);
  // The settling test stops a second answer in the gap between acceptance and the tick that
  // settles it, when sideShowTo_ is still set.
  if (state_ != GameState::Running || sideShowSettling_ || sideShowTo_ != SlotIndex(*seat)) {
    return Refuse(user, kNoSideShowAsked);
  }
  if (!accept) {
    EndSideShow("Rejected");
    return CommandResult::Ok();
  }
  Seat& from = seats_[static_cast<std::size_t>(sideShowFrom_)];
  Seat& to = *seat;
  seat->missedTurns = 0;
  // Each of the two sees the other's hand, nobody else does.
  RevealCardsTo(to, from.player.user);
  RevealCardsTo(from, to.player.user);
  PublishUser(to, {Flag("sideShowTurn", false), Text("lastAction", "Accepted")});
  publisher_.Notify({Flag("side_show_accept", true), Text("from_id", std::to_string(from.player.user)),
                     Text("to_id", std::to_string(to.player.user))});
  // The loser packs on the next tick, so that both clients show the cards before the pack hides them.
  sideShowSettling_ = true;
  return CommandResult::Ok();
}

// Settings given in seconds are loaded as plain tick counts, so the timing is right only when this
// is called once a second.
void Table::Tick() {
  switch (state_) {
    case GameState::Stop:
      UpdateReadiness();
      break;
    case GameState::CountDown:
      if (ReadyCount() < settings_.minPlayers) {
        EnterStop();
      } else if (--countdown_ <= 0) {
        countdown_ = 0;
        StartHand();
      } else {
        publisher_.PublishRoom({Int("time", countdown_)});
      }
      break;
    // StartHand leaves this state before it returns, so there is nothing to time.
    case GameState::Start:
      break;
    case GameState::CollectBootAmount:
      if (--phaseTicks_ <= 0) DistributeCards();
      break;
    case GameState::DistributeCards:
      if (--phaseTicks_ <= 0) StartRunning();
      break;
    case GameState::Running:
      // Settling goes before the turn timer, so an accepted side show cannot be turned into a
      // refusal by time running out on the same tick.
      if (sideShowSettling_) {
        SettleSideShow();
      } else if (--turnTicks_ <= 0) {
        TimeOut();
      }
      break;
    case GameState::Result:
      if (--phaseTicks_ <= 0) AfterResult();
      break;
  }
}

// ---- flow ----------------------------------------------------------------------------------------

void Table::UpdateReadiness() {
  // Acts only in Stop and CountDown, which is why joining, leaving and sitting out can call it at
  // any time without disturbing a hand or its result.
  const int ready = ReadyCount();
  if (state_ == GameState::Stop && ready >= settings_.minPlayers) {
    EnterCountDown();
  } else if (state_ == GameState::CountDown && ready < settings_.minPlayers) {
    EnterStop();
  }
}

void Table::EnterStop() {
  state_ = GameState::Stop;
  countdown_ = 0;
  publisher_.PublishRoom({Text("gameState", std::string(GameStateName(state_))), Int("time", 0)});
  // Seats stay inHand while the result is on display; with no new hand to follow, the flag is
  // taken down here.
  for (auto& seat : seats_) {
    if (seat.occupied && seat.inHand) {
      seat.inHand = false;
      PublishUser(seat, {Flag("isActive", false)});
    }
  }
  NotifyState(state_);
}

void Table::EnterCountDown() {
  state_ = GameState::CountDown;
  countdown_ = settings_.countdownSeconds;
  // The next deal's deck is committed to before anyone can add to its shuffle.
  const std::string commitment = shuffle_.Commit(random_);
  // The commitment carries the number StartHand will give the hand: with nextHandId_ at 42 the
  // text begins "42:". The number is used up only when the hand starts, so a broken-off countdown
  // commits again under the same one.
  publisher_.PublishRoom({Text("gameState", std::string(GameStateName(state_))), Int("time", countdown_),
                          Text("deckCommit", std::to_string(nextHandId_) + ":" + commitment)});
  NotifyState(state_);
}

void Table::StartHand() {
  if (ReadyCount() < settings_.minPlayers) {
    EnterStop();
    return;
  }
  state_ = GameState::Start;
  handId_ = nextHandId_++;
  // The deal moves to the next player who is ready.
  for (int i = 1; i <= kSeats; ++i) {
    // The dealer moves to the first ready slot after the last one. The search ends at the old
    // dealer, so he deals again only if nobody else is ready.
    const int slot = ((dealerSlot_ + i) % kSeats + kSeats) % kSeats;
    if (Ready(seats_[static_cast<std::size_t>(slot)])) {
      dealerSlot_ = slot;
      break;
    }
  }
  pot_ = 0;
  lastBet_ = settings_.boot;
  lastBlind_ = true;
  showAvailable_ = false;
  turnSlot_ = sideShowFrom_ = sideShowTo_ = -1;
  sideShowSettling_ = false;
  for (auto& seat : seats_) {
    if (!seat.occupied) continue;
    // The line-up is fixed here: anyone who joins or becomes ready later waits for the next hand.
    seat.inHand = Ready(seat);
    seat.packed = false;
    seat.seen = false;
    seat.cards.clear();
    seat.turnCount = 0;
    seat.blindBets = 0;
    seat.paid = 0;
    seat.sideShowAvailable = false;
  }

  // "lastBet" goes to 0 and then to the boot, so that it changes at every hand even when the boot
  // equals the last hand's last bet: the client's stepper recomputes the stake (for a player who has
  // not seen yet) only when the last bet arrives.
  publisher_.PublishRoom({Text("gameState", std::string(GameStateName(state_))), Int("time", 0),
                          Chips("handId", handId_), Chips("amount", 0), Chips("lastBet", 0),
                          Flag("lastBlind", true), Flag("isShowAvailable", false)});
  for (auto& seat : seats_) {
    if (!seat.occupied) continue;
    // The room holds "" for cards only shown privately, so its reset would be dropped as a repeat: it
    // goes to those who were shown them on its own.
    if (!seat.cardsShownTo.empty()) {
      PublishUser(seat, {Text("cards", "")}, Audience{false, std::move(seat.cardsShownTo)});
      seat.cardsShownTo.clear();
    }
    PublishUser(seat, TablePublisher::HandStart(seat, SlotIndex(seat) == dealerSlot_));
  }
  NotifyState(state_);

  state_ = GameState::CollectBootAmount;
  // Finish moves the record away, so each hand begins with a fresh one.
  record_ = HandRecord{};
  record_.boot = settings_.boot;
  record_.dealer = dealerSlot_;
  for (auto& seat : seats_) {
    if (!seat.occupied || !seat.inHand) continue;
    record_.actions.push_back({SlotIndex(seat), "Boot", settings_.boot});
    // Ready has checked that the seat holds at least the boot, so this cannot go below zero. Three
    // players and a boot of 100 make a pot of 300.
    seat.player.chips -= settings_.boot;
    seat.paid += settings_.boot;
    pot_ += settings_.boot;
  }
  publisher_.PublishRoom({Text("gameState", std::string(GameStateName(state_))), Chips("amount", pot_),
                          Chips("lastBet", lastBet_), Flag("lastBlind", lastBlind_)});
  for (auto& seat : seats_) {
    if (seat.occupied && seat.inHand) PublishUser(seat, {Chips("chips", seat.player.chips)});
  }
  NotifyState(state_, {{"boot", settings_.boot}});
  phaseTicks_ = settings_.bootSeconds;
}

void Table::DistributeCards() {
  state_ = GameState::DistributeCards;
  if (!shuffle_.Committed()) shuffle_.Commit(random_);  // never deal a deck twice
  std::vector<int> dealt;
  // Lists the players from the one after the dealer round to the dealer himself. With dealer 0 and
  // slots 0, 2 and 3 in the hand, the order is 2, 3, 0. It stops by count, because NextInHand
  // would go round for ever.
  for (int slot = NextInHand(dealerSlot_); dealt.size() < static_cast<std::size_t>(InHandCount());
       slot = NextInHand(slot))
    dealt.push_back(slot);
  deck_.Stack(shuffle_.Mix(dealerSlot_, std::move(dealt)));
  // One card each per round, in the same order as the list above. Whoever left since the boot is
  // packed, so he is passed over and his seat holds no cards.
  for (int round = 0; round < kCardsPerHand; ++round) {
    int slot = dealerSlot_;
    for (int i = 0; i < InHandCount(); ++i) {
      slot = NextInHand(slot);
      seats_[static_cast<std::size_t>(slot)].cards.push_back(deck_.Deal());
    }
  }
  publisher_.PublishRoom({Text("gameState", std::string(GameStateName(state_)))});
  NotifyState(state_);
  phaseTicks_ = settings_.dealSeconds;
}

void Table::StartRunning() {
  state_ = GameState::Running;
  showAvailable_ = Rules().ShowAvailable();
  publisher_.PublishRoom(
      {Text("gameState", std::string(GameStateName(state_))), Flag("isShowAvailable", showAvailable_)});
  NotifyState(state_);
  // The first turn goes to the first player in the hand after the dealer.
  BeginTurn(NextInHand(dealerSlot_));
}

// The slot must be one still in the hand. The side show flag is stored in the seat as well as
// published, so that RefreshSideShowAvailable can tell later whether it has changed.
void Table::BeginTurn(int slot) {
  turnSlot_ = slot;
  turnTicks_ = settings_.turnSeconds;
  Seat& seat = seats_[static_cast<std::size_t>(slot)];
  seat.sideShowAvailable = SideShowAllowed(slot);
  PublishUser(seat, {Flag("turn", true), Flag("sideShowAvailable", seat.sideShowAvailable)});
}

// afterSlot is only a position to search from, so the player there may have packed or left.
void Table::PassTurn(int afterSlot) {
  if (InHandCount() <= 1) {
    WinByDefault();
    return;
  }
  // Packs change the number still in, on which the show depends. It is worked out before the new
  // turn begins and published only when it differs.
  const bool show = Rules().ShowAvailable();
  if (show != showAvailable_) {
    showAvailable_ = show;
    publisher_.PublishRoom({Flag("isShowAvailable", show)});
  }
  BeginTurn(NextInHand(afterSlot));
}

// For changes made outside the turn, such as another player seeing his cards or leaving: it
// corrects the flags without restarting the turn's timer.
void Table::RefreshSideShowAvailable() {
  if (state_ != GameState::Running) return;
  const bool show = Rules().ShowAvailable();
  if (show != showAvailable_) {
    showAvailable_ = show;
    publisher_.PublishRoom({Flag("isShowAvailable", show)});
  }
  // While a side show is open nobody has the turn, so only the room's show flag is brought up to
  // date.
  if (turnSlot_ < 0) return;
  Seat& seat = seats_[static_cast<std::size_t>(turnSlot_)];
  const bool available = SideShowAllowed(turnSlot_);
  if (available != seat.sideShowAvailable) {
    seat.sideShowAvailable = available;
    PublishUser(seat, {Flag("sideShowAvailable", available)});
  }
}

// Checks nothing itself, so the caller must have established that the seat can pay. The same
// amount leaves the chips and enters both paid and the pot, which keeps the table's total and the
// settlement in balance.
void Table::PayIn(Seat& seat, std::int64_t amount, const char* action, bool countsAsBet) {
  seat.player.chips -= amount;
  seat.paid += amount;
  pot_ += amount;
  ++seat.turnCount;
  record_.actions.push_back({SlotIndex(seat), action, amount});
  if (countsAsBet) {
    lastBet_ = amount;
    // Kept with the amount, because BettingRules takes both to work out what the next player has
    // to pay.
    lastBlind_ = !seat.seen;
    publisher_.PublishRoom(
        {Chips("lastBet", lastBet_), Flag("lastBlind", lastBlind_), Chips("amount", pot_)});
  } else {
    publisher_.PublishRoom({Chips("amount", pot_)});
  }
  const bool hadTurn = turnSlot_ == SlotIndex(seat);
  // Nobody has the turn from here until BeginTurn, so the caller must pass the turn, open a side
  // show or end the hand.
  if (hadTurn) turnSlot_ = -1;
  seat.sideShowAvailable = false;
  PublishUser(seat,
              {Chips("chips", seat.player.chips), Text("lastAction", action), Chips("lastBet", amount),
               Int("turnCount", seat.turnCount), Flag("turn", false), Flag("sideShowAvailable", false)});
  publisher_.Notify({Flag("place_bet", true), Text("id", std::to_string(seat.player.user)), {"bet", amount}});
}

// Marks the seat only; the caller must then move the hand on. inHand stays true, so that Finish
// still settles what the player paid.
void Table::PackSeat(Seat& seat, const char* action) {
  seat.packed = true;
  record_.actions.push_back({SlotIndex(seat), action, 0});
  if (turnSlot_ == SlotIndex(seat)) turnSlot_ = -1;
  seat.sideShowAvailable = false;
  PublishUser(seat, {Flag("isPacked", true), Text("lastAction", action), Flag("turn", false),
                     Flag("sideShowAvailable", false)});
}

// wasTurn has to come from the caller, because PackSeat has already cleared turnSlot_ when this
// runs.
void Table::AfterPack(int slot, bool wasTurn) {
  if (!HandUnderway(state_)) return;
  if (InHandCount() == 1) {
    WinByDefault();
  } else if (wasTurn) {
    PassTurn(slot);
  } else {
    RefreshSideShowAvailable();
  }
}

void Table::RevealCardsTo(Seat& seat, UserId viewer) {
  PublishUser(seat, {Text("cards", CardText::Format(seat.cards))}, Audience::To(viewer));
  // Each viewer is noted once. StartHand uses the list to blank the cards for exactly these
  // viewers, and RetellPrivate uses it to repeat them.
  if (std::find(seat.cardsShownTo.begin(), seat.cardsShownTo.end(), viewer) == seat.cardsShownTo.end())
    seat.cardsShownTo.push_back(viewer);
}

// Repeats to one player the private cards he was shown in this deal, his own or a side show
// opponent's. It goes by cardsShownTo, so it tells him nothing he had not been told before.
void Table::RetellPrivate(UserId user) {
  for (const Seat& seat : seats_) {
    if (!seat.occupied || seat.cards.empty()) continue;
    const auto& told = seat.cardsShownTo;
    if (std::find(told.begin(), told.end(), user) == told.end()) continue;
    PublishUser(seat, {Text("cards", CardText::Format(seat.cards))}, Audience::To(user));
  }
}

void Table::TimeOut() {
  // Tested first, since turnSlot_ is -1 while a question is open. The asked player is not charged
  // with a missed turn.
  if (sideShowTo_ >= 0) {
    EndSideShow("Rejected");  // silence is a refusal
    return;
  }
  if (turnSlot_ < 0) return;
  const int slot = turnSlot_;
  Seat& seat = seats_[static_cast<std::size_t>(slot)];
  ++seat.missedTurns;
  PackSeat(seat, "Timed Out");
  // With the setting at 3, the third turn missed in a row sits the player out, because acting in
  // between resets the count; 0 turns this off.
  if (settings_.missedTurnsToSitOut > 0 && seat.missedTurns >= settings_.missedTurnsToSitOut &&
      !seat.sitOut) {
    seat.sitOut = true;
    PublishUser(seat, {Flag("isSitOut", true)});
  }
  AfterPack(slot, true);
}

void Table::EndSideShow(const char* answer) {
  const int asker = sideShowFrom_;
  Seat& from = seats_[static_cast<std::size_t>(sideShowFrom_)];
  Seat& to = seats_[static_cast<std::size_t>(sideShowTo_)];
  // Reset before PassTurn, because SideShowAllowed refuses everything while sideShowFrom_ is set
  // and the next player would be offered no side show.
  sideShowFrom_ = sideShowTo_ = -1;
  sideShowSettling_ = false;
  PublishUser(to, {Flag("sideShowTurn", false), Flag("isSideShowPlayer", false), Text("lastAction", answer)});
  PublishUser(from, {Flag("isSideShowPlayer", false)});
  PassTurn(asker);
}

// Runs one tick after the acceptance, compares the two hands and packs the weaker one.
void Table::SettleSideShow() {
  const int asker = sideShowFrom_;
  Seat& from = seats_[static_cast<std::size_t>(sideShowFrom_)];
  Seat& to = seats_[static_cast<std::size_t>(sideShowTo_)];
  sideShowFrom_ = sideShowTo_ = -1;
  sideShowSettling_ = false;
  const auto fromValue = HandValue::Of(from.cards, settings_.aceTwoThreeHighest);
  const auto toValue = HandValue::Of(to.cards, settings_.aceTwoThreeHighest);
  Seat& loser = *fromValue > *toValue ? to : from;  // the asker loses a tie
  PublishUser(from, {Flag("isSideShowPlayer", false)});
  PublishUser(to, {Flag("isSideShowPlayer", false)});
  PackSeat(loser, "Packed");
  // Play goes on after the asker even when the asked player lost: if slot 3 asked slot 2, the
  // search starts from 3 either way.
  PassTurn(asker);
}

// The contenders are gathered from the first after the dealer, and Shares gives odd chips in that
// order. With dealer 3, a pot of 301 and equal hands in slots 2 and 4, slot 4 comes first and
// takes 151, slot 2 takes 150.
void Table::Showdown(int askerSlot) {
  std::vector<int> contenders;
  int slot = dealerSlot_;
  for (int n = InHandCount(); n > 0; --n) {
    slot = NextInHand(slot);
    contenders.push_back(slot);
  }
  std::vector<std::pair<int, HandValue>> values;
  for (int c : contenders) {
    values.emplace_back(
        c, *HandValue::Of(seats_[static_cast<std::size_t>(c)].cards, settings_.aceTwoThreeHighest));
  }
  Finish(Settlement::Winners(values, askerSlot), contenders);
}

void Table::WinByDefault() {
  // One player is left, so the search finds him wherever it starts. The empty second list says
  // that no hand was shown.
  Finish({NextInHand(dealerSlot_)}, {});
}

// Ends the hand for both kinds of ending: winners holds at least one slot, and shown lists the
// hands opened to the room. The order of the steps matters, since settlement, result, cards and
// chips go out one after another.
void Table::Finish(std::vector<int> winners, const std::vector<int>& shown) {
  state_ = GameState::Result;
  // The settlement goes out before anything that tells the result, so that the hand is booked before
  // any player can see who won it.
  HandSettlement settlement;
  settlement.handId = handId_;
  // Worked out while pot_ still holds the hand's chips; it is set to 0 further down.
  const std::vector<std::int64_t> won = Settlement::Shares(pot_, winners, kSeats);
  const auto proof = shuffle_.Proof(handId_, shown);
  settlement.record = std::move(record_);
  settlement.record.pot = pot_;
  settlement.record.winners = winners;
  settlement.record.proof = proof.ToJson();
  for (std::size_t s = 0; s < seats_.size(); ++s) {
    Seat& seat = seats_[s];
    if (!seat.occupied || !seat.inHand) continue;
    // Everyone dealt in gets a line, including those who packed or left. The paid amounts add up
    // to the pot, and so do the winnings.
    settlement.lines.push_back({seat.player.user, seat.paid, won[s]});
    const bool wasShown = std::find(shown.begin(), shown.end(), static_cast<int>(s)) != shown.end();
    settlement.record.seats.push_back({static_cast<int>(s), seat.player.user, seat.player.displayName,
                                       seat.paid, won[s], seat.packed,
                                       wasShown ? CardText::Format(seat.cards) : ""});
    // Cleared only after his line is written, since the line needs his id and stake. He was packed
    // on leaving, so he cannot be among the winners used below.
    if (!seat.present) seat = Seat{};  // left during the hand: the seat is free now
  }
  publisher_.Emit(std::move(settlement));
  pot_ = 0;
  showAvailable_ = false;
  // The room's state says Result before any card is shown, so that a client holding another player's
  // cards already knows the hand is over.
  publisher_.PublishRoom({Chips("amount", 0), Flag("isShowAvailable", false),
                          Text("gameState", std::string(GameStateName(state_))), Int("time", 0)});

  if (shown.empty()) {
    // Nothing was shown: only the winner learns his own cards.
    Seat& seat = seats_[static_cast<std::size_t>(winners.front())];
    // The hand is empty when the others left before the deal, and then there is nothing to reveal.
    if (!seat.cards.empty()) RevealCardsTo(seat, seat.player.user);
  }
  for (int c : shown) {
    const Seat& seat = seats_[static_cast<std::size_t>(c)];
    // Sent without a restricted audience, unlike RevealCardsTo, and so not noted in cardsShownTo.
    PublishUser(seat, {Text("cards", CardText::Format(seat.cards))});
  }
  // The turn is still set when the last opponent left while the winner was to act; after a bet or
  // a pack in turn it is already cleared.
  if (turnSlot_ >= 0) {
    Seat& seat = seats_[static_cast<std::size_t>(turnSlot_)];
    seat.sideShowAvailable = false;
    PublishUser(seat, {Flag("turn", false), Flag("sideShowAvailable", false)});
    turnSlot_ = -1;
  }
  for (int s : {sideShowFrom_, sideShowTo_}) {
    if (s >= 0)
      PublishUser(seats_[static_cast<std::size_t>(s)],
                  {Flag("sideShowTurn", false), Flag("isSideShowPlayer", false)});
  }
  sideShowFrom_ = sideShowTo_ = -1;
  sideShowSettling_ = false;
  for (int w : winners) {
    Seat& seat = seats_[static_cast<std::size_t>(w)];
    // The stake was taken from the chips when it was paid, so the whole share is added: someone
    // who paid 100 into a pot of 300 and wins it gets 300 back.
    seat.player.chips += won[static_cast<std::size_t>(w)];
    PublishUser(seat, {Chips("chips", seat.player.chips),
                       Chips("lastWinningAmount", won[static_cast<std::size_t>(w)]), Flag("winner", true)});
  }
  // After the result, what lets every player check the deal; it opens only the cards shown above.
  publisher_.PublishRoom({Text("deckProof", proof.Public().ToJson())});
  // And to each player dealt in, alone, the openings of his own cards, shown or not.
  for (const Seat& seat : seats_) {
    // StartHand empties the cards of everyone seated, so holding cards means being dealt into this
    // hand. Seats of players who left are already free and are passed over.
    if (seat.occupied && !seat.cards.empty())
      PublishUser(seat, {Text("deckOpenings", shuffle_.OpeningsOf(handId_, SlotIndex(seat)).ToJson())},
                  Audience::To(seat.player.user));
  }
  // game_over is true when the hand ended without a showdown.
  NotifyState(state_, {Flag("game_over", shown.empty())});
  phaseTicks_ = settings_.resultSeconds;
}

// With enough ready players the table goes straight to the next countdown, without passing through
// Stop.
void Table::AfterResult() {
  if (ReadyCount() >= settings_.minPlayers) {
    EnterCountDown();
  } else {
    EnterStop();
  }
}

}  // namespace server
