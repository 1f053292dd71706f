// A load driver: the server (zone, lobby, store, tables; no bots) in this process, and N protocol-level
// players over loopback in a child process of their own, five to a table, playing hand after hand. Each
// player packs when its turn comes, so hands keep cycling; the driver measures the time from sending a
// pack to receiving the table's broadcast of it ("isPacked" on the player), the server's memory per
// connection and its processor time, split into seating (connect, log in, join, sit down) and play
// (the measured window). The driver reports its own processor time beside the server's: a player loop
// busy most of the window means the figures measure the driver, and it says so.
//
//   load_driver [players=200] [seconds=10] [player loops=auto] [server threads=4] [server cpus] [player cpus]
//   (auto: one loop per 1,250 players, at least 2, at most the cores the players may run on; cpus as
//   taskset takes them, e.g. 9-11 or 0,2,4-6: the server and the players each keep to their own)
#include <poll.h>
#include <sched.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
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

// Reads a processor list as taskset takes it ("9-11", "0,2,4-6") into `set`; "" or "-" is the processors
// this process may use now.
bool ParseCpus(const std::string& cpus, cpu_set_t& set) {
  if (cpus.empty() || cpus == "-") return ::sched_getaffinity(0, sizeof(set), &set) == 0;
  CPU_ZERO(&set);
  std::size_t at = 0;
  while (at < cpus.size()) {
    char* end = nullptr;
    const long first = std::strtol(cpus.c_str() + at, &end, 10);
    long last = first;
    if (end == cpus.c_str() + at) return false;
    at = static_cast<std::size_t>(end - cpus.c_str());
    if (at < cpus.size() && cpus[at] == '-') {
      last = std::strtol(cpus.c_str() + at + 1, &end, 10);
      at = static_cast<std::size_t>(end - cpus.c_str());
    }
    if (first < 0 || last < first || last >= CPU_SETSIZE) return false;
    for (long c = first; c <= last; ++c)
      CPU_SET(static_cast<int>(c), &set);
    if (at < cpus.size() && cpus[at] != ',') return false;
    if (at < cpus.size()) ++at;
  }
  return true;
}

// Keeps this process (and what it starts) to the listed processors; "" or "-" leaves it where it is.
// False when the list cannot be read or applied.
bool PinTo(const std::string& cpus) {
  if (cpus.empty() || cpus == "-") return true;
  cpu_set_t set;
  return ParseCpus(cpus, set) && ::sched_setaffinity(0, sizeof(set), &set) == 0;
}

// Clock ticks the processors of `set` have been busy (not idle, not waiting for the disk) since boot.
double BusySeconds(const cpu_set_t& set) {
  std::ifstream stat("/proc/stat");
  std::string line;
  double ticks = 0;
  while (std::getline(stat, line)) {
    if (line.rfind("cpu", 0) != 0 || line.size() < 4 || !std::isdigit(static_cast<unsigned char>(line[3])))
      continue;
    std::istringstream fields(line.substr(3));
    int cpu = -1;
    double user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    fields >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
    if (cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &set))
      ticks += user + nice + system + irq + softirq + steal;
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The processor time of another process so far (its threads, not its children), from /proc/<pid>/stat.
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');  // the name may hold spaces
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atof(field.c_str());
    if (i == 15) stime = std::atof(field.c_str());
  }
  return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The processors this process may run on.
int UsableCores() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof(set), &set) != 0)
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, CPU_COUNT(&set));
}

// As many descriptors as the hard limit allows: each player, and each of the server's sessions, is one.
long RaiseFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
  ::getrlimit(RLIMIT_NOFILE, &limit);
  return static_cast<long>(limit.rlim_cur);
}

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

