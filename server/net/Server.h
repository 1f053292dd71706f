#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/net/ServerConfig.h"
#include "server/net/Zone.h"
#include "server/net/fwd.h"

namespace server::net {

// The game server's network core: a TCP listener, its sessions and the zone, run by a small thread pool.
// Register zone handlers and create rooms on GetZone() before or after Start(); "The Lobby" exists from
// construction.
class Server {
 public:
  Server(ServerConfig config, std::shared_ptr<LoginCheck> loginCheck);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  Zone& GetZone() { return zone_; }
  asio::io_context& IoContext() { return io_; }
  const ServerConfig& Config() const { return config_; }

  // Binds, listens and starts the threads. Throws std::system_error when the address cannot be bound.
  void Start();
  // Sends "shutdown" to every client, closes the connections and joins the threads. Idempotent; must not be
  // called from a handler (it waits for the threads that run handlers).
  void Stop();

  std::uint16_t Port() const { return port_; }
  std::size_t SessionCount() const;

 private:
  void Accept();
  void Sweep();

  ServerConfig config_;
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  // The listener is re-armed by its own accept handler (and its retry timer) and closed by Stop: all of
  // them run on this strand, since neither the acceptor nor a timer is safe to touch from two threads.
  asio::strand<asio::io_context::executor_type> acceptStrand_;
  asio::ip::tcp::acceptor acceptor_;
  // The sweep's timer is re-armed by its own handler and cancelled by Stop: both run on this strand, since a
  // timer is not safe to touch from two threads at once.
  asio::strand<asio::io_context::executor_type> sweepStrand_;
  asio::steady_timer sweepTimer_;
  asio::steady_timer acceptRetry_;
  Zone zone_;
  std::vector<std::thread> threads_;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  bool started_ = false;
  std::atomic<std::uint64_t> nextSessionId_{1};
  std::chrono::steady_clock::time_point lastDescriptorWarning_{};

  mutable std::mutex sessionsMutex_;
  std::unordered_map<std::uint64_t, std::shared_ptr<Session>> sessions_;
};

}  // namespace server::net
