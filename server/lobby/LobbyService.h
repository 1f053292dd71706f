#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "protocol/Commands.h"
#include "protocol/ParamObject.h"
#include "server/lobby/CommandRateLimit.h"
#include "server/lobby/LobbyConfig.h"
#include "server/lobby/StoreWorker.h"
#include "server/net/RequestHandler.h"
#include "server/net/fwd.h"
#include "server/store/StoreRecords.h"
#include "server/store/fwd.h"

namespace asio {
class thread_pool;
}

namespace server::lobby {

// What the lobby needs from the identity service, given by the server's main.
struct LobbyHooks {
  // The identity user id an ID token proves, or none. When set, every lobby command's "token" must
  // prove the sender (the pause notice carries none); when unset, the zone login is trusted alone
  // (development with --dev-logins).
  std::function<std::optional<std::string>(std::string_view token)> verifyToken;
  // Removes an identity account (the merge's second half). Unset: only the game account is merged.
  std::function<bool(const std::string& identityUserId)> deleteIdentity;
};

// The lobby room's commands: chips, last game, contests and rankings, daily bonus, profile and name,
// preferences, videos, transfers between players, account merge, boot tables, tips and pause notices.
// Every answer goes to the sender alone, with the names, keys and types the client reads; refusals
// come back inside the feature's own answer ("success" false with a "message") where it has one, and
// are logged otherwise. Handlers run on the lobby room's strand; the store is thread-safe, so tables
// may share it. The slow part of a transfer, the PIN's Argon2id check, runs on a small pool of its own
// and the transfer continues on the strand when it is done, so that one user's transfers never hold up
// the others' commands; each user's commands are also rate-limited (see CommandRateLimit).
class LobbyService : public std::enable_shared_from_this<LobbyService> {
 public:
  // Threads that check transfer PINs, at most one check per account at a time.
  static constexpr int kHashingThreads = 2;
  // The refusal of a command beyond the rate limit, for commands without an answer of their own.
  static constexpr const char* kTooManyRequests = protocol::response::kTooManyRequests.data();

  LobbyService(net::Zone& zone, store::Store& store, LobbyConfig config, LobbyHooks hooks = {});
  ~LobbyService();

  // Registers every command on the lobby room.
  void Install(net::Room& lobby);
  // The commands a table room receives that the lobby answers ("control.send_tips", "control.user_pause",
  // "control.hand_history"). With a store worker they run there, so that their store calls never hold the
  // table's strand; `tableKey` names the table in the store, for its hand history.
  void InstallTableCommands(net::Room& table, const std::shared_ptr<StoreWorker>& storeWorker = nullptr,
                            const std::string& tableKey = {});

  // `tableKey`: the store's name of the table the request was sent at; empty in the lobby.
  void Handle(const net::ExtensionRequest& request, const std::string& tableKey = {});

  // Hands a history answer lists at most.
  static constexpr int kHistoryHands = 50;

  // The contest a user's table results count for: the "contest_id" the lobby's client set, when it
  // names a running contest; otherwise 0.
  std::int64_t ContestFor(const net::User& user) const;
  // Pays the prizes of contests that have ended (once each). Safe to call often, from any thread.
  void AwardFinishedContests();

  // Drops the PIN checks still queued and waits for the one running; call before the store closes.
  // Transfers asked for later get no answer.
  void StopHashing();

  const LobbyConfig& Config() const { return config_; }
  static const std::vector<std::string>& Commands();

 private:
  using Params = protocol::ParamObject;
  using Reply = std::shared_ptr<protocol::ParamObject>;

  std::int64_t Now() const;
  void Chips(const net::ExtensionRequest& r, const store::Account& a);
  void ChipsDiff(const net::ExtensionRequest& r, const store::Account& a);
  void Contests(const net::ExtensionRequest& r);
  void ContestsInfo(const net::ExtensionRequest& r, const store::Account& a);
  void CheckMyContest(const net::ExtensionRequest& r, const store::Account& a);
  void DailyBonus(const net::ExtensionRequest& r, const store::Account& a);
  void Profile(const net::ExtensionRequest& r, const store::Account& a);
  void ChangeName(const net::ExtensionRequest& r, const store::Account& a);
  void Preference(const net::ExtensionRequest& r);
  void VideoRequest(const net::ExtensionRequest& r);
  void VideoFetch(const net::ExtensionRequest& r, const store::Account& a, bool forceSeen);
  void PointsTransfer(const net::ExtensionRequest& r, const store::Account& a);
  void FinishTransfer(const net::ExtensionRequest& r, const store::Account& a, store::AccountId receiver,
                      std::int64_t points, const store::PinResult& check);
  // Answers a refused command: in the feature's own answer where it has one (so its buttons come back),
  // else in a "too_many_requests" answer when `always` is set.
  void Refuse(const net::ExtensionRequest& r, std::string_view cmd, const std::string& message, bool always);
  void PendingList(const net::ExtensionRequest& r, const store::Account& a);
  void TransferAnswer(const net::ExtensionRequest& r, const store::Account& a);
  void LinkAccount(const net::ExtensionRequest& r, const store::Account& a);
  void DeleteUser(const net::ExtensionRequest& r, const store::Account& a);
  void BootAmounts(const net::ExtensionRequest& r);
  void SendTips(const net::ExtensionRequest& r, const store::Account& a);
  void UserPause(const net::ExtensionRequest& r);
  void HandHistory(const net::ExtensionRequest& r, const store::Account& a, const std::string& tableKey);

  // The sender's standard offset from "offset-seconds", clamped to real zones; remembered per user for
  // commands that carry none.
  std::int64_t OffsetOf(const net::ExtensionRequest& r);
  std::int64_t LocalDay(std::int64_t offset) const;
  // Sends the account's balance as "chips" to the user of that name, if logged in.
  void PushChips(const std::string& accountName);

  net::Zone& zone_;
  store::Store& store_;
  const LobbyConfig config_;
  const LobbyHooks hooks_;
  mutable std::mutex offsetsMutex_;
  std::unordered_map<std::string, std::int64_t> offsets_;
  CommandRateLimit rateLimit_;
  std::mutex pinChecksMutex_;
  std::unordered_set<store::AccountId> pinChecks_;  // accounts whose PIN is being checked
  std::unique_ptr<asio::thread_pool> hashing_;
};

// Creates the lobby's service and registers its commands on the lobby room. The returned service is
// kept alive by the room's handlers; keep it to reach ContestFor and AwardFinishedContests.
std::shared_ptr<LobbyService> InstallLobby(net::Zone& zone, net::Room& lobby, store::Store& store,
                                           const LobbyConfig& config, LobbyHooks hooks = {});

}  // namespace server::lobby
