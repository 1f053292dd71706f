#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "protocol/Commands.h"
#include "server/game/GameConfig.h"
#include "server/lobby/StoreWorker.h"
#include "server/net/RequestHandler.h"
#include "server/net/fwd.h"
#include "server/store/StoreRecords.h"

namespace server::lobby {
struct LobbyModule;
struct BootTable;
}  // namespace server::lobby

namespace server::game {

class TableRoom;

// The zone's tables: answers the two table-join requests by finding (or opening) a table and seating the
// player there, and forgets tables that close. "req::join::teenpatti" ("boot_amount") picks the public
// table of that boot with the most people and a seat for one more; "req::join::teenpatti::referral"
// ("referral_code") joins the table of that code, or opens a private one with it when the request also
// names a boot amount; with "create" true it opens a private table under a fresh code instead. A private
// table seats bots only when its opening request said "bots" true. Handlers run on the zone's strand;
// tables run on their rooms' strands, and their store calls on one store worker that the directory owns.
//
// The public tables with a free seat are kept by boot, fullest first, and updated whenever a table's
// seats change, so a boot join finds its table without looking at every table.
class TableDirectory : public std::enable_shared_from_this<TableDirectory> {
 public:
  static constexpr const char* kJoinByBoot = protocol::request::kJoinTeenPatti.data();
  static constexpr const char* kJoinByReferral = protocol::request::kJoinTeenPattiByReferral.data();

  TableDirectory(net::Zone& zone, lobby::LobbyModule& lobby, GameConfig config);
  ~TableDirectory();

  // Registers the join requests on the zone; before the server starts.
  void Install();
  // Stops every table's clock, waits for the store calls they handed over, then compares every table's seats
  // with the store's stakes (a stake of this run that no open table accounts for is stuck and counts too):
  // each difference is logged as an error and kept in the store for check-ledger. Returns the differences.
  // Call after the server has stopped, before it is destroyed.
  std::vector<store::StakeDisagreement> Shutdown();

  std::vector<std::shared_ptr<TableRoom>> Tables() const;
  std::shared_ptr<TableRoom> FindByCode(const std::string& code) const;

  // A referral code as typed, upper-cased; empty when it is not 4 to 16 letters and digits.
  static std::string NormaliseCode(const std::string& typed);

 private:
  void JoinByBoot(const net::ExtensionRequest& request);
  void JoinByReferral(const net::ExtensionRequest& request);
  const lobby::BootTable* FindBoot(const protocol::ParamObject& params, bool& present) const;
  std::string LedgerKeyPrefix() const;
  std::shared_ptr<TableRoom> OpenTable(const lobby::BootTable& boot, std::string code, bool isPrivate,
                                       bool botsWelcome = true);
  std::string NewCode();
  // Admits the user at the table; a public table that filled meanwhile is retried at a new one.
  void Seat(const std::shared_ptr<net::User>& user, const std::shared_ptr<TableRoom>& table, bool byBoot,
            int retries);
  // One join at a time per user: false (answered) when he is at a table or on his way to one.
  bool BeginJoin(const net::ExtensionRequest& request);
  void EndJoin(std::int32_t user);
  void Refuse(net::User& sender, std::int32_t code, const std::vector<std::string>& args,
              const std::string& message) const;
  bool AtAnotherTable(const net::ExtensionRequest& request) const;
  // The fullest public table of the boot with a seat for one more; null when there is none.
  std::shared_ptr<TableRoom> FindSeat(std::int64_t boot) const;
  // Moves the table to where its seats now list it (or off the list: private, closed, full).
  void ListSeats(const TableRoom& table);

  net::Zone& zone_;
  lobby::LobbyModule& lobby_;
  const GameConfig config_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<TableRoom>> tables_;  // by code
  // Public tables with a free seat: by boot, then (seats taken, fullest first; table number).
  struct Listing {
    std::int64_t boot = 0;
    int taken = 0;
  };
  std::map<std::int64_t, std::map<std::pair<int, std::uint64_t>, std::weak_ptr<TableRoom>>> withSeats_;
  std::map<std::uint64_t, Listing> listed_;  // by table number: where withSeats_ has it
  std::set<std::int32_t> joining_;           // users whose join is on its way
  std::uint64_t nextNumber_ = 1;
  std::uint64_t codeState_;
  // Tells this run's tables from those of earlier runs in the store.
  const std::int64_t runId_;
  const std::shared_ptr<lobby::StoreWorker> storeWorker_;
};

// What the server's main calls before Server::Start; keep the result until after Server::Stop.
std::shared_ptr<TableDirectory> InstallTables(net::Zone& zone, lobby::LobbyModule& lobby,
                                              const GameConfig& config);

}  // namespace server::game
