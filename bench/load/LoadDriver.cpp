// A load driver: the server (zone, lobby, store, tables; no bots) in this process, and N protocol-level
// players over loopback in a child process of their own, five to a table, playing hand after hand. Each
// player packs when its turn comes, so hands keep cycling; the driver measures the time from sending a
// pack to receiving the table's broadcast of it ("isPacked" on the player), the server's memory per
// connection and its processor time.
//
//   load_driver [players=200] [seconds=10] [player threads=2] [server threads=4]
//   (the goal: 2000 players on 400 tables)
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

#include "bench/load/LoadPlayers.h"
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

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

// The players' side, in a process of its own so that they do not count in the server's memory figure.
int RunPlayersProcess(const loadbench::PlayerOptions& options) {
  const auto figures = loadbench::RunPlayers(options);
  const auto& l = figures.latencyMs;
  std::printf("clients: %d asked, %d seated, %d failed\n", options.players, figures.seated, figures.failed);
  std::printf("tables: %d (five seats each)\n", (figures.seated + 4) / 5);
  std::printf("actions measured over %.1f s: %zu packs (%.0f a second)\n", figures.measuredSeconds, l.size(),
              figures.measuredSeconds > 0 ? static_cast<double>(l.size()) / figures.measuredSeconds : 0.0);
  std::printf(
      "pack to its broadcast: p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms (goal p99 < 10 ms)\n",
      Percentile(l, 0.5), Percentile(l, 0.9), Percentile(l, 0.99), Percentile(l, 1.0));
  return figures.seated == options.players ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--players" && argc > 5) {
    spdlog::set_level(spdlog::level::warn);
    loadbench::PlayerOptions options;
    options.port = static_cast<std::uint16_t>(std::atoi(argv[2]));
    options.players = std::atoi(argv[3]);
    options.seconds = std::atoi(argv[4]);
    options.threads = std::max(1, std::atoi(argv[5]));
    return RunPlayersProcess(options);
  }
  const int clients = argc > 1 ? std::atoi(argv[1]) : 200;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  const int threads = std::max(1, argc > 3 ? std::atoi(argv[3]) : 2);
  const int serverThreads = std::max(1, argc > 4 ? std::atoi(argv[4]) : 4);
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
  net.threads = serverThreads;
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
  const double cpuBefore = CpuSeconds();
  const auto started = std::chrono::steady_clock::now();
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
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("server processor time: %.1f s in %.1f s of the run (%.0f%% of one core; %d network threads)\n",
              CpuSeconds() - cpuBefore, wall, wall > 0 ? 100.0 * (CpuSeconds() - cpuBefore) / wall : 0.0,
              serverThreads);
  server->Stop();
  tables->Shutdown();
  tables.reset();
  server.reset();
  std::filesystem::remove_all(folder);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
