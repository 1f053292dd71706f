// Round trips through the real server over loopback, beside a bare TCP echo of the same size, and one room
// variable change fanned out to five users, beside the same change reaching one user.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spdlog/spdlog.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/netlib/Room.h"
#include "platform/netlib/ServerClient.h"
#include "protocol/Encoder.h"
#include "protocol/Fields.h"
#include "protocol/Frame.h"
#include "protocol/Message.h"
#include "protocol/ParamObject.h"
#include "protocol/Version.h"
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
  std::uint16_t Port() const { return server_->Port(); }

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

// The extension request the round trips send, and the server's answer to it, as the client and the
// server encode them: the echo baselines move frames of exactly these sizes.
std::shared_ptr<protocol::ParamObject> RequestParams() {
  auto params = protocol::ParamObject::Create();
  params->PutDouble("bet", 40.0);
  params->PutBool("isBlind", false);
  params->PutUtfString("token", std::string(600, 't'));  // an ID token is about this long
  return params;
}

std::size_t FrameBytes(protocol::MessageType type) {
  auto m = protocol::NewMessage(type);
  m->PutUtfString(protocol::field::kCmd, "echo");
  m->PutParamObject(protocol::field::kParams, RequestParams());
  std::string frame;
  protocol::Encoder encoder(protocol::Limits{});
  encoder.EncodeFrame(*m, frame);
  return frame.size();
}

// An extension request to the zone and its response, timed from the send to the listener call on this
// thread (the frame thread's view: encode, write, server, back, network thread, ProcessEvents). The
// caller polls ProcessEvents without pause, as a frame thread does once a frame, so this thread's CPU time
// equals the wall time; the network threads' switches are in the counters.
void ExtensionRoundTrip(benchmark::State& state) {
  World world;
  auto& client = world.Client("bench", false);
  int responses = 0;
  client.AddEventListener(netlib::ServerEventType::kExtensionResponse,
                          [&](const netlib::ServerEvent&) { ++responses; });
  const auto params = RequestParams();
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
  state.counters["request_bytes"] = static_cast<double>(FrameBytes(protocol::MessageType::kExtensionRequest));
  state.counters["response_bytes"] =
      static_cast<double>(FrameBytes(protocol::MessageType::kExtensionResponse));
  p.Report(state);
}

