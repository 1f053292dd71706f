/*
 * Answers the commands that players send in the lobby room, and some of them at tables too.
 * Install and InstallTableCommands register handlers that lead to Handle, which applies the rate
 * limit, checks the token, looks up the account and then calls one method per command. Those
 * methods work on the store and the configuration and reply with a ParamObject, often with JSON
 * text under "value". A transfer takes a detour: its PIN is hashed on a separate thread pool and
 * FinishTransfer completes it on the room's strand. The remembered offsets and the running PIN
 * checks are shared between threads, each behind its own mutex.
 */
#include "server/lobby/LobbyService.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "protocol/Commands.h"
#include "protocol/ParamArray.h"
#include "protocol/WholeNumber.h"
#include "server/lobby/DisplayNameRule.h"
#include "server/lobby/HandHistoryText.h"
#include "server/net/Room.h"
#include "server/net/User.h"
#include "server/net/Zone.h"
#include "server/store/Store.h"

namespace server::lobby {

namespace {

using json = nlohmann::json;

// Real time zones lie between UTC-12 and UTC+14.
constexpr std::int64_t kMinOffset = -12 * 3600;
constexpr std::int64_t kMaxOffset = 14 * 3600;
constexpr std::size_t kMaxEcho = 64;  // outside text repeated in a message is cut to this

std::shared_ptr<protocol::ParamObject> Obj() {
  return protocol::ParamObject::Create();
}

// Writes compact JSON. The replace handler turns invalid UTF-8 into the replacement character;
// with the default handler, dump would throw on such text, which could reach it through a name or
// an echoed key.
std::string Dump(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The JSON travels as text inside a single string member, so the client has to parse "value" a
// second time.
std::shared_ptr<protocol::ParamObject> ValueReply(const json& j) {
  auto reply = Obj();
  reply->PutUtfString("value", Dump(j));
  return reply;
}

std::shared_ptr<protocol::ParamObject> Result(bool success, const std::string& message) {
  auto reply = Obj();
  reply->PutBool("success", success);
  reply->PutUtfString("message", message);
  return reply;
}

// A missing key and a value that is not a whole number both give none, so callers need one check
// for the two cases.
std::optional<std::int64_t> WholeNumber(const protocol::ParamObject& params, std::string_view key) {
  const auto* value = params.Find(key);
  return value ? protocol::WholeNumber(*value) : std::nullopt;
}

std::string Echo(std::string_view text) {
  std::string out(text.substr(0, kMaxEcho));
  // Never cut inside a UTF-8 sequence.
  while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80)
    out.pop_back();
  if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
  return out;
}

// The switch has no default, so a compiler can warn when a new status is added without a name
// here.
const char* StatusName(ContestConfig::Status status) {
  switch (status) {
    case ContestConfig::Status::kUpcoming:
      return "UPCOMING";
    case ContestConfig::Status::kRunning:
      return "RUNNING";
    case ContestConfig::Status::kFinished:
      return "FINISHED";
  }
  // Reached only by a value outside the enumeration.
  return "FINISHED";
}

// The lobby room's commands by wire name: the lobby's and those it also takes at the tables.
const std::vector<std::string> kCommands = [] {
  std::vector<std::string> all;
  for (const std::string_view cmd : protocol::RequestsAt<protocol::Place::kLobby>())
    all.emplace_back(cmd);
  for (const std::string_view cmd : protocol::RequestsAt<protocol::Place::kLobbyAndTable>())
    all.emplace_back(cmd);
  return all;
}();

// Commands whose answer carries "success" and a "message", by the answer's name.
const char* FeatureAnswer(std::string_view cmd) {
  // The left name is the request and the right one the answer. They differ for transfers and tips,
  // while coin_transfer_response and delete_user are answered under their own names.
  static const std::pair<std::string_view, const char*> kAnswers[] = {
      {"points_transfer_request", "points_transfer_response"},
      {"coin_transfer_response", "coin_transfer_response"},
      {"send_tips", "send_tips_response"},
      {"delete_user", "delete_user"}};
  for (const auto& [name, answer] : kAnswers) {
    if (cmd == name) return answer;
  }
  // Null tells Refuse that this command has no answer in which a refusal could be shown.
  return nullptr;
}

}  // namespace

// rateLimit_ is built from the member config_, since the parameter config has already been moved
// from. Members are initialised in the order of their declaration, so config_ must stay declared
// before rateLimit_.
LobbyService::LobbyService(net::Zone& zone, store::Store& store, LobbyConfig config, LobbyHooks hooks)
    : zone_(zone),
      store_(store),
      config_(std::move(config)),
      hooks_(std::move(hooks)),
      rateLimit_(config_.commandBurst, config_.commandsPerSecond),
      hashing_(std::make_unique<asio::thread_pool>(kHashingThreads)) {}

LobbyService::~LobbyService() {
  StopHashing();
}

// stop() keeps checks that are still queued from starting, and join() waits for those already
// running. It may run twice, once from the owner and once from the destructor; the second call
// finds nothing left to wait for.
void LobbyService::StopHashing() {
  hashing_->stop();
  hashing_->join();
}

const std::vector<std::string>& LobbyService::Commands() {
  return kCommands;
}

// Each handler holds a shared pointer to the service, so the room keeps it alive for as long as
// the handlers are registered. shared_from_this needs the service to be owned by a shared_ptr
// already, which is why this is not done in the constructor.
void LobbyService::Install(net::Room& lobby) {
  auto self = shared_from_this();
  for (const auto& cmd : kCommands)
    lobby.AddRequestHandler(cmd, [self](const net::ExtensionRequest& r) { self->Handle(r); });
  // A player who has been to the lobby can be named as a transfer's receiver before he sends anything.
  lobby.SetUserJoinedHandler([self](net::Room&, const std::shared_ptr<net::User>& user) {
    if (user && !self->store_.EnsureAccount(user->Name()))
      spdlog::warn("lobby: user {} has no account (deleted or unreadable)", user->Id());
  });
}

// Registers the commands that are valid in both places on a table's room. They run on the table's
// store worker rather than on the thread that received them, and they carry tableKey so that
// hand_history knows which table is meant.
void LobbyService::InstallTableCommands(net::Room& table, const std::shared_ptr<StoreWorker>& storeWorker,
                                        const std::string& tableKey) {
  auto self = shared_from_this();
  for (const std::string_view cmd : protocol::RequestsAt<protocol::Place::kLobbyAndTable>()) {
    // Weak: the room must not keep the worker, whose last owner may be a job on the worker itself.
    table.AddRequestHandler(
        std::string(cmd),
        [self, tableKey, weak = std::weak_ptr<StoreWorker>(storeWorker)](const net::ExtensionRequest& r) {
          // The locked pointer keeps the worker alive while the job is being posted.
          const auto worker = weak.lock();
          // With the worker gone the command is still answered, directly on the calling thread.
          if (!worker) return self->Handle(r, tableKey);
          // The job runs after this handler has returned, so it takes its own copies of the
          // request and the key.
          worker->Post([self, r, tableKey] { self->Handle(r, tableKey); });
        });
  }
}

// Contest states and local days are judged by the store's clock, so that they agree with the times
// the store itself works with.
std::int64_t LobbyService::Now() const {
  return store_.Now();
}

// The order of the checks matters: the rate limit comes before the token check, so a flood of
// commands does not cost a verification each, and the account lookup comes last because some
// commands do without it. tableKey is empty for commands from the lobby room.
void LobbyService::Handle(const net::ExtensionRequest& r, const std::string& tableKey) {
  if (!r.user || !r.params) return;
  // Drops a prefix up to the last dot: "a.b.chips" becomes "chips". Without a dot rfind gives
  // npos, and npos + 1 wraps to 0, so the whole name is kept. The view points into r.cmd and is
  // valid only as long as r is.
  const std::string_view cmd = std::string_view(r.cmd).substr(r.cmd.rfind('.') + 1);
  if (const auto limit = rateLimit_.Take(r.user->Name()); !limit.allowed) {
    // Logged at the first refusal only, so that a flood of commands does not become a flood of log
    // lines.
    if (limit.firstRefusal)
      spdlog::warn("lobby: user {} sends commands faster than {} a second; refusing them for now",
                   r.user->Id(), config_.commandsPerSecond);
    // A pause notice gets no answer when it is accepted, so it gets none when it is refused
    // either.
    if (cmd != "user_pause") Refuse(r, cmd, "Too many requests: wait a moment and try again.", true);
    return;
  }
  if (cmd == "user_pause") return UserPause(r);  // sent without a token by design
  if (hooks_.verifyToken) {
    const std::string* token = r.params->FindUtfString("token");
    const auto owner = token ? hooks_.verifyToken(*token) : std::nullopt;
    // A valid token is not enough: it must belong to the user who sent the command, or one player
    // could act with another's token.
    if (!owner || *owner != r.user->Name()) {
      spdlog::warn("lobby: {} from user {} refused: {}", r.cmd, r.user->Id(),
                   token ? "the token does not prove the sender" : "no token");
      // Features whose answer carries "success" hear why, so that their buttons come back.
      Refuse(r, cmd, "Your sign-in has expired; sign in again.", false);
      return;
    }
  }
  // These four need no account, so they are handled before the lookup and also work for a user
  // whose account is deleted or unreadable.
  if (cmd == "contests") return Contests(r);
  if (cmd == "fetch_preference") return Preference(r);
  if (cmd == "video_request") return VideoRequest(r);
  if (cmd == "fetch_boot_amounts") return BootAmounts(r);
  // The handlers below receive the account as it stands at this moment. One that changes the
  // balance must not report a.balance afterwards; PushChips reads the account afresh for that.
  const auto account = store_.EnsureAccount(r.user->Name());
  if (!account) {
    spdlog::warn("lobby: {} from user {}: no account (deleted or unreadable)", r.cmd, r.user->Id());
    return;
  }
  if (cmd == "chips") return Chips(r, *account);
  if (cmd == "chips_diff") return ChipsDiff(r, *account);
  if (cmd == "contests_info") return ContestsInfo(r, *account);
  if (cmd == "check_my_contest") return CheckMyContest(r, *account);
  if (cmd == "fetch_daily_bonus") return DailyBonus(r, *account);
  if (cmd == "fetch_profile") return Profile(r, *account);
  if (cmd == "change_name") return ChangeName(r, *account);
  if (cmd == "video_fetch") return VideoFetch(r, *account, false);
  // Both video commands share one handler and one answer; video_seen merely counts as seen without
  // needing the flag in its parameters.
  if (cmd == "video_seen") return VideoFetch(r, *account, true);
  if (cmd == "points_transfer_request") return PointsTransfer(r, *account);
  if (cmd == "coin_transfer_req") return PendingList(r, *account);
  if (cmd == "coin_transfer_response") return TransferAnswer(r, *account);
  if (cmd == "link_account") return LinkAccount(r, *account);
  if (cmd == "delete_user") return DeleteUser(r, *account);
  if (cmd == "send_tips") return SendTips(r, *account);
  if (cmd == "hand_history") return HandHistory(r, *account, tableKey);
  spdlog::warn("lobby: no handler for {}", r.cmd);
}

// Tells the client that a command was not run. Commands with a success answer get that answer with
// success false; the others get the general refusal only when always is set. A failed token check
// therefore leaves a command such as "chips" without a reply, while the rate limit answers it.
void LobbyService::Refuse(const net::ExtensionRequest& r, std::string_view cmd, const std::string& message,
                          bool always) {
  if (const char* answer = FeatureAnswer(cmd)) {
    r.user->SendResponse(answer, Result(false, message));
  } else if (always) {
    auto reply = Result(false, message);
    // The general refusal is shared by many commands, so it names the one it refers to. That name
    // came from the client and is shortened before it goes back.
    reply->PutUtfString("command", Echo(r.cmd));
    r.user->SendResponse(kTooManyRequests, reply);
  }
}

// Gives the player's distance from UTC in seconds. A value sent with the request is remembered
// under the user's name, so that later requests without one still fall on the same local day.
std::int64_t LobbyService::OffsetOf(const net::ExtensionRequest& r) {
  const auto* value = r.params->Find("offset-seconds");
  // Held to the end of the method, because the map is both read and written below and commands may
  // arrive on different threads.
  std::lock_guard lock(offsetsMutex_);
  if (value) {
    if (const auto seconds = protocol::WholeNumber(*value)) {
      // Limits the value to -43200 to 50400 seconds: 19800 stays as it is and 90000 becomes 50400.
      // Without the limit a client could shift its local day as far as it liked.
      const auto offset = std::clamp(*seconds, kMinOffset, kMaxOffset);
      offsets_[r.user->Name()] = offset;
      return offset;
    }
    spdlog::warn("lobby: user {} sent an \"offset-seconds\" that is not a number; using UTC", r.user->Id());
  }
  const auto known = offsets_.find(r.user->Name());
  // A user who has not sent an offset yet is treated as living in UTC.
  return known == offsets_.end() ? 0 : known->second;
}

// Counts days since the epoch in the player's local time. At 70000 seconds with an offset of
// 19800, t is 89800 and the day is 1, although it is still day 0 in UTC.
std::int64_t LobbyService::LocalDay(std::int64_t offset) const {
  const std::int64_t t = Now() + offset;
  // Plain division rounds towards zero, which would put the last day before the epoch into day 0
  // as well. The second branch rounds down instead: t = -1 gives -(86400 / 86400) = -1, and t =
  // -86401 gives -2.
  return t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
}

// Sends the current balance to a player without being asked, after something has changed it. It
// reads the store again rather than taking a figure from the caller, and does nothing when the
// player is not in the zone or has no account.
void LobbyService::PushChips(const std::string& accountName) {
  auto user = zone_.FindUserByName(accountName);
  if (!user) return;
  if (auto account = store_.FindAccount(accountName)) {
    auto reply = Obj();
    reply->PutLong("chips", account->balance);
    user->SendResponse("chips", reply);
  }
}

void LobbyService::Chips(const net::ExtensionRequest& r, const store::Account& a) {
  auto reply = Obj();
  reply->PutLong("chips", a.balance);
  r.user->SendResponse("chips", reply);
}

void LobbyService::ChipsDiff(const net::ExtensionRequest& r, const store::Account& a) {
  auto reply = Obj();
  reply->PutLong("chips_diff", store_.TakeLastGameDiff(a.id));
  r.user->SendResponse("chips_diff", reply);
}

// The contest commands call this first, so a contest that has ended is settled by the next player
// who asks. The IsAwarded check skips contests that were settled earlier, since this runs again on
// each such request.
void LobbyService::AwardFinishedContests() {
  const auto now = Now();
  for (const auto& contest : config_.contests) {
    if (contest.StatusAt(now) == ContestConfig::Status::kFinished && !store_.IsAwarded(contest.id))
      store_.AwardContest(contest.id, contest.PrizesByRank());
  }
}

// Returns the id of the running contest that the user's "contest_id" variable names. Zero stands
// for no contest, which works because configured ids are positive; an absent, malformed or unknown
// id and a contest that is not running all end there.
std::int64_t LobbyService::ContestFor(const net::User& user) const {
  const auto value = user.GetVariable("contest_id");
  if (!value) return 0;
  const auto number = protocol::WholeNumber(*value);
  if (!number || *number <= 0) return 0;
  const auto* contest = config_.FindContest(*number);
  return contest && contest->StatusAt(Now()) == ContestConfig::Status::kRunning ? contest->id : 0;
}

void LobbyService::Contests(const net::ExtensionRequest& r) {
  AwardFinishedContests();
  // Taken once, so that all contests in the list are judged at the same moment.
  const auto now = Now();
  json list = json::array();
  for (const auto& c : config_.contests) {
    // As a double the id is written with a fraction, 3.0 rather than 3, in the JSON text.
    list.push_back({{"id", static_cast<double>(c.id)},
                    {"name", c.name},
                    {"description", c.description},
                    {"startTime", FormatUtcTime(c.startUtc)},
                    {"endTime", FormatUtcTime(c.endUtc)},
                    {"status", StatusName(c.StatusAt(now))},
                    {"contestSchedule", {{"contestOrder", c.order}}}});
  }
  r.user->SendResponse("contests", ValueReply(list));
}

// Sends one contest's ranking, prize rules and message together with the asking player's own
// place.
void LobbyService::ContestsInfo(const net::ExtensionRequest& r, const store::Account& a) {
  AwardFinishedContests();
  // Starts with each member present and neutral, so the reply for an unknown contest has the same
  // shape as a full one.
  json detail = {{"yourRank", 0},
                 {"yourRewards", 0},
                 {"message", ""},
                 {"ranks", json::array()},
                 {"rules", json::array()}};
  const auto* value = r.params->Find("contest_id");
  const auto id = value ? protocol::WholeNumber(*value) : std::nullopt;
  const ContestConfig* contest = id ? config_.FindContest(*id) : nullptr;
  if (!contest) {
    detail["message"] = "No such contest.";
    r.user->SendResponse("contests_info", ValueReply(detail));
    return;
  }
  const auto status = contest->StatusAt(Now());
  const auto prizes = contest->PrizesByRank();
  const bool awarded = store_.IsAwarded(contest->id);
  // Before the prizes are paid a rank shows what it would win if the contest ended now.
  auto rewardOf = [&](const store::ContestStanding& s) -> std::int64_t {
    if (awarded) return s.prize;
    // Ranks count from 1 and the vector from 0. With prizes {500, 300}, rank 2 reads prizes[1] and
    // shows 300, while rank 3 lies past the end and shows 0.
    return s.rank >= 1 && static_cast<std::size_t>(s.rank) <= prizes.size()
               ? prizes[static_cast<std::size_t>(s.rank - 1)]
               : 0;
  };
  for (const auto& s : store_.Standings(contest->id, config_.rankingRows)) {
    detail["ranks"].push_back({{"playerId", s.account},
                               {"playerName", s.displayName},
                               {"profileUrl", config_.AvatarFor(s.account)},
                               {"rank", s.rank},
                               {"reward", rewardOf(s)},
                               {"me", s.account == a.id}});
  }
  for (const auto& rule : contest->rules)
    detail["rules"].push_back({{"rankName", rule.rankName}, {"price", rule.price}});
  // Asked for separately, because the list above stops at rankingRows and the player may stand
  // below it. Without a standing, rank and reward stay 0.
  if (const auto mine = store_.StandingOf(contest->id, a.id)) {
    detail["yourRank"] = mine->rank;
    detail["yourRewards"] = rewardOf(*mine);
  }
  switch (status) {
    case ContestConfig::Status::kUpcoming:
      detail["message"] = "Starts at " + FormatUtcTime(contest->startUtc) + " UTC.";
      break;
    case ContestConfig::Status::kRunning:
      // Judged by the rows just collected, so this has to come after the loop that fills them.
      detail["message"] = detail["ranks"].empty()
                              ? "No one has played yet: be the first!"
                              : "Running until " + FormatUtcTime(contest->endUtc) + " UTC.";
      break;
    case ContestConfig::Status::kFinished:
      detail["message"] = "This contest has finished.";
      break;
  }
  r.user->SendResponse("contests_info", ValueReply(detail));
}

void LobbyService::CheckMyContest(const net::ExtensionRequest& r, const store::Account& a) {
  // Settling first lets a prize from a contest that has only just ended be announced by this very
  // request.
  AwardFinishedContests();
  // The client opens the won-contest dialog for every answer, so there is one only for news.
  const auto prize = store_.TakeUnannouncedPrize(a.id);
  if (!prize) return;
  // The contest may no longer be in the configuration although its prize is still waiting, so the
  // name and the picture have fallbacks.
  const auto* contest = config_.FindContest(prize->contestId);
  const std::string name = contest ? contest->name : "a contest";
  const json won = {{"dialogTitle", "I won " + name + "!"},
                    {"dialogDescription", "You finished " + std::to_string(prize->rank) + " in " + name +
                                              " and won " + std::to_string(prize->amount) + " chips"},
                    {"imageUrl", contest ? contest->imageUrl : ""}};
  r.user->SendResponse("check_my_contest", ValueReply(won));
}

// Asks the store to credit today's bonus. The store gets the raw offset here, not a day number as
// Video does, and also the whole schedule from which the amount is taken.
void LobbyService::DailyBonus(const net::ExtensionRequest& r, const store::Account& a) {
  const auto result = store_.ClaimDailyBonus(a.id, config_.dailyBonus, OffsetOf(r));
  // The client opens its bonus panel for every answer: only a credited day gets one.
  if (!result.credited) return;
  json days = json::array();
  // The whole schedule goes along with the current day, so the client can show the days around it.
  for (auto amount : config_.dailyBonus)
    days.push_back(amount);
  r.user->SendResponse(
      "fetch_daily_bonus",
      ValueReply({{"bonus", result.bonus}, {"currentDay", result.currentDay}, {"dayWiseBonus", days}}));
  // The answer above names only the bonus, so the new balance follows as a separate message.
  PushChips(a.name);
}

void LobbyService::Profile(const net::ExtensionRequest& r, const store::Account& a) {
  auto reply = Obj();
  reply->PutUtfString("displayName", a.displayName);
  reply->PutUtfString("imageUrl", config_.AvatarFor(a.id));
  reply->PutLong("profileId", a.id);
  r.user->SendResponse("fetch_profile", reply);
}

// Whatever happens to the new name, the method ends by sending a profile; a refused name shows up
// there as the old one.
void LobbyService::ChangeName(const net::ExtensionRequest& r, const store::Account& a) {
  const std::string* name = r.params->FindUtfString("displayName");
  // The account was read before the change, so the reply uses a copy whose name is replaced only
  // after the store has accepted it.
  store::Account now = a;
  if (!name) {
    spdlog::info("lobby: change_name from user {} without a \"displayName\"", r.user->Id());
  } else if (auto why = DisplayNameRule::Check(*name)) {
    spdlog::info("lobby: name of account {} not changed: {}", a.id, *why);
  } else if (store_.SetDisplayName(a.id, *name).ok) {
    now.displayName = *name;
  }
  // The client awaits no answer; a fresh profile shows the name as it now stands.
  Profile(r, now);
}

// A missing or unknown key is answered too, with an empty value, so the client is not left
// waiting. The lookup uses the full key; only the copy sent back is shortened.
void LobbyService::Preference(const net::ExtensionRequest& r) {
  const std::string* key = r.params->FindUtfString("preferenceKey");
  const std::string k = key ? *key : "";
  const auto found = config_.preferences.find(k);
  r.user->SendResponse(
      "fetch_preference",
      ValueReply({{"key", Echo(k)}, {"value", found == config_.preferences.end() ? "" : found->second}}));
}

void LobbyService::VideoRequest(const net::ExtensionRequest& r) {
  // The reply is empty because its arrival alone is the signal; when the setting is off, nothing
  // is sent.
  if (config_.interstitialOnLobbyEntry) r.user->SendResponse("video_request", Obj());
}

// Reports the day's video allowance and, when seen is set, has the store count a watched video.
// The day handed over is the player's local one, so the allowance follows the local calendar.
void LobbyService::VideoFetch(const net::ExtensionRequest& r, const store::Account& a, bool forceSeen) {
  const bool seen = forceSeen || r.params->FindBool("is-video-seen").value_or(false);
  const auto result =
      store_.Video(a.id, LocalDay(OffsetOf(r)), config_.videosPerDay, config_.videoReward, seen);
  // nextReward drops to 0 once no videos remain, so the client does not offer a reward it cannot
  // get.
  r.user->SendResponse("video_fetch",
                       ValueReply({{"reward", result.reward},
                                   {"nextReward", result.remaining > 0 ? config_.videoReward : 0},
                                   {"remainingVideos", result.remaining},
                                   {"newChips", result.balance}}));
}

// Checks a transfer request and starts the PIN check; the transfer itself is filed in
// FinishTransfer. The cheap checks come first, so that a request with a missing field or an
// unknown receiver neither costs a hash nor uses up a PIN attempt.
void LobbyService::PointsTransfer(const net::ExtensionRequest& r, const store::Account& a) {
  auto answer = [&](bool ok, const std::string& message) {
    r.user->SendResponse("points_transfer_response", Result(ok, message));
  };
  const std::string* to = r.params->FindUtfString("to_username");
  const auto points = WholeNumber(*r.params, "points");
  const auto pin = WholeNumber(*r.params, "my_pin");
  if (!to || to->empty() || !points || !pin)
    return answer(false, "Enter the receiver, the points and your PIN.");
  const auto receiver = store_.FindReceiver(*to);
  if (!receiver) return answer(false, "No player has the id " + Echo(*to) + ".");
  if (receiver->id == a.id) return answer(false, "You cannot send chips to yourself.");
  if (*points <= 0) return answer(false, "The amount must be more than zero.");
  int mine = 0;
  // The store's list holds incoming requests as well; only those this player sent count towards
  // the limit.
  for (const auto& t : store_.PendingTransfersOf(a.id))
    mine += t.sender == a.name ? 1 : 0;
  // With the default limit of 20, a player with 19 open requests may send another and one with 20
  // may not.
  if (mine >= config_.maxPendingTransfers)
    return answer(false, "You have " + std::to_string(mine) + " requests waiting; wait for an answer first.");
  {
    std::lock_guard lock(pinChecksMutex_);
    // insert reports false when the account is already in the set, so each account has at most one
    // check under way and cannot fill the pool with hashes. From here on each path must reach
    // FinishTransfer, which removes the mark; otherwise the account could send no more transfers.
    if (!pinChecks_.insert(a.id).second)
      return answer(false, "Your last transfer is still being checked; wait for its answer.");
  }
  const auto receiverId = receiver->id;
  // Without a room there is no strand to return to, so the PIN is checked right here and the
  // caller waits for it.
  if (!r.room) return FinishTransfer(r, a, receiverId, *points, store_.CheckPin(a.id, *pin));
  // The PIN's hash is slow on purpose: check it on the hashing pool, then carry on on the room's strand.
  // The pool's task hands its reference to the service on, so the service is never destroyed there.
  asio::post(*hashing_,
             [self = shared_from_this(), r, a, receiverId, points = *points, pin = *pin]() mutable {
               const auto check = self->store_.CheckPin(a.id, pin);
               // Fetched before the next statement, because that one moves r into the posted
               // function and the order in which arguments are evaluated is not fixed.
               auto& strand = r.room->GetStrand();
               asio::post(strand, [self = std::move(self), r = std::move(r), a = std::move(a), receiverId,
                                   points, check] { self->FinishTransfer(r, a, receiverId, points, check); });
             });
}

// Second half of a transfer, run once the PIN result is known. The account a is the copy taken
// when the request arrived, so it serves for the id and the name, not for the balance.
void LobbyService::FinishTransfer(const net::ExtensionRequest& r, const store::Account& a,
                                  store::AccountId receiver, std::int64_t points,
                                  const store::PinResult& check) {
  {
    std::lock_guard lock(pinChecksMutex_);
    // Done before any of the returns below, so the player may try again whatever the outcome is.
    pinChecks_.erase(a.id);
  }
  auto answer = [&](bool ok, const std::string& message) {
    r.user->SendResponse("points_transfer_response", Result(ok, message));
  };
  std::string note;
  switch (check.status) {
    case store::PinStatus::kOk:
      break;
    case store::PinStatus::kFirstSet:
      // An account without a PIN takes the one just sent as its own, and the transfer goes on. The
      // note is put in front of the store's message, so the player learns of both.
      note = "Your transfer PIN is now set. ";
      break;
    case store::PinStatus::kWrong:
      return answer(false, "Wrong PIN: " + std::to_string(check.attemptsLeft) + " attempts left.");
    case store::PinStatus::kLocked:
      // Rounds up to whole minutes: 61 seconds give (61 + 59) / 60 = 2, and a single second still
      // shows as 1 rather than 0.
      return answer(false, "Too many wrong PINs: transfers are locked for " +
                               std::to_string((check.lockedForSeconds + 59) / 60) + " minutes.");
    case store::PinStatus::kInvalid:
      return answer(false, "A PIN is a number of up to 8 digits.");
  }
  // The store has the final word on the transfer, and its message is passed on for success and
  // failure alike.
  const auto outcome = store_.RequestTransfer(a.id, receiver, points);
  if (outcome.ok)
    spdlog::info("lobby: transfer {} of {} chips from {} to {} filed", outcome.id, points, a.id, receiver);
  answer(outcome.ok, note + outcome.message);
  // Only the sender hears of a balance here; the receiver is told when the request is answered, in
  // TransferAnswer.
  if (outcome.ok) PushChips(a.name);
}

// Lists open requests in both directions; each item names sender and receiver, so the client can
// tell which ones it may accept and which it may cancel.
void LobbyService::PendingList(const net::ExtensionRequest& r, const store::Account& a) {
  auto list = protocol::ParamArray::Create();
  for (const auto& t : store_.PendingTransfersOf(a.id)) {
    auto item = Obj();
    item->PutLong("id", t.id);
    item->PutUtfString("sender", t.sender);
    item->PutUtfString("receiver", t.receiver);
    // The amount goes out as a double, unlike the id; whole numbers up to 2^53 survive that
    // exactly.
    item->PutDouble("amount", static_cast<double>(t.amount));
    list->AddParamObject(item);
  }
  auto reply = Obj();
  reply->PutParamArray("list", list);
  r.user->SendResponse("coin_transfer_req", reply);
}

// Accepts, rejects or cancels an open transfer. The account id goes to the store with the answer,
// so that it knows who is answering.
void LobbyService::TransferAnswer(const net::ExtensionRequest& r, const store::Account& a) {
  const auto id = WholeNumber(*r.params, "id");
  const std::string* type = r.params->FindUtfString("response_type");
  auto answer = [&](bool ok, const std::string& message) {
    auto reply = Result(ok, message);
    // The id lets the client match the answer to its request; 0 stands in when none could be read.
    reply->PutLong("id", id.value_or(0));
    r.user->SendResponse("coin_transfer_response", reply);
  };
  if (!id || !type) return answer(false, "The answer needs the request's id and accept, reject or cancel.");
  store::TransferAnswer kind;
  if (*type == "accept") {
    kind = store::TransferAnswer::kAccept;
  } else if (*type == "reject") {
    kind = store::TransferAnswer::kReject;
  } else if (*type == "cancel") {
    kind = store::TransferAnswer::kCancel;
  } else {
    return answer(false, "The answer must be accept, reject or cancel.");
  }
  // Read before the answer is applied, so that both names are at hand afterwards even if the
  // request can no longer be looked up.
  const auto transfer = store_.FindTransfer(*id);
  const auto outcome = store_.AnswerTransfer(a.id, *id, kind);
  answer(outcome.ok, outcome.message);
  // Either side's balance may have changed, so both are told; PushChips passes over whoever is not
  // online.
  if (outcome.ok && transfer) {
    PushChips(transfer->sender);
    PushChips(transfer->receiver);
  }
}

// Only records the link in the store; the client gets no answer.
void LobbyService::LinkAccount(const net::ExtensionRequest& r, const store::Account& a) {
  store_.MarkLinked(a.id);
  spdlog::info("lobby: account {} (user {}) linked a sign-in method", a.id, r.user->Id());
}

// Merges the account named in "identityId" into the one that is signed in, then removes the
// identity behind it. Refusals are both logged and sent to the client.
void LobbyService::DeleteUser(const net::ExtensionRequest& r, const store::Account& a) {
  auto answer = [&](bool ok, const std::string& message) {
    if (!ok) spdlog::warn("lobby: delete_user from account {} refused: {}", a.id, message);
    r.user->SendResponse("delete_user", Result(ok, message));
  };
  const std::string* target = r.params->FindUtfString("identityId");
  if (!target || target->empty()) return answer(false, "No account was named.");
  // Merging an account into itself would delete the very account that is to receive the chips.
  if (*target == a.name) return answer(false, "You cannot delete the account you are signed in with.");
  // Naming an account is not owning it: the request must carry that account's own ID token, which the
  // client holds after signing in to it for the merge.
  const std::string* proof = r.params->FindUtfString("identityToken");
  // Without a verifier owner stays empty, so merges are refused altogether, although other
  // commands run unchecked in that case.
  const auto owner = proof && hooks_.verifyToken ? hooks_.verifyToken(*proof) : std::nullopt;
  if (!owner || *owner != *target) return answer(false, "Sign in to the other account to merge it.");
  // A target without an account in the store has nothing to merge, but its identity is still
  // removed and the request succeeds.
  if (auto victim = store_.FindAccount(*target)) {
    // The first id is the account that goes, the second the one that stays. For this call the
    // result's id carries the number of chips moved, as the log line below uses it.
    const auto merged = store_.DeleteAccount(victim->id, a.id);
    if (!merged.ok) return answer(false, merged.message);
    spdlog::info("lobby: account {} merged into {} ({} chips)", victim->id, a.id, merged.id);
  }
  // Comes after the merge, so a failed merge leaves the identity in place. A failure here is only
  // logged, because the accounts are merged by then and the player's request has been met.
  if (hooks_.deleteIdentity && !hooks_.deleteIdentity(*target))
    spdlog::warn("lobby: identity account of merged account could not be deleted");
  answer(true, "The accounts were merged.");
  PushChips(a.name);
}

void LobbyService::BootAmounts(const net::ExtensionRequest& r) {
  json list = json::array();
  for (const auto& b : config_.bootTables)
    list.push_back({{"boot", b.boot}, {"coinsRequired", b.coinsRequired}});
  r.user->SendResponse("fetch_boot_amounts", ValueReply(list));
}

// The amount comes from the configuration, not from the client, so the request cannot choose it.
// When the store refuses, its own message is sent and the balance is not pushed.
void LobbyService::SendTips(const net::ExtensionRequest& r, const store::Account& a) {
  const auto outcome = store_.Tip(a.id, config_.tipAmount);
  auto reply =
      Result(outcome.ok, outcome.ok ? "Thank you for " + std::to_string(config_.tipAmount) + " point tip.."
                                    : outcome.message);
  if (outcome.ok) reply->PutLong("amount", config_.tipAmount);  // for the client's own wording of the thanks
  r.user->SendResponse("send_tips_response", reply);
  if (outcome.ok) PushChips(a.name);
}

// Sends recent hands, either those of the table where the command was given or the player's own. A
// scope that is missing or anything other than "table" means the player's own.
void LobbyService::HandHistory(const net::ExtensionRequest& r, const store::Account& a,
                               const std::string& tableKey) {
  const std::string* scope = r.params->FindUtfString("scope");
  const bool atTable = scope && *scope == "table";
  auto reply = Obj();
  reply->PutUtfString("scope", atTable ? "table" : "player");
  // The key is empty when the command came from the lobby room, where there is no table whose
  // hands could be shown.
  if (atTable && tableKey.empty()) {
    reply->PutBool("success", false);
    reply->PutUtfString("message", "A table's hands are shown at that table.");
    r.user->SendResponse("hand_history", reply);
    return;
  }
  const auto entries =
      atTable ? store_.HandsAtTable(tableKey, kHistoryHands) : store_.HandsOfAccount(a.id, kHistoryHands);
  json hands = json::array();
  for (const auto& entry : entries) {
    // The hand is written out for the asking player even in the table's list, so the account id is
    // needed in both cases.
    auto hand = HandHistoryText::ForPlayer(entry, a.id);
    if (hand.is_null()) {
      spdlog::warn("lobby: hand {} of the history cannot be read", entry.id);
      // One unreadable hand is left out, so that the rest of the list still reaches the player.
      continue;
    }
    hands.push_back(std::move(hand));
  }
  reply->PutBool("success", true);
  reply->PutUtfString("value", Dump(hands));
  r.user->SendResponse("hand_history", reply);
}

// Only writes to the log: no state changes and nothing is sent back.
void LobbyService::UserPause(const net::ExtensionRequest& r) {
  const auto paused = r.params->FindBool("userPause");
  if (!paused) {
    spdlog::info("lobby: pause notice from user {} without \"userPause\"", r.user->Id());
    return;
  }
  spdlog::debug("lobby: user {} {}", r.user->Id(), *paused ? "paused" : "resumed");
}

std::shared_ptr<LobbyService> InstallLobby(net::Zone& zone, net::Room& lobby, store::Store& store,
                                           const LobbyConfig& config, LobbyHooks hooks) {
  // The service must be held by a shared_ptr before Install runs, because Install calls
  // shared_from_this, which throws otherwise. Afterwards the caller and the room's handlers own it
  // together.
  auto service = std::make_shared<LobbyService>(zone, store, config, std::move(hooks));
  service->Install(lobby);
  return service;
}

}  // namespace server::lobby
