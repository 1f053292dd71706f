#include "server/game/TableDirectory.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <set>

#include "protocol/ErrorCode.h"
#include "protocol/Fields.h"
#include "protocol/Message.h"
#include "protocol/ParamArray.h"
#include "protocol/WholeNumber.h"
#include "server/game/TableRoom.h"
#include "server/lobby/LobbyModule.h"
#include "server/net/Room.h"
#include "server/net/User.h"
#include "server/net/WireFrame.h"
#include "server/net/Zone.h"
#include "server/store/Store.h"
#include "server/table/SeededRandom.h"
#include "server/table/SodiumRandom.h"

namespace server::game {
namespace {

using protocol::ErrorCode;
namespace fd = protocol::field;

constexpr char kCodeLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";  // nothing that reads as another

}  // namespace

TableDirectory::TableDirectory(net::Zone& zone, lobby::LobbyModule& lobby, GameConfig config)
    : zone_(zone),
      lobby_(lobby),
      config_(std::move(config)),
      codeState_(config_.seed.value_or(0) ^ 0x5eed),
      runId_(std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count()),
      storeWorker_(std::make_shared<lobby::StoreWorker>()) {}

TableDirectory::~TableDirectory() = default;

void TableDirectory::Install() {
  std::weak_ptr<TableDirectory> weak = weak_from_this();
  zone_.AddRequestHandler(kJoinByBoot, [weak](const net::ExtensionRequest& r) {
    if (auto self = weak.lock()) self->JoinByBoot(r);
  });
  zone_.AddRequestHandler(kJoinByReferral, [weak](const net::ExtensionRequest& r) {
    if (auto self = weak.lock()) self->JoinByReferral(r);
  });
}

std::vector<store::StakeDisagreement> TableDirectory::Shutdown() {
  const auto tables = Tables();
  for (const auto& table : tables)
    table->Shutdown();
  storeWorker_->Drain();
  std::vector<store::StakeDisagreement> found;
  std::set<std::string> open;
  for (const auto& table : tables) {
    open.insert(table->LedgerKey());
    for (auto& d : table->AuditStakes())
      found.push_back(std::move(d));
  }
  // Earlier runs' stakes wait for the next start to return them; this run's belong to a table.
  const std::string prefix = LedgerKeyPrefix();
  for (const auto& stake : lobby_.store->Stakes()) {
    if (stake.tableKey.rfind(prefix, 0) == 0 && !open.count(stake.tableKey) && stake.amount != 0)
      found.push_back({stake.account, stake.tableKey, 0, stake.amount});
  }
  for (const auto& d : found) {
    spdlog::error("tables: STAKES DISAGREE: table {} shows {} chips of account {}, the store holds {}",
                  d.tableKey, d.tableView, d.account, d.stake);
  }
  if (found.empty()) {
    spdlog::info("tables: every seat of {} tables agrees with the store's stakes", tables.size());
  } else {
    spdlog::error("tables: {} seats disagree with the store's stakes; check-ledger reports them",
                  found.size());
  }
  if (!lobby_.store->RecordStakeAudit(found)) spdlog::error("tables: the stake audit could not be stored");
  return found;
}

std::string TableDirectory::LedgerKeyPrefix() const {
  return "table:" + std::to_string(runId_) + ":";
}

std::vector<std::shared_ptr<TableRoom>> TableDirectory::Tables() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<TableRoom>> out;
  for (const auto& [code, table] : tables_)
    out.push_back(table);
  return out;
}

std::shared_ptr<TableRoom> TableDirectory::FindByCode(const std::string& code) const {
  std::lock_guard lock(mutex_);
  const auto it = tables_.find(code);
  return it == tables_.end() ? nullptr : it->second;
}

std::string TableDirectory::NormaliseCode(const std::string& typed) {
  std::string code;
  for (const char c : typed) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return code.size() >= 4 && code.size() <= 16 ? code : std::string();
}

std::string TableDirectory::NewCode() {
  // Codes only name tables, they guard nothing; a seed makes them repeatable in tests.
  std::string code;
  for (;;) {
    code.clear();
    std::uint32_t draw[6];
    if (config_.seed) {
      SeededRandom random(codeState_++);
      for (auto& d : draw)
        d = random.Uniform(sizeof(kCodeLetters) - 1);
    } else {
      SodiumRandom random;
      for (auto& d : draw)
        d = random.Uniform(sizeof(kCodeLetters) - 1);
    }
    for (const auto d : draw)
      code += kCodeLetters[d];
    std::lock_guard lock(mutex_);
    if (!tables_.count(code)) return code;
  }
}

const lobby::BootTable* TableDirectory::FindBoot(const protocol::ParamObject& params, bool& present) const {
  const auto* value = params.Find("boot_amount");
  present = value != nullptr && !value->IsNull();
  if (!present) return nullptr;
  const std::int64_t boot = protocol::WholeNumber(*value).value_or(-1);
  const auto& boots = lobby_.config.bootTables;
  const auto it = std::find_if(boots.begin(), boots.end(), [&](const auto& b) { return b.boot == boot; });
  return it == boots.end() ? nullptr : &*it;
}