// Reads one length-prefixed frame: whatever the socket has goes into buf, until the header and the body it
// announces are in. With `poll` the reads do not block and are retried at once (as ExtensionRoundTrip's
// caller polls); otherwise each read blocks. False when the peer closed.
bool ReadFrame(int s, std::vector<char>& buf, bool poll) {
  std::size_t got = 0;
  std::size_t want = protocol::kFrameHeaderBytes;
  while (got < want) {
    const ssize_t n = ::recv(s, buf.data() + got, buf.size() - got, poll ? MSG_DONTWAIT : 0);
    if (n == 0) return false;
    if (n < 0) {
      if (poll && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      return false;
    }
    got += static_cast<std::size_t>(n);
    if (got >= protocol::kFrameHeaderBytes)
      want = protocol::kFrameHeaderBytes +
             protocol::ReadFrameLength(reinterpret_cast<const std::uint8_t*>(buf.data()));
  }
  return true;
}

// A frame of `bytes` bytes in all, its header announcing the rest.
std::vector<char> MakeEchoFrame(std::size_t bytes) {
  std::vector<char> frame(bytes, 'x');
  protocol::WriteFrameLength(static_cast<std::uint32_t>(bytes - protocol::kFrameHeaderBytes),
                             reinterpret_cast<std::uint8_t*>(frame.data()));
  return frame;
}

// Baseline: the same frames (the request's size out, the response's size back, each length-prefixed and
// read whole) bounced off a plain blocking TCP echo thread. The caller waits for the answer in a blocking
// read (range 0) or polls for it as ExtensionRoundTrip's caller polls (1); with 2 it polls while a second
// thread waits in epoll on the same socket, as the client's network thread does (so the kernel wakes that
// thread on every answer, as it wakes the client's).
void RawTcpEcho(benchmark::State& state) {
  const bool poll = state.range(0) != 0;
  const bool watched = state.range(0) == 2;
  const std::size_t requestBytes = FrameBytes(protocol::MessageType::kExtensionRequest);
  const std::size_t responseBytes = FrameBytes(protocol::MessageType::kExtensionResponse);
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  ::listen(listener, 1);
  std::thread echo([listener, responseBytes] {
    const int s = ::accept(listener, nullptr, nullptr);
    int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::vector<char> in(64 * 1024);
    const std::vector<char> answer = MakeEchoFrame(responseBytes);
    while (ReadFrame(s, in, false))
      ::send(s, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(s);
  });
  const int c = ::socket(AF_INET, SOCK_STREAM, 0);
  ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int one = 1;
  ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::atomic<bool> stop{false};
  std::thread watcher;
  const int epoll = watched ? ::epoll_create1(0) : -1;
  if (watched) {
    epoll_event interest{};
    interest.events = EPOLLIN | EPOLLET;
    ::epoll_ctl(epoll, EPOLL_CTL_ADD, c, &interest);
    watcher = std::thread([epoll, &stop] {
      epoll_event ready[4];
      while (!stop)
        ::epoll_wait(epoll, ready, 4, 100);
    });
  }
  const std::vector<char> request = MakeEchoFrame(requestBytes);
  std::vector<char> in(64 * 1024);
  Percentiles p;
  for (auto _ : state) {
    const auto start = Clock::now();
    ::send(c, request.data(), request.size(), MSG_NOSIGNAL);
    if (!ReadFrame(c, in, poll)) {
      state.SkipWithError("the echo closed");
      break;
    }
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    p.samples.push_back(took.count() * 1e6);
  }
  stop = true;
  if (watcher.joinable()) watcher.join();
  if (epoll >= 0) ::close(epoll);
  ::close(c);
  echo.join();
  ::close(listener);
  state.counters["request_bytes"] = static_cast<double>(requestBytes);
  state.counters["response_bytes"] = static_cast<double>(responseBytes);
  p.Report(state);
}

// The server's part alone: the same request and response through the real server, from a bare socket that
// writes the encoded request and reads the response frame whole (range 1: polling, as ExtensionRoundTrip's
// caller does; 0: a blocking read). Beside RawTcpEcho this is the server's cost; beside ExtensionRoundTrip,
// the client's.
void ServerRoundTrip(benchmark::State& state) {
  const bool poll = state.range(0) != 0;
  World world;
  world.Client("warm", false);  // the server has run a login before
  const int c = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(world.Port());
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int one = 1;
  ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  protocol::Encoder encoder(protocol::Limits{});
  const auto send = [&](const protocol::ParamObject& m) {
    std::string frame;
    encoder.EncodeFrame(m, frame);
    ::send(c, frame.data(), frame.size(), MSG_NOSIGNAL);
  };
  std::vector<char> in(64 * 1024);
  auto hello = protocol::NewMessage(protocol::MessageType::kHandshake);
  hello->PutInt(protocol::field::kVersion, protocol::kProtocolVersion);
  hello->PutUtfString(protocol::field::kClient, "bench");
  send(*hello);
  ReadFrame(c, in, false);
  auto login = protocol::NewMessage(protocol::MessageType::kLogin);
  login->PutUtfString(protocol::field::kZone, "TeenPatti");
  login->PutUtfString(protocol::field::kUserName, "");
  login->PutUtfString(protocol::field::kPassword, "");
  auto token = protocol::ParamObject::Create();
  token->PutUtfString("token", "dev:raw");
  login->PutParamObject(protocol::field::kParams, token);
  send(*login);
  ReadFrame(c, in, false);
  auto request = protocol::NewMessage(protocol::MessageType::kExtensionRequest);
  request->PutUtfString(protocol::field::kCmd, "echo");
  request->PutParamObject(protocol::field::kParams, RequestParams());
  std::string frame;
  encoder.EncodeFrame(*request, frame);
  Percentiles p;
  for (auto _ : state) {
    const auto start = Clock::now();
    ::send(c, frame.data(), frame.size(), MSG_NOSIGNAL);
    if (!ReadFrame(c, in, poll)) {
      state.SkipWithError("the server closed");
      break;
    }
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    p.samples.push_back(took.count() * 1e6);
  }
  ::close(c);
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
BENCHMARK(RawTcpEcho)
    ->ArgName("wait")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(5000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ServerRoundTrip)
    ->ArgName("wait")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RoomVariableFanOut)
    ->Arg(5)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
