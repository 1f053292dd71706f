#pragma once

#include <asio/steady_timer.hpp>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/game/GameConfig.h"
#include "server/lobby/LobbyConfig.h"
#include "server/lobby/StoreWorker.h"
#include "server/lobby/TableLedger.h"
#include "server/net/RequestHandler.h"
#include "server/net/fwd.h"
#include "server/store/StoreRecords.h"
#include "server/table/RandomSource.h"
#include "server/table/Table.h"
#include "server/table/TickSchedule.h"

namespace server::lobby {
struct LobbyModule;
}

namespace server::game {

// One table on the network: a room of five seats whose engine runs on the room's strand. It seats people
// (their stake through the ledger), tops the table up with bots, ticks the engine, routes the table
// commands to it and sends every record the engine hands out to the record's audience. Everything but
// the seat counters runs on the room's strand; the ledger's store calls run on the store worker, in the
// engine's order, and what the engine hands out after a finished hand is sent only once that hand is
// booked (its clock waits meanwhile; commands are still taken).
class TableRoom : public std::enable_shared_from_this<TableRoom> {
 public:
  // Why a join failed: a RoomJoinError code and its arguments.
  struct Refusal {
    std::int32_t code = 0;
    std::vector<std::string> args;
    std::string message;  // for the log and the "error" response
  };
  using ClosedHandler = std::function<void(const TableRoom&)>;
  // Told (from any thread) whenever PeopleSeated or SeatsForPeople may have changed, and at closing.
  using SeatsHandler = std::function<void(const TableRoom&)>;

  // `number` seeds the table's deals in tests; `ledgerKey` names the table in the store and must never
  // repeat, across runs too (the store books each hand of a table once).
  TableRoom(net::Zone& zone, lobby::LobbyModule& lobby, const GameConfig& config, lobby::BootTable boot,
            std::string code, bool isPrivate, std::uint64_t number, std::string ledgerKey,
            std::shared_ptr<lobby::StoreWorker> storeWorker, ClosedHandler closed, SeatsHandler seats = {});
  ~TableRoom();

  // Whether bots may sit here; public tables always take them, a private one when its creator asked.
  // Before Open.
  void WelcomeBots(bool welcome) { botsWelcome_ = welcome; }
  bool BotsWelcome() const { return botsWelcome_; }
  // Creates the room and starts the clock; false when the room could not be made.
  bool Open();
  // Stops the clock once the server has stopped (no strand runs any more); seated stakes return at the
  // next start.
  void Shutdown();

  const std::string& Code() const { return code_; }
  const std::string& RoomName() const { return roomName_; }
  std::int64_t Boot() const { return boot_.boot; }
  bool IsPrivate() const { return private_; }
  std::uint64_t Number() const { return number_; }
  bool IsClosed() const { return closed_.load(); }
  const std::shared_ptr<net::Room>& GetRoom() const { return room_; }
  // The table's view of every seat against the store's stakes at this table; where they differ. Once no
  // strand runs any more and the store worker is drained.
  std::vector<store::StakeDisagreement> AuditStakes() const;
  const std::string& LedgerKey() const { return ledger_->TableKey(); }
  // Seats a join could take now, counting joins on their way; approximate (read off the strand).
  int PeopleSeated() const { return people_.load(); }
  int SeatsForPeople() const;
  void Reserve();

  // Seats the user (posted to the room's strand). `finished` runs there with null once he is seated, else
  // with the reason.
  void Admit(const std::shared_ptr<net::User>& user, std::function<void(const Refusal*)> finished);

 private:
  struct Occupant {
    std::shared_ptr<net::User> user;
    bool bot = false;
  };

  // What the store said when he sat down (on the store worker).
  struct SatDown {
    std::optional<std::int64_t> chips;  // none: refused, for `reason`
    std::string reason;
    std::string displayName;
    std::string imageUrl;
  };
  void BeginAdmit(const std::shared_ptr<net::User>& user, std::function<void(const Refusal*)> finished);
  std::optional<Refusal> CheckSeatFor(const std::shared_ptr<net::User>& user);
  std::optional<Refusal> FinishAdmit(const std::shared_ptr<net::User>& user, const SatDown& sat);
  void Unseat(UserId id);
  void OnUserLeft(const std::shared_ptr<net::User>& user);
  void OnUserJoined(const std::shared_ptr<net::User>& user);
  void OnUserReturned(const std::shared_ptr<net::User>& user);
  void Handle(const net::ExtensionRequest& request);
  void OnClientVariables(const std::shared_ptr<net::User>& user, const protocol::ParamObject& vars);
  bool CheckSender(const net::ExtensionRequest& request);
  void SendError(net::User& user, const std::string& message);

  // Sends the engine's records to their audiences, in order; the ledger's go to the store worker.
  void Flush();
  // One record: booked, sent, or held behind a hand whose booking has not come back.
  void Route(TableEvent event);
  void BookHand(const HandSettlement& hand);
  void AuditAfterHand();
  // The oldest held hand is booked: what followed it goes out, up to the next hand still being booked.
  void OnHandBooked();
  void SeatsChanged();
  // Sends a Join's records around the user's entry into the room: his own variables before it, so that
  // his RoomJoined (and the others' UserEntered) carries them, the rest after. 0 or the join's error.
  std::int32_t EnterRoom(const std::shared_ptr<net::User>& user);
  void Apply(const TableEvent& event);
  std::vector<std::shared_ptr<net::User>> Recipients(const Audience& audience) const;
  std::shared_ptr<net::User> Present(UserId id) const;

  void Rebalance();
  void SeatBot();
  void StandUpBot(UserId bot);
  bool IsBot(UserId id) const;
  void ScheduleBot();
  void ScheduleTick();
  void OnTick();
  void CloseIfDeserted();
  void FinishClosing();
  void ClearTableVariables(const std::shared_ptr<net::User>& user);

  net::Zone& zone_;
  lobby::LobbyModule& lobby_;
  const GameConfig config_;
  const lobby::BootTable boot_;
  const std::string code_;
  const std::string roomName_;
  const bool private_;
  bool botsWelcome_ = true;
  const std::uint64_t number_;
  ClosedHandler closedHandler_;
  SeatsHandler seatsHandler_;

  std::unique_ptr<RandomSource> random_;
  Table table_;
  TickSchedule ticks_;
  // Shared with the store worker's jobs, which use it one at a time and in order.
  std::shared_ptr<lobby::TableLedger> ledger_;
  std::shared_ptr<lobby::StoreWorker> storeWorker_;
  std::shared_ptr<net::Room> room_;
  std::unique_ptr<asio::steady_timer> tickTimer_;
  std::unique_ptr<asio::steady_timer> botTimer_;
  bool botPending_ = false;

  std::map<UserId, Occupant> seated_;
  // Everyone who sat here, kept for the contest of a hand that settles after he left.
  std::map<UserId, std::shared_ptr<net::User>> known_;
  std::uint32_t nextBot_ = 0;
  std::vector<TableEvent> events_;
  // Records waiting for a hand's booking: each held HandSettlement and what came after it.
  std::deque<TableEvent> held_;
  std::atomic<int> people_{0};
  std::atomic<int> seats_{0};
  std::atomic<int> reserved_{0};
  std::atomic<bool> closed_{false};
  std::atomic<bool> shutdown_{false};
};

}  // namespace server::game
