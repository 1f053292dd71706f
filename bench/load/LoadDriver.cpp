// A load driver: the server (zone, lobby, store, tables; no bots) in this process, and N protocol-level
// players over loopback in a child process of their own, five to a table, playing hand after hand. Each
// player packs when its turn comes, so hands keep cycling; the driver measures the time from sending a
// pack to receiving the table's broadcast of it ("isPacked" on the player), and the server's memory per
// connection. The players' events are pumped by several threads, each owning a slice of the players.
//
//   load_driver [players=200] [seconds=10] [pumping threads=8]     (the goal: 2000 players on 400 tables)
#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/netlib/Room.h"
#include "platform/netlib/ServerClient.h"
#include "platform/netlib/User.h"
#include "protocol/ParamObject.h"
#include "server/game/GameConfig.h"
#include "server/game/TableDirectory.h"
#include "server/lobby/LobbyConfig.h"
#include "server/lobby/LobbyModule.h"
#include "server/lobby/LobbyService.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Server.h"
#include "server/store/Store.h"
#include "server/store/StoreRecords.h"

namespace {

using Clock = std::chrono::steady_clock;

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

std::optional<std::string> DevToken(std::string_view token) {
  if (token.rfind("dev:", 0) != 0) return std::nullopt;
  return std::string(token.substr(4));
}

struct Player {
  std::shared_ptr<netlib::ServerClient> client = netlib::ServerClient::Create();
  std::string name;
  bool loggedIn = false;
  bool seated = false;
  bool failed = false;
  Clock::time_point packSent{};
  bool waitingForPack = false;
  std::vector<double>* latencies = nullptr;  // the driver thread's own list
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

// The players' side, in a process of its own so that their threads do not compete with the server's
// memory figure: N clients on `port`, each packing on its turn.
int RunPlayers(std::uint16_t port, int clients, int seconds, int threads) {
  netlib::ConfigData config;
  config.port = port;
  config.zone = "TeenPatti";
  std::vector<std::unique_ptr<Player>> players;
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(threads));
  for (auto& l : latencies)
    l.reserve(1 << 16);
  for (int i = 0; i < clients; ++i) {
    auto p = std::make_unique<Player>();
    p->name = "load" + std::to_string(i);
    Player* raw = p.get();
    raw->latencies = &latencies[static_cast<std::size_t>(i % threads)];
    using T = netlib::ServerEventType;
    raw->client->AddEventListener(T::kConnection, [raw](const netlib::ServerEvent& e) {
      if (!e.success) {
        raw->failed = true;
        return;
      }
      auto params = protocol::ParamObject::Create();
      params->PutUtfString("token", "dev:" + raw->name);
      raw->client->Login("", "", "TeenPatti", params);
    });
    raw->client->AddEventListener(T::kLogin, [raw](const netlib::ServerEvent&) {
      raw->loggedIn = true;
      raw->client->JoinRoom("The Lobby");
    });
    raw->client->AddEventListener(T::kRoomJoin, [raw](const netlib::ServerEvent& e) {
      if (e.room && e.room->Name() == "The Lobby") {
        auto params = protocol::ParamObject::Create();
        params->PutLong("boot_amount", 10);
        raw->client->SendExtensionRequest("req::join::teenpatti", params);
      } else {
        raw->seated = true;
      }
    });
    raw->client->AddEventListener(T::kUserVariablesUpdate, [raw](const netlib::ServerEvent& e) {
      if (!e.user || !e.user->IsItMe()) return;
      for (const std::string& name : e.changedVars) {
        auto var = e.user->GetVariable(name);
        if (!var || var->IsNull() || var->Type() != protocol::ValueType::kBool) continue;
        if (name == "isPacked" && var->GetBoolValue() && raw->waitingForPack) {
          raw->waitingForPack = false;
          raw->latencies->push_back(
              std::chrono::duration<double, std::milli>(Clock::now() - raw->packSent).count());
        }
        if (name == "turn" && var->GetBoolValue() && !raw->waitingForPack) {
          auto params = protocol::ParamObject::Create();
          params->PutUtfString("token", "dev:" + raw->name);
          raw->packSent = Clock::now();
          raw->waitingForPack = true;
          raw->client->SendExtensionRequest("control.pack", params, raw->client->LastJoinedRoom());
        }
      }
    });
    raw->client->Connect(config);
    players.push_back(std::move(p));
  }

