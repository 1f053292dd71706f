#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/table/BettingRules.h"
#include "server/table/Card.h"
#include "server/table/Deck.h"
#include "server/table/GameState.h"
#include "server/table/HandRecord.h"
#include "server/table/HandShuffle.h"
#include "server/table/PlayerInfo.h"
#include "server/table/RandomSource.h"
#include "server/table/SeatHolding.h"
#include "server/table/SeatView.h"
#include "server/table/TableEvent.h"
#include "server/table/TablePublisher.h"
#include "server/table/TableSchema.h"
#include "server/table/TableSeat.h"
#include "server/table/TableSettings.h"

namespace server {

// What a client's "control.place_bet" carries.
struct BetRequest {
  std::int64_t bet = 0;
  bool isBlind = false;
  bool show = false;
  bool tableShow = false;
};

struct CommandResult {
  bool ok = true;
  std::string message;  // why it was refused

  static CommandResult Ok() { return {}; }
  static CommandResult Refused(std::string why) { return {false, std::move(why)}; }
};

// One Teen Patti table of five seats: the rules, the chips and the game states, with no network.
// Commands and one-second ticks go in; an ordered list of events comes out (TakeEvents), which the
// network layer turns into room variables, user variables and responses one to one. A refused command
// changes nothing and adds one "error" response for its sender (a refused Join only returns the reason:
// the player is not in the room yet). Not thread-safe: a table is driven from one strand.
class Table {
 public:
  using VariableMap = TablePublisher::VariableMap;

  static constexpr int kSeats = kSeatsPerTable;
  static constexpr int kCardsPerHand = 3;

  // `random` shuffles the deck; it must outlive the table.
  Table(const TableSettings& settings, RandomSource& random);

  CommandResult Join(const PlayerInfo& player);
  // Leaving during a hand packs the player; his chips leave with him (SeatReleased).
  void Leave(UserId user);

  CommandResult PlaceBet(UserId user, const BetRequest& request);
  CommandResult Pack(UserId user);
  CommandResult SeeCards(UserId user);
  CommandResult SideShow(UserId user, std::int64_t bet, bool isBlind);
  CommandResult SideShowResponse(UserId user, bool accept);
  CommandResult SitOut(UserId user, bool sitOut);
  CommandResult SetDealerImage(UserId user, std::int32_t image);
  // The player is back on a new connection: what he alone was told this hand (his cards once seen, a
  // side show's other hand) is told him again; the room's state reaches him with his RoomJoined.
  void RetellPrivate(UserId user);
  // A seated player's random contribution to the next deal's shuffle (hex), taken until the deal.
  CommandResult Contribute(UserId user, std::string_view hex);

  // One second passes.
  void Tick();

  std::vector<TableEvent> TakeEvents();
  // The same, reusing the caller's buffer (cleared first), so a busy table does not reallocate.
  void TakeEvents(std::vector<TableEvent>& into);
  const std::vector<TableEvent>& PendingEvents() const { return publisher_.PendingEvents(); }

  // State as the room holds it (changes for everyone only), for a newcomer's first view and for tests.
  VariableMap RoomVariables() const;
  std::optional<VariableMap> UserVariables(UserId user) const;

  GameState State() const { return state_; }
  const TableSettings& Settings() const { return settings_; }
  // The player who must act now: the one on turn, or the one a side show was asked of.
  std::optional<UserId> ToAct() const;
  std::optional<SeatView> ViewFor(UserId user) const;
  std::optional<int> SlotOf(UserId user) const;
  std::optional<std::int64_t> ChipsOf(UserId user) const;
  std::vector<UserId> Players() const;
  std::int64_t Pot() const { return pot_; }
  // Chips of every seated player plus the pot: constant except for joins and leaves.
  std::int64_t ChipsOnTable() const;
  // Every taken seat, those of players who left during the hand under way included.
  std::vector<SeatHolding> Holdings() const;
  std::int64_t HandId() const { return handId_; }

 private:
  using Seat = TableSeat;

  Seat* Find(UserId user);
  const Seat* Find(UserId user) const;
  int SlotIndex(const Seat& seat) const;
  bool Ready(const Seat& seat) const;
  int ReadyCount() const;
  int InHandCount() const;  // not packed
  int NextInHand(int afterSlot) const;
  int PreviousInHand(int beforeSlot) const;
  // The betting rules as they stand at this moment of the hand.
  BettingRules Rules() const;
  bool PreviousSeen(int slot) const;  // the previous player in the hand has seen his cards
  bool SideShowAllowed(int slot) const;

  CommandResult Refuse(UserId user, std::string message);
  CommandResult CheckTurn(UserId user, Seat*& seat);

  // A change of a seat's variables; none once its player has left the room.
  void PublishUser(const Seat& seat, std::vector<TableVariable> variables,
                   Audience audience = Audience::All());
  void NotifyState(GameState state, std::vector<TableVariable> extra = {},
                   Audience audience = Audience::All());

  void UpdateReadiness();
  void EnterStop();
  void EnterCountDown();
  void StartHand();
  void DistributeCards();
  void StartRunning();
  void BeginTurn(int slot);
  void PassTurn(int afterSlot);
  void RefreshSideShowAvailable();
  void PayIn(Seat& seat, std::int64_t amount, const char* action, bool countsAsBet);
  void PackSeat(Seat& seat, const char* action);
  void AfterPack(int slot, bool wasTurn);
  void RevealCardsTo(Seat& seat, UserId viewer);
  void TimeOut();
  void EndSideShow(const char* answer);
  void SettleSideShow();
  void Showdown(int askerSlot);
  void WinByDefault();
  // Settles the hand, then publishes its result: the hands of `shown` to everyone (none: the winner
  // alone learns his own), the winners and their chips.
  void Finish(std::vector<int> winners, const std::vector<int>& shown);
  void AfterResult();

  TableSettings settings_;
  RandomSource& random_;
  Deck deck_;
  HandShuffle shuffle_;
  HandRecord record_;  // the hand under way, for the history
  std::array<Seat, kSeats> seats_{};
  GameState state_ = GameState::Stop;
  int phaseTicks_ = 0;  // ticks left in the current timed state
  int countdown_ = 0;
  std::int64_t handId_ = 0;
  std::int64_t nextHandId_ = 1;
  int dealerSlot_ = -1;
  int turnSlot_ = -1;
  int turnTicks_ = 0;
  int sideShowFrom_ = -1;
  int sideShowTo_ = -1;
  bool sideShowSettling_ = false;  // accepted; the loser packs on the next tick
  std::int64_t pot_ = 0;
  std::int64_t lastBet_ = 0;
  bool lastBlind_ = true;
  bool showAvailable_ = false;
  TablePublisher publisher_;
};

}  // namespace server
