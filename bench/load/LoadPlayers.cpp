/*
 * Drives many scripted clients over loopback TCP and times how long their packs take to be
 * confirmed. RunPlayers deals the players out to event loops, one thread per loop, and then waits
 * for seating, opens a timed window, shuts the loops down and merges their figures. Within a loop,
 * each reply triggers the player's next request: handshake, login, lobby, table, then a pack on
 * its turn. Player state and samples stay on the loop's thread, so they need no locks; the main
 * thread and the loops meet through the atomics in Shared and through posted work.
 */
#include "bench/load/LoadPlayers.h"

#include <pthread.h>
#include <time.h>
#include <asio/connect.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "protocol/Decoder.h"
#include "protocol/Encoder.h"
#include "protocol/Fields.h"
#include "protocol/FrameDecoder.h"
#include "protocol/Message.h"
#include "protocol/ParamObject.h"
#include "protocol/Version.h"

namespace loadbench {
namespace {

using Clock = std::chrono::steady_clock;
using asio::ip::tcp;
using protocol::MessageType;
namespace fd = protocol::field;

constexpr std::string_view kLobby = "The Lobby";

// What the players of all loops share. The measured window is set by the main thread; a pack counts
// when it was sent inside it.
struct Shared {
  // Filled in before the loop threads start and only read afterwards, which is why it needs no
  // lock.
  PlayerOptions options;
  std::atomic<int> seated{0};
  std::atomic<int> failed{0};
  // Both bounds start at the largest time point, so no pack falls inside the window until the main
  // thread stores a real start.
  std::atomic<Clock::rep> measureFrom{Clock::time_point::max().time_since_epoch().count()};
  std::atomic<Clock::rep> measureUntil{Clock::time_point::max().time_since_epoch().count()};

  // The window includes its start and excludes its end: with bounds 1000 and 2000, a pack sent at
  // 1000 counts and one sent at 2000 does not.
  bool InWindow(Clock::time_point t) const {
    const auto at = t.time_since_epoch().count();
    return at >= measureFrom.load(std::memory_order_relaxed) &&
           at < measureUntil.load(std::memory_order_relaxed);
  }
};

// One thread's event loop and the figures of its players (touched only on that thread).
struct Loop {
  asio::io_context io{1};
  // The two vectors grow together, so index i in both describes the same pack.
  std::vector<double> latencyMs;
  std::vector<double> sentAtMs;
};

// Must be owned by a shared_ptr, because each asynchronous operation captures shared_from_this()
// to keep the player alive until its handler has run or been discarded.
class Player : public std::enable_shared_from_this<Player> {
 public:
  Player(Loop& loop, Shared& shared, std::string name)
      : loop_(loop), shared_(shared), socket_(loop.io), name_(std::move(name)), token_("dev:" + name_) {}

  void Start(const tcp::endpoint& server) {
    socket_.async_connect(server, [self = shared_from_this()](const asio::error_code& error) {
      if (error) return self->Fail();
      asio::error_code ignored;
      // Turns off Nagle's algorithm, which could hold back small frames and inflate the measured
      // round trips. A failure here is ignored because the connection still works.
      self->socket_.set_option(tcp::no_delay(true), ignored);
      auto hello = protocol::NewMessage(MessageType::kHandshake);
      hello->PutInt(fd::kVersion, protocol::kProtocolVersion);
      hello->PutUtfString(fd::kClient, "load_driver");
      self->Send(*hello);
      // From here one read is kept pending while writes come and go beside it; each reply then
      // decides the next request in OnMessage.
      self->Read();
    });
  }

  void Ping() {
    // The ping timer starts before the connections do, so ticks can reach a player that is still
    // logging in or has already failed.
    if (!loggedIn_ || failed_) return;
    auto ping = protocol::NewMessage(MessageType::kPing);
    ping->PutInt(fd::kSeq, 0);
    Send(*ping);
  }

  void Close() {
    asio::error_code ignored;
    socket_.close(ignored);
  }

 private:
  void Fail() {
    // Closing the socket makes a pending read and a pending write both end in an error, so this
    // can be entered more than once; the flag keeps the failure from being counted twice.
    if (failed_) return;
    failed_ = true;
    // A player lost after seating is not added here, so seated plus failed counts a player at most
    // once and the wait in RunPlayers can compare the sum with the number of players.
    if (!seated_) shared_.failed.fetch_add(1);
    Close();
  }

