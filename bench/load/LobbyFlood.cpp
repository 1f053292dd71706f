// The lobby under one flooding user: the server (zone, lobby, real store with the interactive PIN hash) in
// this process, one client that sends transfers with the right PIN as fast as the server answers them
// (eight in flight), and one other client that asks for its chips and times each answer. The victim's
// round trips are measured first alone, then while the flood runs, with the same requests both times.
//
//   lobby_flood [seconds=5] [server threads=4] [rate limit=1: on, 0: off, to see the hashing pool alone]
//   (the goal: the victim's p99 stays under 50 ms during the flood)
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/netlib/ServerClient.h"
#include "server/lobby/LobbyConfig.h"
#include "server/lobby/LobbyService.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Room.h"
#include "server/net/Server.h"
#include "server/store/Store.h"

namespace {

using Clock = std::chrono::steady_clock;
using netlib::ServerEventType;

std::optional<std::string> DevToken(std::string_view token) {
  if (token.rfind("dev:", 0) != 0) return std::nullopt;
  return std::string(token.substr(4));
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// A logged-in lobby member whose extension responses are counted by name.
class Member {
 public:
  Member(std::uint16_t port, const std::string& name) : name_(name) {
    client_->AddEventListener(ServerEventType::kConnection, [this](const netlib::ServerEvent&) { ++step_; });
    client_->AddEventListener(ServerEventType::kLogin, [this](const netlib::ServerEvent&) { ++step_; });
    client_->AddEventListener(ServerEventType::kRoomJoin, [this](const netlib::ServerEvent&) { ++step_; });
    client_->AddEventListener(ServerEventType::kExtensionResponse,
                              [this](const netlib::ServerEvent& e) { last_ = e.cmd, ++answers_; });
    netlib::ConfigData config;
    config.host = "127.0.0.1";
    config.port = port;
    config.zone = "TeenPatti";
    client_->Connect(config);
    Until([&] { return step_ >= 1; });
    auto params = protocol::ParamObject::Create();
    params->PutUtfString("token", "dev:" + name_);
    client_->Login("", "", "TeenPatti", params);
    Until([&] { return step_ >= 2; });
    client_->JoinRoom("The Lobby");
    Until([&] { return step_ >= 3; });
  }

  void Send(const std::string& command, std::shared_ptr<protocol::ParamObject> params) {
    params->PutUtfString("token", "dev:" + name_);
    client_->SendExtensionRequest("control." + command, params, client_->GetRoomByName("The Lobby"));
  }
  bool Until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
      if (Clock::now() > deadline) return false;
      client_->ProcessEvents();
      if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
  }
  std::uint64_t Answers() const { return answers_; }

 private:
  std::string name_;
  std::shared_ptr<netlib::ServerClient> client_ = netlib::ServerClient::Create();
  int step_ = 0;
  std::string last_;
  std::uint64_t answers_ = 0;
};

// The victim's chips round trips for the given time, one at a time.
std::vector<double> Measure(Member& victim, int seconds) {
  std::vector<double> ms;
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < until) {
    const auto before = victim.Answers();
    const auto sent = Clock::now();
    victim.Send("chips", protocol::ParamObject::Create());
    if (!victim.Until([&] { return victim.Answers() > before; })) break;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return ms;
}

void Report(const char* what, const std::vector<double>& ms) {
  std::printf("%s: %zu round trips, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", what, ms.size(),
              Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(ms, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
  const int serverThreads = std::max(1, argc > 2 ? std::atoi(argv[2]) : 4);
  const bool rateLimit = argc > 3 ? std::atoi(argv[3]) != 0 : true;
  spdlog::set_level(spdlog::level::err);

  const auto folder = std::filesystem::temp_directory_path() / ("tp-flood-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  server::store::StoreOptions storeOptions;
  storeOptions.newAccountGrant = 1'000'000'000;
  storeOptions.fullSync = false;
  std::string error;
  auto store = server::store::Store::Open(folder / "teenpatti.sqlite3", storeOptions, error);
  if (!store) {
    std::fprintf(stderr, "lobby_flood: %s\n", error.c_str());
    return 1;
  }
  auto config = server::lobby::LobbyConfig::Defaults(std::time(nullptr));
  // Every flooded transfer reaches the PIN check instead of stopping at the pending-request cap.
  config.maxPendingTransfers = 1'000'000;
  if (!rateLimit) config.commandBurst = config.commandsPerSecond = 100'000;

  server::net::ServerConfig net;
  net.port = 0;
  net.threads = serverThreads;
  auto server = std::make_unique<server::net::Server>(net, std::make_shared<server::net::DevLoginCheck>());
  server::lobby::LobbyHooks hooks;
  hooks.verifyToken = DevToken;
  auto lobby = server::lobby::InstallLobby(server->GetZone(), *server->GetZone().FindRoom("The Lobby"),
                                           *store, config, hooks);
  server->Start();

  Member victim(server->Port(), "victim");
  Report("victim alone", Measure(victim, seconds));

  std::atomic<bool> flooding{true};
  std::atomic<std::uint64_t> flooded{0};
  std::thread flood([&] {
    Member flooder(server->Port(), "flooder");
    Member receiver(server->Port(), "receiver");
    auto transfer = [&] {
      auto params = protocol::ParamObject::Create();
      params->PutUtfString("to_username", "receiver");
      params->PutLong("points", 1);
      params->PutLong("my_pin", 4321);  // the first one sets it; every later one is right
      flooder.Send("points_transfer_request", params);
    };
    constexpr int kInFlight = 8;
    for (int i = 0; i < kInFlight; ++i)
      transfer();
    std::uint64_t seen = 0;
    while (flooding) {
      flooder.Until([&] { return flooder.Answers() > seen || !flooding; }, std::chrono::seconds(1));
      for (; seen < flooder.Answers(); ++seen)
        transfer();
    }
    flooded = flooder.Answers();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto started = Clock::now();
  Report("victim while one user floods", Measure(victim, seconds));
  flooding = false;
  flood.join();
  const double wall = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf("flooder: %llu transfers answered (%.0f a second)\n",
              static_cast<unsigned long long>(flooded.load()), static_cast<double>(flooded.load()) / wall);
  server->Stop();
  lobby.reset();
  store.reset();
  std::filesystem::remove_all(folder);
  return 0;
}