// The players' side, in a process of its own so that they do not count in the server's memory figure.
// Each phase is told to the server's side as one byte on `phases`.
int RunPlayersProcess(loadbench::PlayerOptions options, int phases) {
  options.onPhase = [phases](loadbench::Phase phase) {
    const char byte = static_cast<char>('0' + static_cast<int>(phase));
    if (::write(phases, &byte, 1) != 1) std::fprintf(stderr, "load_driver: cannot report a phase\n");
  };
  const auto figures = loadbench::RunPlayers(options);
  const auto& l = figures.latencyMs;
  std::printf("clients: %d asked, %d seated, %d failed, seated in %.1f s\n", options.players, figures.seated,
              figures.failed, figures.seatingSeconds);
  std::printf("tables: %d (five seats each)\n", (figures.seated + 4) / 5);
  std::printf("actions measured over %.1f s: %zu packs (%.0f a second)\n", figures.measuredSeconds, l.size(),
              figures.measuredSeconds > 0 ? static_cast<double>(l.size()) / figures.measuredSeconds : 0.0);
  std::printf(
      "pack to its broadcast: p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms (goal p99 < 10 ms)\n",
      Percentile(l, 0.5), Percentile(l, 0.9), Percentile(l, 0.99), Percentile(l, 1.0));
  const double window = figures.measuredSeconds > 0 ? figures.measuredSeconds : 1;
  // How evenly the packs came: tables whose hands run in step send them in bursts, and a burst, not the
  // average rate, is what the server's tail meets.
  std::vector<int> perTenth(static_cast<std::size_t>(window * 10) + 1, 0);
  for (double at : figures.sentAtMs)
    ++perTenth[std::min(perTenth.size() - 1, static_cast<std::size_t>(std::max(0.0, at) / 100))];
  if (!figures.sentAtMs.empty()) {
    std::printf("packs per 100 ms: %.0f on average, %d in the busiest\n",
                static_cast<double>(figures.sentAtMs.size()) / (window * 10),
                *std::max_element(perTenth.begin(), perTenth.end()));
  }
  double busiest = 0;
  for (double cpu : figures.loopCpuSeconds)
    busiest = std::max(busiest, cpu / window);
  std::printf(
      "driver processor time over the window: %.2f s (%.0f%% of one core; %zu player loops, the "
      "busiest %.0f%% busy)\n",
      figures.driverCpuSeconds, 100.0 * figures.driverCpuSeconds / window, figures.loopCpuSeconds.size(),
      100.0 * busiest);
  if (busiest > 0.7)
    std::printf(
        "warning: a player loop was busy %.0f%% of the window; the driver may be the bottleneck, "
        "give it more loops\n",
        100.0 * busiest);
  return figures.seated == options.players ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--players" && argc > 7) {
    spdlog::set_level(spdlog::level::warn);
    if (!PinTo(argv[7])) {
      std::fprintf(stderr, "load_driver: cannot keep the players to processors %s\n", argv[7]);
      return 1;
    }
    const long files = RaiseFileLimit();
    loadbench::PlayerOptions options;
    options.port = static_cast<std::uint16_t>(std::atoi(argv[2]));
    options.players = std::atoi(argv[3]);
    options.seconds = std::atoi(argv[4]);
    options.threads = std::atoi(argv[5]);
    if (options.threads <= 0)
      options.threads = std::clamp((options.players + 1249) / 1250, 2, std::max(2, UsableCores()));
    std::printf("players' process: %d loops on %d processors, %ld descriptors allowed\n", options.threads,
                UsableCores(), files);
    return RunPlayersProcess(options, std::atoi(argv[6]));
  }
  const int clients = argc > 1 ? std::atoi(argv[1]) : 200;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  // 0: the players' process picks, from the processors it may use.
  const int threads = argc > 3 && std::string(argv[3]) != "auto" ? std::max(1, std::atoi(argv[3])) : 0;
  const int serverThreads = std::max(1, argc > 4 ? std::atoi(argv[4]) : 4);
  const std::string serverCpus = argc > 5 ? argv[5] : "";
  const std::string playerCpus = argc > 6 ? argv[6] : "";
  spdlog::set_level(spdlog::level::warn);
  if (!PinTo(serverCpus)) {
    std::fprintf(stderr, "load_driver: cannot keep the server to processors %s\n", serverCpus.c_str());
    return 1;
  }
  const long files = RaiseFileLimit();
  std::printf("server: %d network threads on %d processors%s%s, %ld descriptors allowed\n", serverThreads,
              UsableCores(), serverCpus.empty() ? "" : " ", serverCpus.c_str(), files);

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
                                   std::to_string(threads),
                                   "",
                                   playerCpus.empty() ? "-" : playerCpus};
  int phases[2];
  if (::pipe(phases) != 0) {
    std::fprintf(stderr, "load_driver: cannot make a pipe\n");
    return 1;
  }
  args[6] = std::to_string(phases[1]);
  std::vector<char*> argvChild;
  for (auto& a : args)
    argvChild.push_back(a.data());
  argvChild.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(phases[0]);
    ::execv(argvChild[0], argvChild.data());
    ::_exit(127);
  }
  ::close(phases[1]);
  const double cpuBefore = CpuSeconds();
  const auto started = Clock::now();
  // The server's processor time and the clock when each phase of the players began.
  double cpuAt[3] = {-1, -1, -1};
  double playersCpuAt[3] = {0, 0, 0};
  double busyAt[3] = {0, 0, 0};
  Clock::time_point at[3];
  // Other processes on the same processors take time from both sides: the run says how much.
  cpu_set_t runCpus;
  cpu_set_t playerSet;
  ParseCpus(serverCpus, runCpus);
  if (ParseCpus(playerCpus, playerSet)) CPU_OR(&runCpus, &runCpus, &playerSet);
  long peak = baseline;
  int status = 0;
  bool phasesOpen = true;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    peak = std::max(peak, ResidentKiB());
    pollfd p{phases[0], POLLIN, 0};
    if (phasesOpen && ::poll(&p, 1, 100) > 0) {
      char byte = 0;
      if (::read(phases[0], &byte, 1) != 1) {
        phasesOpen = false;
      } else if (byte >= '0' && byte <= '2') {
        const int phase = byte - '0';
        cpuAt[phase] = CpuSeconds();
        playersCpuAt[phase] = ProcessCpuSeconds(child);
        busyAt[phase] = BusySeconds(runCpus);
        at[phase] = Clock::now();
      }
    } else if (!phasesOpen) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ::close(phases[0]);
  std::printf(
      "server process memory: %ld KiB idle, %ld KiB at most with the players; %.1f KiB per connection "
      "and seat (goal: under 16 KiB per connection)\n",
      baseline, peak, clients > 0 ? static_cast<double>(peak - baseline) / clients : 0.0);
  const double wall = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf("server processor time: %.1f s in %.1f s of the run (%.0f%% of one core; %d network threads)\n",
              CpuSeconds() - cpuBefore, wall, wall > 0 ? 100.0 * (CpuSeconds() - cpuBefore) / wall : 0.0,
              serverThreads);
  if (cpuAt[0] >= 0) {
    const double seating = std::chrono::duration<double>(at[0] - started).count();
    std::printf("server processor time, seating: %.2f s in %.1f s (%.0f%% of one core)\n",
                cpuAt[0] - cpuBefore, seating, seating > 0 ? 100.0 * (cpuAt[0] - cpuBefore) / seating : 0.0);
  }
  if (cpuAt[1] >= 0 && cpuAt[2] >= 0) {
    const double play = std::chrono::duration<double>(at[2] - at[1]).count();
    std::printf("server processor time, play: %.2f s in %.1f s (%.0f%% of one core)\n", cpuAt[2] - cpuAt[1],
                play, play > 0 ? 100.0 * (cpuAt[2] - cpuAt[1]) / play : 0.0);
    if (play > 0) {
      const double busy = (busyAt[2] - busyAt[1]) / play;
      const double server = (cpuAt[2] - cpuAt[1]) / play;
      const double players = (playersCpuAt[2] - playersCpuAt[1]) / play;
      std::printf(
          "the run's %d processors over the window: %.2f cores busy, of which the server %.2f, the players "
          "%.2f, other processes %.2f\n",
          CPU_COUNT(&runCpus), busy, server, players, std::max(0.0, busy - server - players));
    }
  }
  server->Stop();
  tables->Shutdown();
  tables.reset();
  server.reset();
  std::filesystem::remove_all(folder);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