  void Send(const protocol::ParamObject& message) {
    if (!encoder_.EncodeFrame(message, outgoing_)) return Fail();
    // While a write is running the frame just waits in outgoing_; the write's handler calls Flush
    // again and picks it up.
    if (!writing_) Flush();
  }

  void Flush() {
    if (outgoing_.empty() || failed_) return;
    writing_ = true;
    // asio needs the buffer unchanged until the write completes, and two composed writes on one
    // socket could interleave. Swapping gives the write its own string, while new frames gather in
    // the other.
    inFlight_.swap(outgoing_);
    outgoing_.clear();
    asio::async_write(socket_, asio::buffer(inFlight_),
                      [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                        self->writing_ = false;
                        if (error) return self->Fail();
                        self->Flush();
                      });
  }

  void Read() {
    socket_.async_read_some(
        asio::buffer(buffer_), [self = shared_from_this()](const asio::error_code& error, std::size_t size) {
          if (error) return self->Fail();
          self->frames_.Append(self->buffer_.data(), size);
          std::string_view body;
          protocol::FrameDecoder::Status status;
          // One read may bring several frames or just part of one, so complete frames are drained
          // before reading again. An incomplete tail stays in frames_ for the next Append.
          while ((status = self->frames_.Next(body)) == protocol::FrameDecoder::Status::kFrame) {
            protocol::Message message;
            std::string why;
            if (!protocol::DecodeMessage(body, self->decoder_, message, why)) return self->Fail();
            self->OnMessage(message);
            // OnMessage may have failed the player and closed the socket, so the remaining frames
            // are dropped and no new read is started.
            if (self->failed_) return;
          }
          if (status == protocol::FrameDecoder::Status::kError) return self->Fail();
          self->Read();
        });
  }

  void OnMessage(const protocol::Message& message) {
    const auto& body = *message.body;
    switch (message.type) {
      case MessageType::kHandshakeAnswer: {
        if (!body.GetBool(fd::kOk)) return Fail();
        auto login = protocol::NewMessage(MessageType::kLogin);
        login->PutUtfString(fd::kZone, "TeenPatti");
        login->PutUtfString(fd::kUserName, "");
        login->PutUtfString(fd::kPassword, "");
        auto params = protocol::ParamObject::Create();
        params->PutUtfString("token", token_);
        login->PutParamObject(fd::kParams, params);
        Send(*login);
        break;
      }
      case MessageType::kLoginAnswer: {
        loggedIn_ = true;
        me_ = body.GetParamObject(fd::kUser)->GetInt(fd::kId);
        auto join = protocol::NewMessage(MessageType::kJoinRoom);
        join->PutUtfString(fd::kName, std::string(kLobby));
        Send(*join);
        break;
      }
      case MessageType::kRoomJoined: {
        const auto room = body.GetParamObject(fd::kRoom);
        // The lobby join leads to the request for a seat. The first room with another name is
        // taken as the table, and later ones leave table_ and the seated count alone.
        if (room->GetUtfString(fd::kName) == kLobby) {
          auto params = protocol::ParamObject::Create();
          params->PutLong("boot_amount", shared_.options.bootAmount);
          auto ask = protocol::NewMessage(MessageType::kExtensionRequest);
          ask->PutUtfString(fd::kCmd, "req::join::teenpatti");
          ask->PutParamObject(fd::kParams, params);
          Send(*ask);
        } else if (!seated_) {
          seated_ = true;
          table_ = room->GetInt(fd::kId);
          shared_.seated.fetch_add(1);
        }
        break;
      }
      case MessageType::kUserVariablesUpdate:
        // Updates carrying a user id other than the one from the login answer are skipped, so
        // another player's turn does not make this one pack.
        if (body.GetInt(fd::kUser) == me_) OnMyVariables(*body.GetParamObject(fd::kVars));
        break;
      case MessageType::kExtensionResponse:
        // A refused pack (the turn moved on before it arrived) frees the player to pack on its next turn.
        if (body.GetUtfString(fd::kCmd) == "error") waiting_ = false;
        break;
      case MessageType::kLoginError:
      case MessageType::kRoomJoinError:
      case MessageType::kDisconnect:
        Fail();
        break;
      default:
        break;
    }
  }

