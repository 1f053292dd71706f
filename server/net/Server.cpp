/*
 * Owns the listening socket, the worker threads and the table of open sessions. Accepting and the
 * periodic sweep are two chains of asynchronous steps, each on its own strand and each starting
 * its next step itself, until stopping_ ends them. The session table is shared between threads
 * under its own mutex. It is copied out before sessions are called, because the callback that
 * removes a closed session takes that same mutex.
 */
#include "server/net/Server.h"

#include <spdlog/spdlog.h>
#include <sys/resource.h>

#include <asio/post.hpp>

#include "protocol/Fields.h"
#include "server/net/Session.h"

namespace server::net {

Server::Server(ServerConfig config, std::shared_ptr<LoginCheck> loginCheck)
    : config_(std::move(config)),
      work_(asio::make_work_guard(io_)),
      acceptStrand_(asio::make_strand(io_)),
      acceptor_(acceptStrand_),
      sweepStrand_(asio::make_strand(io_)),
      sweepTimer_(sweepStrand_),
      acceptRetry_(acceptStrand_),
      zone_(io_.get_executor(), config_, std::move(loginCheck)) {
  // The lobby is created here, before Start can accept anyone, so it exists by the first login.
  RoomSettings lobby;
  lobby.name = config_.lobbyRoomName;
  lobby.group = "lobby";
  lobby.announceUsers = config_.lobbyAnnouncesUsers;
  zone_.CreateRoom(std::move(lobby));
}

Server::~Server() {
  Stop();
}

namespace {

// Each session is a descriptor: the soft limit goes up to the hard one, and a limit that still cannot
// hold maxSessions (and the store's files beside them) is said once at start.
void RaiseDescriptorLimit(std::size_t sessions) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  if (limit.rlim_cur < limit.rlim_max) {
    // A process may raise its soft limit up to the hard one without privileges. The limit is read
    // again afterwards, so the test below uses what was really granted.
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    ::getrlimit(RLIMIT_NOFILE, &limit);
  }
  constexpr rlim_t kSpare = 64;
  // With 1000 sessions allowed, the warning appears below 1064 descriptors.
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < sessions + kSpare) {
    spdlog::warn(
        "the process may open {} descriptors: fewer than the {} sessions allowed (and {} to spare); "
        "connections beyond that wait until one is free",
        static_cast<unsigned long long>(limit.rlim_cur), sessions, static_cast<unsigned>(kSpare));
  }
}

}  // namespace

void Server::Start() {
  if (started_) return;
  RaiseDescriptorLimit(config_.maxSessions);
  // The address parsing and the acceptor calls below throw on failure, which leaves started_
  // false, so Stop then has nothing to undo.
  asio::ip::tcp::endpoint endpoint(asio::ip::make_address(config_.host), config_.port);
  acceptor_.open(endpoint.protocol());
  // Must be set before bind; it lets a restarted server take the port while old connections linger
  // in TIME_WAIT.
  acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  // Read back from the socket, because a configured port of 0 lets the system choose one.
  port_ = acceptor_.local_endpoint().port();
  started_ = true;
  // Both chains are only queued here; their handlers run once the threads below enter io_.run().
  Accept();
  Sweep();
  const unsigned n = config_.threads ? config_.threads : 1;
  for (unsigned i = 0; i < n; ++i)
    threads_.emplace_back([this] { io_.run(); });
  spdlog::info("zone \"{}\" listening on {}:{}", zone_.Name(), config_.host, port_);
}

void Server::Accept() {
  // The accepted socket gets a strand of its own as executor, while this completion runs on the
  // acceptor's strand. That is why the session id counter and the warning time need no lock here.
  acceptor_.async_accept(
      asio::make_strand(io_), [this](const std::error_code& ec, asio::ip::tcp::socket socket) {
        if (stopping_) return;
        if (ec) {
          if (ec == asio::error::operation_aborted) return;
          // Out of descriptors: the pending connection stays in the backlog. Wait instead of spinning on the
          // same failure, and say so at most every few seconds.
          const auto now = std::chrono::steady_clock::now();
          if (now - lastDescriptorWarning_ > std::chrono::seconds(5)) {
            lastDescriptorWarning_ = now;
            spdlog::warn("accept failed: {} ({} sessions); retrying shortly", ec.message(), SessionCount());
          }
          acceptRetry_.expires_after(std::chrono::milliseconds(100));
          acceptRetry_.async_wait([this](const std::error_code& waitError) {
            if (!waitError && !stopping_) Accept();
          });
          return;
        }
        // At the limit a connection is accepted and closed at once, and accepting goes on, so
        // newcomers get in again as soon as sessions end.
        if (SessionCount() >= config_.maxSessions) {
          std::error_code ignored;
          socket.close(ignored);
          Accept();
          return;
        }
        std::error_code optionError;
        socket.set_option(asio::ip::tcp::no_delay(true), optionError);
        const std::uint64_t id = nextSessionId_++;
        auto session = std::make_shared<Session>(std::move(socket), id, zone_, [this](std::uint64_t closed) {
          std::lock_guard lock(sessionsMutex_);
          sessions_.erase(closed);
        });
        {
          // Stored before Start, so that a session that closes immediately finds its entry to
          // erase.
          std::lock_guard lock(sessionsMutex_);
          sessions_.emplace(id, session);
        }
        session->Start();
        Accept();
      });
}

void Server::Sweep() {
  sweepTimer_.expires_after(std::chrono::seconds(1));
  sweepTimer_.async_wait([this](const std::error_code& ec) {
    if (ec || stopping_) return;
    std::vector<std::shared_ptr<Session>> all;
    {
      std::lock_guard lock(sessionsMutex_);
      all.reserve(sessions_.size());
      for (const auto& [id, s] : sessions_)
        all.push_back(s);
    }
    const auto now = Session::Clock::now();
    for (const auto& s : all)
      s->Sweep(now);
    zone_.ExpireHolds(now);
    // Rearmed after the work is done, so sweeps do not overlap and the gap is one second plus the
    // time a sweep takes.
    Sweep();
  });
}

std::size_t Server::SessionCount() const {
  std::lock_guard lock(sessionsMutex_);
  return sessions_.size();
}

// The exchange lets only the first call through. It must not come from a thread that runs io_,
// since those threads are joined below.
void Server::Stop() {
  if (!started_ || stopping_.exchange(true)) return;
  asio::post(acceptStrand_, [this] {
    std::error_code ec;
    acceptor_.close(ec);
    acceptRetry_.cancel();
  });
  asio::post(sweepStrand_, [this] { sweepTimer_.cancel(); });
  std::vector<std::shared_ptr<Session>> all;
  {
    std::lock_guard lock(sessionsMutex_);
    for (const auto& [id, s] : sessions_)
      all.push_back(s);
  }
  spdlog::info("stopping: closing {} connections", all.size());
  for (const auto& s : all)
    s->Close(protocol::reason::kShutdown, "the server is stopping", true);
  // Give the Disconnect frames a moment to leave; a client that does not read is not waited for.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  // The worker threads must still be running during this wait: they send the frames and run the
  // callbacks that empty the table. Hence io_ is stopped only afterwards.
  while (SessionCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  work_.reset();
  io_.stop();
  for (auto& t : threads_)
    t.join();
  threads_.clear();
  // The posted close may not have run before the stop; with no thread left this is safe.
  std::error_code ec;
  acceptor_.close(ec);
  {
    std::lock_guard lock(sessionsMutex_);
    sessions_.clear();
  }
  spdlog::info("stopped");
}

}  // namespace server::net
