#pragma once

#include <array>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/netlib/ConfigData.h"
#include "platform/netlib/LagMonitor.h"
#include "protocol/FrameDecoder.h"
#include "protocol/Message.h"
#include "protocol/WriteQueue.h"

namespace netlib {

// The client's socket and its network thread: connect, handshake, read frames, write queued frames, keep the
// connection alive, measure lag. Everything it learns goes out through the callbacks, on the network thread.
// Send writes the frame on the caller's thread when nothing waits to be written (a send that cannot block);
// only what the socket does not take at once goes through the queue and the network thread.
class Transport {
 public:
  using Frame = std::shared_ptr<const std::string>;
  struct Callbacks {
    std::function<void(protocol::Message)> onMessage;
    // The attempt failed before the handshake completed.
    std::function<void(std::string error)> onConnectFailed;
    // The connection ended after the handshake.
    std::function<void(std::string reason)> onLost;
    std::function<void(std::int32_t lagMs)> onLag;
  };

  Transport(ConfigData config, Callbacks callbacks);
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  void Start();
  bool Send(const Frame& frame);
  // Sends Disconnect with reason, then closes; onLost(reason) follows.
  void Close(std::string reason);
  // Closes the socket at once without a Disconnect: to the server this is a broken connection.
  void Abort();
  bool IsConnected() const { return handshakeDone_ && open_; }
  void SetLagMonitor(bool enabled, std::chrono::milliseconds interval, int window);

 private:
  using Clock = std::chrono::steady_clock;

  void OnConnected();
  void Read();
  void OnFrame(std::string_view body);
  // A frame's bytes straight to the socket, on the sender's thread: how many it took.
  std::size_t WriteNow(const std::string& bytes);
  void WriteNext();
  void Tick();
  void LagTick();
  void SendPing(std::int32_t seq);
  void Shutdown(const std::string& reason);
  void Fail(const std::string& reason, const std::string& logLine);

  ConfigData config_;
  Callbacks callbacks_;
  asio::io_context io_;
  asio::ip::tcp::socket socket_;
  asio::ip::tcp::resolver resolver_;
  asio::steady_timer tick_;
  asio::steady_timer lagTimer_;
  std::thread thread_;

  // Network-thread state.
  protocol::FrameDecoder decoder_;
  std::array<std::uint8_t, 16 * 1024> readBuffer_{};
  std::vector<Frame> inFlight_;
  std::vector<asio::const_buffer> buffers_;
  bool writeActive_ = false;
  bool closed_ = false;
  std::string serverReason_;
  std::string closeReason_;
  Clock::time_point started_{};
  Clock::time_point lastReceive_{};
  std::chrono::milliseconds keepAlive_{std::chrono::seconds(20)};
  std::chrono::milliseconds idleLimit_{std::chrono::seconds(60)};
  bool lagEnabled_ = false;
  std::chrono::milliseconds lagInterval_{std::chrono::seconds(4)};
  std::int32_t lagSeq_ = 0;
  Clock::time_point lagSent_{};
  LagMonitor lag_;

  std::atomic<bool> open_{false};
  std::atomic<bool> handshakeDone_{false};
  std::atomic<bool> callbacksEnabled_{true};
  std::atomic<bool> finished_{false};

  protocol::WriteQueue queue_;
  // Held by a sender writing to the socket itself, and by the network thread closing it.
  std::mutex socketMutex_;
};

}  // namespace netlib