  void OnMyVariables(const protocol::ParamObject& vars) {
    for (const auto& [name, value] : vars) {
      // Only flags that became true matter; a "turn" or "isPacked" reset to false is passed over.
      if (value.Type() != protocol::ValueType::kBool || !value.AsBool()) continue;
      if (name == "isPacked" && waiting_) {
        waiting_ = false;
        // The test uses the time of sending, not of the answer. A pack sent 10 ms before the
        // window closes and answered 30 ms later still counts, with a latency of 40 ms.
        if (shared_.InWindow(sentAt_)) {
          loop_.latencyMs.push_back(
              std::chrono::duration<double, std::milli>(Clock::now() - sentAt_).count());
          // Offset from the window's start: a pack sent 250 ms after measureFrom is stored as 250.
          loop_.sentAtMs.push_back(std::chrono::duration<double, std::milli>(
                                       sentAt_.time_since_epoch() -
                                       Clock::duration(shared_.measureFrom.load(std::memory_order_relaxed)))
                                       .count());
        }
      } else if (name == "turn" && !waiting_ && table_ >= 0) {
        auto params = protocol::ParamObject::Create();
        params->PutUtfString("token", token_);
        auto pack = protocol::NewMessage(MessageType::kExtensionRequest);
        pack->PutUtfString(fd::kCmd, "control.pack");
        pack->PutParamObject(fd::kParams, params);
        pack->PutInt(fd::kRoom, table_);
        // Allows one pack in flight per player, so sentAt_ belongs to the request being answered.
        // It is cleared by "isPacked" or by an error response.
        waiting_ = true;
        sentAt_ = Clock::now();
        Send(*pack);
      }
    }
  }

  Loop& loop_;
  Shared& shared_;
  tcp::socket socket_;
  // Must stay declared before token_, whose initializer reads it; "load7" gives the token
  // "dev:load7".
  std::string name_;
  std::string token_;
  std::array<std::uint8_t, 16384> buffer_{};
  protocol::FrameDecoder frames_;
  protocol::Decoder decoder_;
  protocol::Encoder encoder_;
  std::string outgoing_;
  std::string inFlight_;
  bool writing_ = false;
  bool failed_ = false;
  bool loggedIn_ = false;
  bool seated_ = false;
  bool waiting_ = false;
  std::int32_t me_ = -1;
  std::int32_t table_ = -1;
  Clock::time_point sentAt_{};
};

// Pings every player of a loop once a period, inside the server's idle time-out, spread over the
// period: each tick pings one slice of the players, so the server never sees them all at once.
constexpr std::chrono::milliseconds kPingPeriod{5000};
// With a 5000 ms period this gives a tick every 100 ms. Slice 3 pings players 3, 53, 103 and so
// on, and comes round again after 50 ticks.
constexpr int kPingSlices = 50;

// Keeps references to the timer and the vector, so both must stay in place while the loop runs.
// Cancelling the timer ends the chain, as the handler then returns without rescheduling.
void SchedulePings(asio::steady_timer& timer, std::vector<std::shared_ptr<Player>>& players, int slice) {
  timer.expires_after(kPingPeriod / kPingSlices);
  timer.async_wait([&timer, &players, slice](const asio::error_code& error) {
    if (error) return;
    for (std::size_t i = static_cast<std::size_t>(slice); i < players.size(); i += kPingSlices)
      players[i]->Ping();
    SchedulePings(timer, players, (slice + 1) % kPingSlices);
  });
}

// The processor time a thread has used so far, in seconds.
double ThreadCpuSeconds(std::thread& thread) {
  // The thread must not have been joined yet, since its handle is needed to find the clock. Gives
  // 0 if the clock cannot be read.
  clockid_t clock;
  timespec used{};
  if (::pthread_getcpuclockid(thread.native_handle(), &clock) != 0 || ::clock_gettime(clock, &used) != 0)
    return 0;
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

double ProcessCpuSeconds() {
  timespec used{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

}  // namespace

PlayerFigures RunPlayers(const PlayerOptions& options) {
  Shared shared;
  shared.options = options;
  const int threads = std::max(1, options.threads);
  std::vector<std::unique_ptr<Loop>> loops;
  // Sized up front so the inner vectors never move; the ping handlers and loop threads hold
  // references to them.
  std::vector<std::vector<std::shared_ptr<Player>>> players(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t)
    loops.push_back(std::make_unique<Loop>());
  const tcp::endpoint server(asio::ip::make_address_v4("127.0.0.1"), options.port);

  std::vector<std::unique_ptr<asio::steady_timer>> pingers;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    auto& loop = *loops[static_cast<std::size_t>(t)];
    auto& mine = players[static_cast<std::size_t>(t)];
    // Deals players out in turn: 5 players on 2 threads gives 0, 2, 4 and 1, 3.
    for (int i = t; i < options.players; i += threads)
      mine.push_back(std::make_shared<Player>(loop, shared, "load" + std::to_string(i)));
    pingers.push_back(std::make_unique<asio::steady_timer>(loop.io));
    SchedulePings(*pingers.back(), mine, 0);
  }
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      auto& loop = *loops[static_cast<std::size_t>(t)];
      // Keeps the loop from running out of work, so run() returns only once stop() is called.
      auto guard = asio::make_work_guard(loop.io);
      // Connections open a few at a time so the server's accept queue is not flooded at once.
      auto& mine = players[static_cast<std::size_t>(t)];
      for (std::size_t i = 0; i < mine.size(); ++i) {
        mine[i]->Start(server);
        // After each 32 connects the loop runs for 5 ms to handle events before more are started.
        if (i % 32 == 31) loop.io.run_for(std::chrono::milliseconds(5));
      }
      loop.io.run();
    });
  }

