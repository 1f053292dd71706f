#include "server/game/TableRoom.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <asio/post.hpp>
#include <limits>
#include <variant>

#include "protocol/Commands.h"
#include "protocol/ErrorCode.h"
#include "protocol/Fields.h"
#include "protocol/Message.h"
#include "protocol/ParamArray.h"
#include "protocol/WholeNumber.h"
#include "server/bots/BotDriver.h"
#include "server/bots/BotSeating.h"
#include "server/game/WireValues.h"
#include "server/lobby/LobbyModule.h"
#include "server/net/Room.h"
#include "server/net/SendBatch.h"
#include "server/net/User.h"
#include "server/net/Zone.h"
#include "server/store/Store.h"
#include "server/table/SeededRandom.h"
#include "server/table/SodiumRandom.h"
#include "server/table/TableSchema.h"

namespace server::game {
namespace {

using protocol::ErrorCode;

// Bots are users of the room without a connection. Their ids come from a range no login reaches, so
// they never meet a person's id.
std::atomic<std::int32_t> nextBotUserId{1'000'000'000};
std::atomic<std::uint32_t> nextBotNumber{0};

std::unique_ptr<RandomSource> MakeRandom(const GameConfig& config, std::uint64_t number) {
  if (config.seed) return std::make_unique<SeededRandom>(*config.seed ^ (number * 0x9E3779B97F4A7C15ull));
  return std::make_unique<SodiumRandom>();
}

TableSettings SettingsFor(const GameConfig& config, const lobby::BootTable& boot) {
  TableSettings settings = config.table;
  settings.boot = boot.boot;
  settings.minPlayers = config.minPlayers;
  return settings;
}

bool InHand(GameState state) {
  return state != GameState::Stop && state != GameState::CountDown && state != GameState::Result;
}

// Reads a key of a request; the first missing or mistyped key is named in `error`.
class RequestReader {
 public:
  explicit RequestReader(const protocol::ParamObject& params) : params_(params) {}

  bool Bool(std::string_view key) {
    const auto* v = params_.Find(key);
    if (v && v->Type() == protocol::ValueType::kBool) return v->AsBool();
    Fail(key, "a bool");
    return false;
  }
  std::int64_t Long(std::string_view key) {
    const auto* v = params_.Find(key);
    if (const auto n = v ? protocol::WholeNumber(*v) : std::nullopt) return *n;
    Fail(key, "a whole number");
    return 0;
  }
  std::string Text(std::string_view key) {
    if (const std::string* v = params_.FindUtfString(key)) return *v;
    Fail(key, "a string");
    return {};
  }
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  void Fail(std::string_view key, const char* what) {
    if (error_.empty()) error_ = "\"" + std::string(key) + "\" must be " + what + ".";
  }
  const protocol::ParamObject& params_;
  std::string error_;
};

}  // namespace

TableRoom::TableRoom(net::Zone& zone, lobby::LobbyModule& lobby, const GameConfig& config,
                     lobby::BootTable boot, std::string code, bool isPrivate, std::uint64_t number,
                     std::string ledgerKey, std::shared_ptr<lobby::StoreWorker> storeWorker,
                     ClosedHandler closed, SeatsHandler seats)
    : zone_(zone),
      lobby_(lobby),
      config_(config),
      boot_(boot),
      code_(std::move(code)),
      roomName_("Table " + code_),
      private_(isPrivate),
      number_(number),
      closedHandler_(std::move(closed)),
      seatsHandler_(std::move(seats)),
      random_(MakeRandom(config, number)),
      table_(SettingsFor(config, boot), *random_),
      ticks_(config.tick, number),
      ledger_(std::make_shared<lobby::TableLedger>(*lobby.store, std::move(ledgerKey))),
      storeWorker_(std::move(storeWorker)) {
  ledger_->SetTableName(roomName_);
}

TableRoom::~TableRoom() = default;

bool TableRoom::Open() {
  net::RoomSettings settings;
  settings.name = roomName_;
  settings.group = "table";
  // Seats are taken through the join requests only; the room's name (its code) is neither listed nor joined.
  settings.joinableByName = false;
  // A player whose connection breaks keeps his seat and hand for the reconnect hold; his turns run out
  // as anyone's who does not act.
  settings.holdsDroppedUsers = true;
  settings.clientWritableVariables = {"dealerImageNumber"};
  table_.TakeEvents(events_);
  for (const auto& event : events_) {
    if (const auto* room = std::get_if<RoomVariablesChange>(&event)) {
      const auto params = ToParams(room->variables);
      for (const auto& [name, value] : *params)
        settings.variables.Put(name, value);
    }
  }
  events_.clear();
  std::weak_ptr<TableRoom> weak = weak_from_this();
  room_ = zone_.CreateRoom(settings, [&](net::Room& room) {
    for (const std::string_view cmd : protocol::RequestsAt<protocol::Place::kTable>()) {
      room.AddRequestHandler(std::string(cmd), [weak](const net::ExtensionRequest& r) {
        if (auto self = weak.lock()) self->Handle(r);
      });
    }
    if (lobby_.lobby) lobby_.lobby->InstallTableCommands(room, storeWorker_, ledger_->TableKey());
    room.SetClientVariablesHandler(
        [weak](net::Room&, const std::shared_ptr<net::User>& u, const protocol::ParamObject& vars) {
          if (auto self = weak.lock()) self->OnClientVariables(u, vars);
        });
    room.SetUserJoinedHandler([weak](net::Room&, const std::shared_ptr<net::User>& u) {
      if (auto self = weak.lock()) self->OnUserJoined(u);
    });
    room.SetUserLeftHandler([weak](net::Room&, const std::shared_ptr<net::User>& u) {
      if (auto self = weak.lock()) self->OnUserLeft(u);
    });
    room.SetUserReturnedHandler([weak](net::Room&, const std::shared_ptr<net::User>& u) {
      if (auto self = weak.lock()) self->OnUserReturned(u);
    });
  });
  if (!room_) return false;
  tickTimer_ = std::make_unique<asio::steady_timer>(room_->GetStrand());
  botTimer_ = std::make_unique<asio::steady_timer>(room_->GetStrand());
  asio::post(room_->GetStrand(), [weak] {
    if (auto self = weak.lock()) self->ScheduleTick();
  });
  return true;
}

void TableRoom::Shutdown() {
  shutdown_ = true;
  if (tickTimer_) tickTimer_->cancel();
  if (botTimer_) botTimer_->cancel();
}

std::vector<store::StakeDisagreement> TableRoom::AuditStakes() const {
  std::vector<store::StakeDisagreement> out;
  for (const auto& d : ledger_->Audit(table_.Holdings()))
    out.push_back({d.account, ledger_->TableKey(), d.tableView, d.stake});
  return out;
}

int TableRoom::SeatsForPeople() const {
  // Bots give their seats up to people.
  return Table::kSeats - people_.load() - reserved_.load();
}

void TableRoom::Reserve() {
  ++reserved_;
  SeatsChanged();
}

void TableRoom::SeatsChanged() {
  if (seatsHandler_) seatsHandler_(*this);
}

void TableRoom::Admit(const std::shared_ptr<net::User>& user, std::function<void(const Refusal*)> finished) {
  asio::post(room_->GetStrand(), [self = shared_from_this(), user, finished = std::move(finished)]() mutable {
    self->BeginAdmit(user, std::move(finished));
  });
}

void TableRoom::BeginAdmit(const std::shared_ptr<net::User>& user,
                           std::function<void(const Refusal*)> finished) {
  if (const auto refusal = CheckSeatFor(user)) {
    --reserved_;
    SeatsChanged();
    if (finished) finished(&*refusal);
    return;
  }
  // His stake moves on the store worker, behind whatever this table booked before (a hand he left may
  // still be on its way); his seat stays reserved meanwhile, so the table neither fills nor closes.
  auto strand = room_->GetStrand();
  storeWorker_->Post([weak = weak_from_this(), ledger = ledger_, store = lobby_.store.get(),
                      config = &lobby_.config, user, finished = std::move(finished), strand]() mutable {
    SatDown sat;
    sat.chips = ledger->SitDown(user->Id(), user->Name(), sat.reason);
    if (sat.chips) {
      if (const auto account = store->FindAccount(user->Name())) {
        sat.displayName = account->displayName;
        sat.imageUrl = config->AvatarFor(account->id);
      }
    }
    asio::post(strand, [weak, user, finished = std::move(finished), sat = std::move(sat)] {
      const auto self = weak.lock();
      if (!self) {
        const Refusal gone{static_cast<std::int32_t>(ErrorCode::kRoomFull), {}, "The table is full."};
        if (finished) finished(&gone);
        return;
      }
      --self->reserved_;
      const auto refusal = self->FinishAdmit(user, sat);
      self->SeatsChanged();
      if (!refusal || !sat.chips) {
        if (finished) finished(refusal ? &*refusal : nullptr);
        return;
      }
      // The stake he brought goes back (handed to the store worker by FinishAdmit) before he hears
      // he was turned away.
      self->storeWorker_->Post([strand = self->room_->GetStrand(), refusal = *refusal, finished] {
        asio::post(strand, [refusal, finished] {
          if (finished) finished(&refusal);
        });
      });
    });
  });
}

std::optional<TableRoom::Refusal> TableRoom::CheckSeatFor(const std::shared_ptr<net::User>& user) {
  const Refusal full{static_cast<std::int32_t>(ErrorCode::kRoomFull), {}, "The table is full."};
  if (closed_ || shutdown_) return full;
  if (seated_.count(user->Id())) {
    return Refusal{static_cast<std::int32_t>(ErrorCode::kAlreadyInRoom),
                   {roomName_},
                   "You are already seated at this table."};
  }
  if (table_.Players().size() >= static_cast<std::size_t>(Table::kSeats)) {
    // A bot that is not playing the hand gives its seat up at once.
    for (const auto& [other, occupant] : seated_) {
      const auto view = table_.ViewFor(other);
      if (occupant.bot && view && (!InHand(table_.State()) || !view->inHand)) {
        StandUpBot(other);
        break;
      }
    }
    if (table_.Players().size() >= static_cast<std::size_t>(Table::kSeats)) return full;
  }
  return std::nullopt;
}

void TableRoom::Unseat(UserId id) {
  storeWorker_->Post([ledger = ledger_, id] { ledger->Unseat(id); });
}

std::optional<TableRoom::Refusal> TableRoom::FinishAdmit(const std::shared_ptr<net::User>& user,
                                                         const SatDown& sat) {
  const UserId id = user->Id();
  const auto failed = [&](std::string message) {
    return Refusal{
        static_cast<std::int32_t>(ErrorCode::kHandlerFailed), {"req::join::teenpatti"}, std::move(message)};
  };
  if (!sat.chips) return failed(sat.reason);
  if (*sat.chips < boot_.coinsRequired) {
    Unseat(id);
    return failed("Minimum " + std::to_string(boot_.coinsRequired) + " points required in " +
                  std::to_string(boot_.boot) + " point boot table.");
  }
  // The table went on while the store moved his stake.
  if (const auto refusal = CheckSeatFor(user)) {
    Unseat(id);
    return refusal;
  }
  PlayerInfo info;
  info.user = id;
  info.chips = *sat.chips;
  info.displayName = sat.displayName.empty() ? user->Name() : sat.displayName;
  info.imageUrl = sat.imageUrl;
  const CommandResult joined = table_.Join(info);
  if (!joined.ok) {
    Unseat(id);
    table_.TakeEvents(events_);
    events_.clear();
    if (joined.message == "The table is full.")
      return Refusal{static_cast<std::int32_t>(ErrorCode::kRoomFull), {}, "The table is full."};
    return failed(joined.message);
  }
  seated_[id] = {user, false};
  known_[id] = user;
  ++people_;
  if (const std::int32_t code = EnterRoom(user); code != 0) {
    spdlog::warn("table {}: user {} could not enter the room (code {})", roomName_, id, code);
    seated_.erase(id);
    --people_;
    table_.Leave(id);
    Flush();
    ClearTableVariables(user);
    return Refusal{code, {roomName_}, "The table could not be joined."};
  }
  spdlog::info("table {}: user {} \"{}\" sat down with {} chips", roomName_, id, user->Name(), *sat.chips);
  if (zone_.FindUser(user->Id()) != user) {
    // He logged out while being seated, after the logout had left his rooms: leave for him.
    zone_.LeaveRoom(user, room_);
  }
  Rebalance();
  ScheduleBot();
  return std::nullopt;
}

std::int32_t TableRoom::EnterRoom(const std::shared_ptr<net::User>& user) {
  net::SendBatch batch;
  table_.TakeEvents(events_);
  std::vector<TableEvent> events = std::move(events_);
  events_.clear();
  const auto ownState = [&](const TableEvent& event) {
    const auto* change = std::get_if<UserVariablesChange>(&event);
    return change && change->user == user->Id() && change->audience.everyone;
  };
  // His own variables first, so that his RoomJoined (and the others' UserEntered) carries them.
  for (const auto& event : events) {
    if (ownState(event)) Apply(event);
  }
  const std::int32_t code = zone_.JoinRoom(user, room_);
  if (code != 0) return code;
  for (auto& event : events) {
    if (!ownState(event)) Route(std::move(event));
  }
  return 0;
}

void TableRoom::OnUserJoined(const std::shared_ptr<net::User>& user) {
  // Seats are taken through the join requests only; a client that joins the room by name is shown out.
  if (!seated_.count(user->Id())) {
    spdlog::info("table {}: user {} joined without a seat; removed", roomName_, user->Id());
    zone_.LeaveRoom(user, room_);
  }
}

void TableRoom::OnUserReturned(const std::shared_ptr<net::User>& user) {
  if (closed_ || !seated_.count(user->Id())) return;
  const auto slot = table_.SlotOf(user->Id());
  spdlog::info("table {}: user {} is back at seat {} with {} chips", roomName_, user->Id(), slot.value_or(-1),
               table_.ChipsOf(user->Id()).value_or(0));
  table_.RetellPrivate(user->Id());
  Flush();
}

void TableRoom::OnUserLeft(const std::shared_ptr<net::User>& user) {
  const auto it = seated_.find(user->Id());
  if (it == seated_.end() || it->second.bot) return;
  seated_.erase(it);
  --people_;
  SeatsChanged();
  table_.Leave(user->Id());
  Flush();
  ClearTableVariables(user);
  spdlog::info("table {}: user {} left", roomName_, user->Id());
  Rebalance();
  CloseIfDeserted();
  ScheduleBot();
}

void TableRoom::ClearTableVariables(const std::shared_ptr<net::User>& user) {
  // Another table he has joined since owns his variables now.
  for (const auto& room : user->Rooms()) {
    if (room->Group() == "table" && room != room_) return;
  }
  protocol::ParamObject clear;
  for (int i = 0; i < TableSchema::kUserVariables; ++i)
    clear.PutNull(TableSchema::UserName(i));
  zone_.SetUserVariables(user, clear);
}

bool TableRoom::CheckSender(const net::ExtensionRequest& request) {
  if (!config_.verifyToken) return true;
  const std::string* token = request.params->FindUtfString("token");
  const auto owner = token ? config_.verifyToken(*token) : std::nullopt;
  if (owner && *owner == request.user->Name()) return true;
  spdlog::warn("table {}: \"{}\" from user {} refused: its token does not prove the sender", roomName_,
               request.cmd, request.user->Id());
  SendError(*request.user, "Your sign-in has expired; sign in again.");
  return false;
}

void TableRoom::SendError(net::User& user, const std::string& message) {
  auto params = protocol::ParamObject::Create();
  params->PutUtfString("message", message);
  user.SendResponse("error", params, room_.get());
}

void TableRoom::Handle(const net::ExtensionRequest& request) {
  if (closed_ || !CheckSender(request)) return;
  const UserId id = request.user->Id();
  RequestReader read(*request.params);
  const std::string& cmd = request.cmd;
  namespace wire = protocol::request;
  if (cmd == wire::kPlaceBet) {
    BetRequest bet;
    bet.bet = read.Long("bet");
    bet.isBlind = read.Bool("isBlind");
    bet.show = read.Bool("show");
    bet.tableShow = read.Bool("table_show");
    if (read.Ok()) table_.PlaceBet(id, bet);
  } else if (cmd == wire::kPack) {
    table_.Pack(id);
  } else if (cmd == wire::kSeeCards) {
    table_.SeeCards(id);
  } else if (cmd == wire::kSideShow) {
    const std::int64_t bet = read.Long("bet");
    const bool isBlind = read.Bool("isBlind");
    if (read.Ok()) table_.SideShow(id, bet, isBlind);
  } else if (cmd == wire::kSideShowResponse) {
    const bool accept = read.Bool("isAccept");
    if (read.Ok()) table_.SideShowResponse(id, accept);
  } else if (cmd == wire::kSitOut) {
    const bool sitOut = read.Bool("isSitOut");
    if (read.Ok()) table_.SitOut(id, sitOut);
  } else if (cmd == wire::kShuffleSeed) {
    const std::string value = read.Text("value");
    if (read.Ok()) table_.Contribute(id, value);
  }
  if (!read.Ok()) {
    spdlog::info("table {}: \"{}\" from user {} refused: {}", roomName_, cmd, id, read.Error());
    SendError(*request.user, read.Error());
    return;
  }
  Flush();
  ScheduleBot();
}

void TableRoom::OnClientVariables(const std::shared_ptr<net::User>& user, const protocol::ParamObject& vars) {
  if (closed_) return;
  // The room lets clients write the dealer picture only; the engine checks and publishes it.
  for (const auto& [name, value] : vars) {
    if (name != "dealerImageNumber") continue;
    if (value.Type() == protocol::ValueType::kInt) {
      table_.SetDealerImage(user->Id(), value.AsInt());
    } else {
      SendError(*user, "\"dealerImageNumber\" must be an int32.");
    }
  }
  Flush();
}

void TableRoom::Flush() {
  // What one change of the table tells a player goes to him in one write.
  net::SendBatch batch;
  table_.TakeEvents(events_);
  bool settled = false;
  for (auto& event : events_) {
    settled = settled || std::holds_alternative<HandSettlement>(event);
    Route(std::move(event));
  }
  events_.clear();
  if (settled) AuditAfterHand();
}

void TableRoom::Route(TableEvent event) {
  if (const auto* hand = std::get_if<HandSettlement>(&event)) {
    // Nothing that follows a hand goes out before the hand is booked: no client sees a result the
    // store does not hold yet. The strand is not held meanwhile: commands and leaves are still taken.
    BookHand(*hand);
    held_.push_back(std::move(event));
  } else if (const auto* released = std::get_if<SeatReleased>(&event)) {
    storeWorker_->Post([ledger = ledger_, released = *released] { ledger->Book(released); });
  } else if (held_.empty()) {
    Apply(event);
  } else {
    held_.push_back(std::move(event));
  }
}

void TableRoom::BookHand(const HandSettlement& hand) {
  // The contest each player's result counts for, read here where the players are known.
  std::map<UserId, std::int64_t> contests;
  for (const auto& line : hand.lines) {
    const auto it = known_.find(line.user);
    contests[line.user] = it == known_.end() || !lobby_.lobby ? 0 : lobby_.lobby->ContestFor(*it->second);
  }
  storeWorker_->Post([weak = weak_from_this(), ledger = ledger_, hand, contests = std::move(contests),
                      strand = room_->GetStrand()] {
    // Booked or refused (the refusal is logged, and the audit after the hand shows its seats), the
    // hand's result goes out.
    ledger->Book(hand, [&contests](UserId id) {
      const auto it = contests.find(id);
      return it == contests.end() ? std::int64_t{0} : it->second;
    });
    asio::post(strand, [weak] {
      if (auto self = weak.lock()) self->OnHandBooked();
    });
  });
}

void TableRoom::OnHandBooked() {
  if (held_.empty()) return;
  held_.pop_front();  // the hand just booked
  net::SendBatch batch;
  while (!held_.empty() && !std::holds_alternative<HandSettlement>(held_.front())) {
    const TableEvent event = std::move(held_.front());
    held_.pop_front();
    Apply(event);
  }
}

void TableRoom::AuditAfterHand() {
  // After each hand every seat must still be what the store holds; a difference is a fault to fix, so
  // it is logged as loudly as the shutdown audit does. The seats are taken now and compared once the
  // store has booked everything up to here.
  storeWorker_->Post([ledger = ledger_, seats = table_.Holdings(), hand = table_.HandId(), name = roomName_] {
    for (const auto& d : ledger->Audit(seats)) {
      spdlog::error(
          "table {}: STAKES DISAGREE after hand {}: the table shows {} chips of account {}, the "
          "store holds {}",
          name, hand, d.tableView, d.account, d.stake);
    }
  });
}

std::shared_ptr<net::User> TableRoom::Present(UserId id) const {
  const auto it = seated_.find(id);
  return it == seated_.end() ? nullptr : it->second.user;
}

std::vector<std::shared_ptr<net::User>> TableRoom::Recipients(const Audience& audience) const {
  std::vector<std::shared_ptr<net::User>> out;
  for (const UserId id : audience.users) {
    const auto it = seated_.find(id);
    if (it != seated_.end() && !it->second.bot) out.push_back(it->second.user);
  }
  return out;
}

void TableRoom::Apply(const TableEvent& event) {
  if (const auto* room = std::get_if<RoomVariablesChange>(&event)) {
    room_->SetVariables(*ToParams(room->variables));
  } else if (const auto* change = std::get_if<UserVariablesChange>(&event)) {
    const auto user = Present(change->user);
    if (!user) return;  // gone: nobody here shows him any more
    const auto params = ToParams(change->variables);
    if (change->audience.everyone) {
      // A seated player's state reaches this room only, not the lobby he is in as well; before he enters
      // (his own state, for his RoomJoined) it is stored the ordinary way.
      if (user->IsInRoom(room_->Id())) {
        zone_.SetUserVariablesInRoom(user, *params, room_);
      } else {
        zone_.SetUserVariables(user, *params);
      }
    } else {
      zone_.SendUserVariablesTo(*user, *params, Recipients(change->audience));
    }
  } else if (const auto* response = std::get_if<TableResponse>(&event)) {
    const auto params = ToParams(response->params);
    if (response->audience.everyone) {
      room_->Broadcast(response->cmd, params);
    } else {
      for (const auto& user : Recipients(response->audience))
        user->SendResponse(response->cmd, params, room_.get());
    }
  }
}

bool TableRoom::IsBot(UserId id) const {
  const auto it = seated_.find(id);
  return it != seated_.end() && it->second.bot;
}

void TableRoom::Rebalance() {
  if (closed_ || shutdown_) return;
  if (!InHand(table_.State())) {
    // A bot that can no longer pay the boot makes way for a fresh one.
    std::vector<UserId> broke;
    for (const auto& [id, occupant] : seated_) {
      if (occupant.bot && table_.ChipsOf(id).value_or(0) < boot_.boot) broke.push_back(id);
    }
    for (const UserId id : broke)
      StandUpBot(id);
  }
  BotSeating::Seats seats;
  seats.people = people_.load();
  seats.bots = static_cast<int>(seated_.size()) - seats.people;
  seats.capacity =
      Table::kSeats - (static_cast<int>(table_.Players().size()) - static_cast<int>(seated_.size()));
  seats.minimumPlayers = std::clamp(config_.bots, 0, Table::kSeats);
  seats.botsWelcome = botsWelcome_;
  int change = BotSeating::Change(seats);
  for (; change > 0; --change)
    SeatBot();
  // Bots stand up between hands (or at once when no person is left to play with).
  if (change < 0 && (seats.people == 0 || !InHand(table_.State()))) {
    std::vector<UserId> bots;
    for (const auto& [id, occupant] : seated_) {
      if (occupant.bot) bots.push_back(id);
    }
    for (; change < 0 && !bots.empty(); ++change) {
      StandUpBot(bots.back());
      bots.pop_back();
    }
  }
}

void TableRoom::SeatBot() {
  const std::uint32_t number = nextBotNumber++;
  auto user = std::make_shared<net::User>(nextBotUserId++, "bot:" + std::to_string(number),
                                          std::weak_ptr<net::Session>());
  PlayerInfo info;
  info.user = user->Id();
  info.displayName = BotSeating::Name(number);
  if (!config_.avatarUrlBase.empty())
    info.imageUrl = config_.avatarUrlBase + "/" + BotSeating::AvatarKey(number) + ".png";
  info.chips = boot_.boot * std::max<std::int64_t>(1, config_.botChipsInBoots);
  if (!table_.Join(info).ok) {
    table_.TakeEvents(events_);
    events_.clear();
    return;
  }
  seated_[user->Id()] = {user, true};
  if (EnterRoom(user) != 0) {
    seated_.erase(user->Id());
    table_.Leave(user->Id());
    Flush();
  }
}

void TableRoom::StandUpBot(UserId bot) {
  const auto user = Present(bot);
  if (!user) return;
  table_.Leave(bot);
  Flush();
  seated_.erase(bot);
  zone_.LeaveRoom(user, room_);
}

void TableRoom::ScheduleBot() {
  if (botPending_ || closed_ || shutdown_) return;
  const auto toAct = table_.ToAct();
  if (!toAct || !IsBot(*toAct)) return;
  botPending_ = true;
  botTimer_->expires_after(config_.botThink);
  botTimer_->async_wait([weak = weak_from_this()](const std::error_code& ec) {
    auto self = weak.lock();
    if (!self) return;
    self->botPending_ = false;
    if (ec || self->closed_ || self->shutdown_) return;
    const auto result = BotDriver::ActOnce(
        self->table_, [&](UserId id) { return self->IsBot(id); }, *self->random_);
    if (result && !result->ok)
      spdlog::warn("table {}: a bot's move was refused: {}", self->roomName_, result->message);
    self->Flush();
    self->ScheduleBot();
  });
}

void TableRoom::ScheduleTick() {
  if (closed_ || shutdown_) return;
  tickTimer_->expires_at(ticks_.Next(asio::steady_timer::clock_type::now()));
  tickTimer_->async_wait([weak = weak_from_this()](const std::error_code& ec) {
    auto self = weak.lock();
    if (!self || ec) return;
    self->OnTick();
  });
}

void TableRoom::OnTick() {
  if (closed_ || shutdown_) return;
  // The engine's clock waits while a finished hand is being booked: no hand is dealt on chips the store
  // does not hold yet, and the result stays up for its full time once it is shown.
  if (held_.empty()) table_.Tick();
  Flush();
  Rebalance();
  CloseIfDeserted();
  ScheduleBot();
  ScheduleTick();
}

void TableRoom::CloseIfDeserted() {
  if (closed_ || people_.load() > 0 || reserved_.load() > 0 || InHand(table_.State())) return;
  closed_ = true;
  SeatsChanged();
  for (const auto& id : table_.Players())
    table_.Leave(id);
  Flush();
  tickTimer_->cancel();
  botTimer_->cancel();
  // The room goes, and the directory forgets the table, once the store has done what the table handed
  // it: whoever sees the table gone finds the chips he had there back in his balance.
  storeWorker_->Post([weak = weak_from_this(), strand = room_->GetStrand()] {
    asio::post(strand, [weak] {
      if (auto self = weak.lock()) self->FinishClosing();
    });
  });
}

void TableRoom::FinishClosing() {
  zone_.RemoveRoom(room_);
  seated_.clear();
  spdlog::info("table {}: closed", roomName_);
  if (closedHandler_) closedHandler_(*this);
}

}  // namespace server::game