  // Each driver thread pumps its slice of the clients until `until`; `measure` clears the figures first.
  auto drive = [&](Clock::time_point until, bool measure) {
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
      pool.emplace_back([&, t] {
        if (measure) latencies[static_cast<std::size_t>(t)].clear();
        while (Clock::now() < until) {
          for (std::size_t i = static_cast<std::size_t>(t); i < players.size();
               i += static_cast<std::size_t>(threads)) {
            players[i]->client->ProcessEvents();
          }
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
      });
    }
    for (auto& th : pool)
      th.join();
  };
  auto seatedCount = [&] {
    return std::count_if(players.begin(), players.end(), [](const auto& p) { return p->seated; });
  };
  // Everyone seated (or a minute gone), then the measured play.
  const auto seatDeadline = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < seatDeadline && seatedCount() < clients)
    drive(Clock::now() + std::chrono::milliseconds(200), false);
  const auto seatedNow = seatedCount();
  drive(Clock::now() + std::chrono::seconds(seconds), true);
  std::vector<double> latenciesMs;
  for (const auto& l : latencies)
    latenciesMs.insert(latenciesMs.end(), l.begin(), l.end());

  const auto failed = std::count_if(players.begin(), players.end(), [](const auto& p) { return p->failed; });
  std::printf("clients: %d asked, %ld seated, %ld failed to connect\n", clients, static_cast<long>(seatedNow),
              static_cast<long>(failed));
  std::printf("tables: about %ld (five seats each)\n", static_cast<long>((seatedNow + 4) / 5));
  std::printf("actions measured over %d s: %zu packs\n", seconds, latenciesMs.size());
  std::printf("pack to its broadcast: p50 %.2f ms, p99 %.2f ms, max %.2f ms (goal p99 < 10 ms)\n",
              Percentile(latenciesMs, 0.5), Percentile(latenciesMs, 0.99), Percentile(latenciesMs, 1.0));

  for (auto& p : players)
    p->client->Disconnect();
  return seatedNow == clients ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--players" && argc > 5) {
    spdlog::set_level(spdlog::level::warn);
    return RunPlayers(static_cast<std::uint16_t>(std::atoi(argv[2])), std::atoi(argv[3]), std::atoi(argv[4]),
                      std::max(1, std::atoi(argv[5])));
  }
  const int clients = argc > 1 ? std::atoi(argv[1]) : 200;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  const int threads = std::max(1, argc > 3 ? std::atoi(argv[3]) : 8);
  spdlog::set_level(spdlog::level::warn);

  const auto folder = std::filesystem::temp_directory_path() / ("tp-load-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  server::store::StoreOptions storeOptions;
  storeOptions.newAccountGrant = 1'000'000;
  storeOptions.fullSync = false;  // the disk flush per hand is measured by the store's own figures
  std::string error;
  server::lobby::LobbyModule module;
  module.store = server::store::Store::Open(folder / "teenpatti.sqlite3", storeOptions, error);
  if (!module.store) {
    std::fprintf(stderr, "load_driver: %s\n", error.c_str());
    return 1;
  }
  module.config = server::lobby::LobbyConfig::Defaults(std::time(nullptr));
  module.config.bootTables = {{10, 100}};

  server::net::ServerConfig net;
  net.port = 0;
  net.threads = 4;
  auto server = std::make_unique<server::net::Server>(net, std::make_shared<server::net::DevLoginCheck>());
  auto& zone = server->GetZone();
  server::lobby::LobbyHooks hooks;
  hooks.verifyToken = DevToken;
  module.lobby =
      server::lobby::InstallLobby(zone, *zone.FindRoom("The Lobby"), *module.store, module.config, hooks);
  server::game::GameConfig game;
  game.bots = 0;
  game.verifyToken = DevToken;
  game.table.countdownSeconds = 2;
  game.table.resultSeconds = 1;
  game.table.dealSeconds = 1;
  auto tables = server::game::InstallTables(zone, module, game);
  server->Start();
  const long baseline = ResidentKiB();

  // The players run in a child process (this program again, with --players); meanwhile the server's
  // resident memory is sampled here.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> args = {self,
                                   "--players",
                                   std::to_string(server->Port()),
                                   std::to_string(clients),
                                   std::to_string(seconds),
                                   std::to_string(threads)};
  std::vector<char*> argvChild;
  for (auto& a : args)
    argvChild.push_back(a.data());
  argvChild.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::execv(argvChild[0], argvChild.data());
    ::_exit(127);
  }
  long peak = baseline;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    peak = std::max(peak, ResidentKiB());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::printf(
      "server process memory: %ld KiB idle, %ld KiB at most with the players; %.1f KiB per connection "
      "and seat (goal: under 16 KiB per connection)\n",
      baseline, peak, clients > 0 ? static_cast<double>(peak - baseline) / clients : 0.0);
  server->Stop();
  tables->Shutdown();
  tables.reset();
  server.reset();
  std::filesystem::remove_all(folder);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