  const auto seatStart = Clock::now();
  const auto seatDeadline = seatStart + std::chrono::seconds(120);
  // Failed players count as settled, so a refused connection does not hold the run up until the
  // deadline.
  while (Clock::now() < seatDeadline && shared.seated.load() + shared.failed.load() < options.players)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  PlayerFigures figures;
  figures.seated = shared.seated.load();
  figures.seatingSeconds = std::chrono::duration<double>(Clock::now() - seatStart).count();
  if (options.onPhase) options.onPhase(Phase::kSeated);

  // Let the tables get their first hands going, then measure.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const auto from = Clock::now();
  std::vector<double> loopCpuFrom;
  for (auto& th : pool)
    loopCpuFrom.push_back(ThreadCpuSeconds(th));
  const double cpuFrom = ProcessCpuSeconds();
  if (options.onPhase) options.onPhase(Phase::kMeasuring);
  shared.measureFrom = from.time_since_epoch().count();
  std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
  const auto until = Clock::now();
  shared.measureUntil = until.time_since_epoch().count();
  if (options.onPhase) options.onPhase(Phase::kMeasured);
  figures.driverCpuSeconds = ProcessCpuSeconds() - cpuFrom;
  // Read before the joins below, while the threads still exist.
  for (std::size_t t = 0; t < pool.size(); ++t)
    figures.loopCpuSeconds.push_back(ThreadCpuSeconds(pool[t]) - loopCpuFrom[t]);
  // Packs sent just before the window closed get their answers.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Uses the clock readings rather than options.seconds, because a sleep can overrun; the wait for
  // late answers is left out.
  figures.measuredSeconds = std::chrono::duration<double>(until - from).count();

  for (int t = 0; t < threads; ++t) {
    auto& loop = *loops[static_cast<std::size_t>(t)];
    auto& mine = players[static_cast<std::size_t>(t)];
    auto& pinger = *pingers[static_cast<std::size_t>(t)];
    // Posted so that sockets and timer are touched on their own thread. Stopping in the same
    // handler keeps the aborted reads from running and adding unseated players to the failed
    // count.
    asio::post(loop.io, [&loop, &mine, &pinger] {
      pinger.cancel();
      for (auto& p : mine)
        p->Close();
      loop.io.stop();
    });
  }
  for (auto& th : pool)
    th.join();
  figures.failed = shared.failed.load();
  for (const auto& loop : loops) {
    // The joins above make these vectors safe to read without locks. Appending both in the same
    // loop order keeps latency and send time paired by index.
    figures.latencyMs.insert(figures.latencyMs.end(), loop->latencyMs.begin(), loop->latencyMs.end());
    figures.sentAtMs.insert(figures.sentAtMs.end(), loop->sentAtMs.begin(), loop->sentAtMs.end());
  }
  return figures;
}

}  // namespace loadbench