void TableDirectory::Refuse(net::User& sender, std::int32_t code, const std::vector<std::string>& args,
                            const std::string& message) const {
  spdlog::info("tables: join of user {} refused ({}): {}", sender.Id(), code, message);
  if (code != static_cast<std::int32_t>(ErrorCode::kRoomFull) &&
      code != static_cast<std::int32_t>(ErrorCode::kInvalidReferral)) {
    // The join error's text says little here; the reason goes along as an error toast.
    auto params = protocol::ParamObject::Create();
    params->PutUtfString("message", message);
    sender.SendResponse("error", params);
  }
  auto error = protocol::NewMessage(protocol::MessageType::kRoomJoinError);
  error->PutInt(fd::kCode, code);
  auto list = protocol::ParamArray::Create();
  for (const auto& a : args)
    list->AddUtfString(a);
  error->PutParamArray(fd::kArgs, list);
  sender.SendFrame(net::MakeFrame(*error, zone_.Config().limits));
}

bool TableDirectory::AtAnotherTable(const net::ExtensionRequest& request) const {
  for (const auto& room : request.user->Rooms()) {
    if (room->Group() == "table") {
      Refuse(*request.user, static_cast<std::int32_t>(ErrorCode::kAlreadyInRoom), {room->Name()},
             "You are already seated at a table.");
      return true;
    }
  }
  return false;
}

std::shared_ptr<TableRoom> TableDirectory::OpenTable(const lobby::BootTable& boot, std::string code,
                                                     bool isPrivate, bool botsWelcome) {
  std::uint64_t number;
  {
    std::lock_guard lock(mutex_);
    number = nextNumber_++;
  }
  std::weak_ptr<TableDirectory> weak = weak_from_this();
  const std::string ledgerKey = LedgerKeyPrefix() + std::to_string(number);
  const auto closed = [weak](const TableRoom& room) {
    auto self = weak.lock();
    if (!self) return;
    std::lock_guard lock(self->mutex_);
    const auto it = self->tables_.find(room.Code());
    if (it != self->tables_.end() && it->second.get() == &room) self->tables_.erase(it);
  };
  const auto seats = [weak](const TableRoom& room) {
    if (auto self = weak.lock()) self->ListSeats(room);
  };
  auto table = std::make_shared<TableRoom>(zone_, lobby_, config_, boot, code, isPrivate, number, ledgerKey,
                                           storeWorker_, closed, seats);
  table->WelcomeBots(botsWelcome);
  if (!table->Open()) return nullptr;
  {
    std::lock_guard lock(mutex_);
    tables_[code] = table;
  }
  ListSeats(*table);
  spdlog::info("tables: opened {} (boot {}{}{})", table->RoomName(), boot.boot, isPrivate ? ", private" : "",
               isPrivate && botsWelcome ? ", with bots" : "");
  return table;
}

bool TableDirectory::BeginJoin(const net::ExtensionRequest& request) {
  if (AtAnotherTable(request)) return false;
  bool first = false;
  {
    std::lock_guard lock(mutex_);
    first = joining_.insert(request.user->Id()).second;
  }
  // A second join while the first is on its way would seat him twice.
  if (!first) {
    Refuse(*request.user, static_cast<std::int32_t>(ErrorCode::kAlreadyInRoom), {request.cmd},
           "You are already joining a table.");
  }
  return first;
}

void TableDirectory::EndJoin(std::int32_t user) {
  std::lock_guard lock(mutex_);
  joining_.erase(user);
}

void TableDirectory::Seat(const std::shared_ptr<net::User>& user, const std::shared_ptr<TableRoom>& table,
                          bool byBoot, int retries) {
  table->Reserve();
  std::weak_ptr<TableDirectory> weak = weak_from_this();
  const lobby::BootTable boot{table->Boot(), 0};
  table->Admit(user, [weak, user, byBoot, boot, retries](const TableRoom::Refusal* refusal) {
    auto self = weak.lock();
    if (!self) return;
    if (!refusal) return self->EndJoin(user->Id());
    // A public table that filled or closed meanwhile: a new one will do.
    if (byBoot && retries > 0 && refusal->code == static_cast<std::int32_t>(ErrorCode::kRoomFull)) {
      asio::post(self->zone_.GetStrand(), [self, user, boot, retries] {
        const auto& boots = self->lobby_.config.bootTables;
        const auto it =
            std::find_if(boots.begin(), boots.end(), [&](const auto& b) { return b.boot == boot.boot; });
        auto next = it == boots.end() ? nullptr : self->OpenTable(*it, self->NewCode(), false);
        if (next) return self->Seat(user, next, true, retries - 1);
        self->EndJoin(user->Id());
        self->Refuse(*user, static_cast<std::int32_t>(ErrorCode::kRoomFull), {}, "The table is full.");
      });
      return;
    }
    self->EndJoin(user->Id());
    self->Refuse(*user, refusal->code, refusal->args, refusal->message);
  });
}

