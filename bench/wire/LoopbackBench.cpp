// Round trips through the real server over loopback, beside a bare TCP echo of the same size, and one room
// variable change fanned out to five users, beside the same change reaching one user.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/netlib/Room.h"
#include "platform/netlib/ServerClient.h"
#include "protocol/ParamObject.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Room.h"
#include "server/net/Server.h"
#include "server/net/User.h"

namespace {

using Clock = std::chrono::steady_clock;

// Context switches of the whole process (every thread: client, server, echo), voluntary and involuntary.
struct Switches {
  long voluntary = 0;
  long involuntary = 0;
  static Switches Now() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
  }
};

// Latency percentiles of the timed loop, and the process's context switches per iteration over it.
struct Percentiles {
  std::vector<double> samples;  // microseconds
  Switches before = Switches::Now();
  void Report(benchmark::State& state) {
    const Switches after = Switches::Now();
    if (samples.empty()) return;
    const auto n = static_cast<double>(samples.size());
    state.counters["switches"] =
        static_cast<double>(after.voluntary - before.voluntary + after.involuntary - before.involuntary) / n;
    state.counters["involuntary"] = static_cast<double>(after.involuntary - before.involuntary) / n;
    std::sort(samples.begin(), samples.end());
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  }
};

class World {
 public:
  World() {
    spdlog::set_level(spdlog::level::warn);
    server::net::ServerConfig config;
    config.port = 0;
    config.threads = 2;
    server_ = std::make_unique<server::net::Server>(config, std::make_shared<server::net::DevLoginCheck>());
    auto& zone = server_->GetZone();
    zone.AddRequestHandler(
        "echo", [](const server::net::ExtensionRequest& r) { r.user->SendResponse("echo", r.params); });
    server::net::RoomSettings table;
    table.name = "Table 1";
    table.group = "table";
    table_ = zone.CreateRoom(table);
    server_->Start();
  }
  ~World() {
    clients_.clear();
    server_->Stop();
  }

  netlib::ServerClient& Client(const std::string& name, bool joinTable) {
    auto client = netlib::ServerClient::Create();
    bool connected = false, logged = false, joined = false;
    client->AddEventListener(netlib::ServerEventType::kConnection,
                             [&](const netlib::ServerEvent& e) { connected = e.success; });
    client->AddEventListener(netlib::ServerEventType::kLogin,
                             [&](const netlib::ServerEvent&) { logged = true; });
    client->AddEventListener(netlib::ServerEventType::kRoomJoin,
                             [&](const netlib::ServerEvent&) { joined = true; });
    netlib::ConfigData c;
    c.port = server_->Port();
    c.zone = "TeenPatti";
    client->Connect(c);
    Pump(*client, connected);
    auto params = protocol::ParamObject::Create();
    params->PutUtfString("token", "dev:" + name);
    client->Login("", "", "TeenPatti", params);
    Pump(*client, logged);
    if (joinTable) {
      client->JoinRoom("Table 1");
      Pump(*client, joined);
    }
    client->RemoveAllEventListeners();
    client->ProcessEvents();
    clients_.push_back(client);
    return *client;
  }

  server::net::Room& Table() { return *table_; }

 private:
  static void Pump(netlib::ServerClient& c, const bool& flag) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!flag && Clock::now() < deadline) {
      c.ProcessEvents();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }

  std::unique_ptr<server::net::Server> server_;
  std::shared_ptr<server::net::Room> table_;
  std::vector<std::shared_ptr<netlib::ServerClient>> clients_;
};

// An extension request to the zone and its response, timed from the send to the listener call on this
// thread (the frame thread's view: encode, queue, network thread, server, back, ProcessEvents).
void ExtensionRoundTrip(benchmark::State& state) {
  World world;
  auto& client = world.Client("bench", false);
  int responses = 0;
  client.AddEventListener(netlib::ServerEventType::kExtensionResponse,
                          [&](const netlib::ServerEvent&) { ++responses; });
  auto params = protocol::ParamObject::Create();
  params->PutDouble("bet", 40.0);
  params->PutBool("isBlind", false);
  params->PutUtfString("token", std::string(600, 't'));  // an ID token is about this long
  Percentiles p;
  for (auto _ : state) {
    const int before = responses;
    const auto start = Clock::now();
    client.SendExtensionRequest("echo", params);
    while (responses == before)
      client.ProcessEvents();
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    p.samples.push_back(took.count() * 1e6);
  }
  p.Report(state);
}

// Baseline: the same number of bytes bounced off a plain blocking TCP echo thread.
void RawTcpEcho(benchmark::State& state) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  ::listen(listener, 1);
  constexpr std::size_t kBytes = 700;
  std::thread echo([listener] {
    const int s = ::accept(listener, nullptr, nullptr);
    int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char buf[kBytes];
    for (;;) {
      std::size_t got = 0;
      while (got < kBytes) {
        const ssize_t n = ::recv(s, buf + got, kBytes - got, 0);
        if (n <= 0) {
          ::close(s);
          return;
        }
        got += static_cast<std::size_t>(n);
      }
      ::send(s, buf, kBytes, 0);
    }
  });
  const int c = ::socket(AF_INET, SOCK_STREAM, 0);
  ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int one = 1;
  ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  char buf[kBytes] = {};
  Percentiles p;
  for (auto _ : state) {
    const auto start = Clock::now();
    ::send(c, buf, kBytes, 0);
    std::size_t got = 0;
    while (got < kBytes)
      got += static_cast<std::size_t>(std::max<ssize_t>(0, ::recv(c, buf + got, kBytes - got, 0)));
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    p.samples.push_back(took.count() * 1e6);
  }
  ::close(c);
  echo.join();
  ::close(listener);
  p.Report(state);
}

// One room variable change on the server, until every user of the room has processed the update.
void RoomVariableFanOut(benchmark::State& state) {
  World world;
  const int users = static_cast<int>(state.range(0));
  std::vector<netlib::ServerClient*> clients;
  std::vector<int> updates(static_cast<std::size_t>(users), 0);
  for (int i = 0; i < users; ++i) {
    auto& c = world.Client("player" + std::to_string(i), true);
    c.AddEventListener(netlib::ServerEventType::kRoomVariablesUpdate,
                       [&updates, i](const netlib::ServerEvent&) { ++updates[static_cast<std::size_t>(i)]; });
    clients.push_back(&c);
  }
  Percentiles p;
  double pot = 0;
  for (auto _ : state) {
    const auto before = updates;
    protocol::ParamObject change;
    change.PutDouble("amount", ++pot);
    const auto start = Clock::now();
    world.Table().SetVariables(change);
    for (int i = 0; i < users; ++i) {
      while (updates[static_cast<std::size_t>(i)] == before[static_cast<std::size_t>(i)])
        clients[static_cast<std::size_t>(i)]->ProcessEvents();
    }
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    p.samples.push_back(took.count() * 1e6);
  }
  p.Report(state);
}

BENCHMARK(ExtensionRoundTrip)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawTcpEcho)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoomVariableFanOut)
    ->Arg(5)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