void TableDirectory::JoinByBoot(const net::ExtensionRequest& request) {
  if (!BeginJoin(request)) return;
  const std::int32_t id = request.user->Id();
  bool present = false;
  const auto* boot = FindBoot(*request.params, present);
  if (!boot) {
    EndJoin(id);
    return Refuse(*request.user, static_cast<std::int32_t>(ErrorCode::kHandlerFailed), {kJoinByBoot},
                  present ? "There is no table with that boot amount." : "\"boot_amount\" is missing.");
  }
  std::shared_ptr<TableRoom> best = FindSeat(boot->boot);
  if (!best) best = OpenTable(*boot, NewCode(), false);
  if (!best) {
    EndJoin(id);
    return Refuse(*request.user, static_cast<std::int32_t>(ErrorCode::kHandlerFailed), {kJoinByBoot},
                  "No table could be opened.");
  }
  Seat(request.user, best, true, 2);
}

void TableDirectory::JoinByReferral(const net::ExtensionRequest& request) {
  if (!BeginJoin(request)) return;
  const std::int32_t id = request.user->Id();
  const bool create = request.params->FindBool("create").value_or(false);
  const bool bots = request.params->FindBool("bots").value_or(false);
  const std::string* typed = request.params->FindUtfString("referral_code");
  const std::string code = typed ? NormaliseCode(*typed) : std::string();
  const auto invalid = [&] {
    EndJoin(id);
    Refuse(*request.user, static_cast<std::int32_t>(ErrorCode::kInvalidReferral), {},
           "Invalid referral code.");
  };
  std::shared_ptr<TableRoom> table;
  if (create) {
    // A new private table under a code nobody has yet; the creator learns it from the room's name.
    bool present = false;
    const auto* boot = FindBoot(*request.params, present);
    if (!boot) {
      EndJoin(id);
      return Refuse(*request.user, static_cast<std::int32_t>(ErrorCode::kHandlerFailed), {kJoinByReferral},
                    present ? "There is no table with that boot amount." : "\"boot_amount\" is missing.");
    }
    table = OpenTable(*boot, NewCode(), true, bots);
    if (!table) {
      EndJoin(id);
      return Refuse(*request.user, static_cast<std::int32_t>(ErrorCode::kHandlerFailed), {kJoinByReferral},
                    "No table could be opened.");
    }
    return Seat(request.user, table, false, 0);
  }
  if (code.empty()) return invalid();
  table = FindByCode(code);
  if (!table || table->IsClosed()) {
    // A code no table has opens a private table, when the request says at what boot.
    bool present = false;
    const auto* boot = FindBoot(*request.params, present);
    if (!boot) return invalid();
    table = OpenTable(*boot, code, true, bots);
    if (!table) return invalid();
  }
  if (table->SeatsForPeople() <= 0) {
    EndJoin(id);
    return Refuse(*request.user, static_cast<std::int32_t>(ErrorCode::kRoomFull), {}, "The table is full.");
  }
  Seat(request.user, table, false, 0);
}

std::shared_ptr<TableRoom> TableDirectory::FindSeat(std::int64_t boot) const {
  std::lock_guard lock(mutex_);
  const auto found = withSeats_.find(boot);
  if (found == withSeats_.end()) return nullptr;
  for (const auto& [place, weak] : found->second) {
    // The list follows every change of seats; the table's own counters have the last word.
    auto table = weak.lock();
    if (table && !table->IsClosed() && table->SeatsForPeople() > 0) return table;
  }
  return nullptr;
}

void TableDirectory::ListSeats(const TableRoom& table) {
  std::lock_guard lock(mutex_);
  const auto was = listed_.find(table.Number());
  if (was != listed_.end()) {
    const auto boot = withSeats_.find(was->second.boot);
    boot->second.erase({-was->second.taken, table.Number()});
    if (boot->second.empty()) withSeats_.erase(boot);
  }
  const int free = table.SeatsForPeople();
  const auto open = tables_.find(table.Code());
  if (table.IsPrivate() || table.IsClosed() || free <= 0 || open == tables_.end() ||
      open->second.get() != &table) {
    if (was != listed_.end()) listed_.erase(was);
    return;
  }
  // Counted from the free seats, as the join reads them, the list's order follows the seats taken.
  const int taken = Table::kSeats - free;
  withSeats_[table.Boot()][{-taken, table.Number()}] = open->second;
  listed_[table.Number()] = {table.Boot(), taken};
}

std::shared_ptr<TableDirectory> InstallTables(net::Zone& zone, lobby::LobbyModule& lobby,
                                              const GameConfig& config) {
  auto directory = std::make_shared<TableDirectory>(zone, lobby, config);
  directory->Install();
  return directory;
}

}  // namespace server::game
