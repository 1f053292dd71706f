/*
 * Runs one server connection on one io_context thread. After resolve, connect and the handshake
 * request, a self-renewing read feeds the decoder, whose frames go to OnFrame and from there to
 * the callbacks. Frames going out are written by the sender itself or, when the queue says so, by
 * WriteNext. Tick watches the deadlines and LagTick times round trips. Every way a connection ends
 * meets in Shutdown, which acts once. Close, Abort and SetLagMonitor post their work to the
 * network thread, so the plain members need no lock.
 */
#include "platform/netlib/Transport.h"

#include <spdlog/spdlog.h>
#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>
#include <limits>

#include "platform/netlib/LoggableText.h"
#include "protocol/Decoder.h"
#include "protocol/Encoder.h"
#include "protocol/Fields.h"
#include "protocol/ParamObject.h"
#include "protocol/Version.h"

namespace netlib {

namespace fd = protocol::field;
using protocol::MessageType;

namespace {

// Deadlines are checked only on a tick, so a goodbye that cannot be sent ends the connection
// between 500 and roughly 700 ms after the close began.
constexpr auto kTick = std::chrono::milliseconds(200);
constexpr auto kCloseGrace = std::chrono::milliseconds(500);
constexpr const char* kClientName = "teenpatti-netlib";

}  // namespace

// The decoder and queue read config_, the stored copy, because the parameter has already been
// moved from; config_ must therefore stay declared before them.
Transport::Transport(ConfigData config, Callbacks callbacks)
    : config_(std::move(config)),
      callbacks_(std::move(callbacks)),
      socket_(io_),
      resolver_(io_),
      tick_(io_),
      lagTimer_(io_),
      decoder_(config_.limits),
      queue_(config_.maxQueuedBytes) {}

// Callbacks are switched off first, so the close made here is not reported to an owner that is
// going away. A thread that is not joinable means Start never ran. Must not run on the network
// thread, which cannot join itself.
Transport::~Transport() {
  callbacksEnabled_ = false;
  if (!thread_.joinable()) return;
  if (!finished_) {
    Close(std::string(protocol::reason::kManual));
    // Bounded, because this may run on the frame thread: normally the goodbye leaves within a millisecond.
    const auto deadline = Clock::now() + std::chrono::milliseconds(100);
    while (!finished_ && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Makes run return even with handlers still pending, for instance when the wait above timed out;
  // without it the join could block.
  io_.stop();
  thread_.join();
}

// Call once. The times are set and the first operations queued before the thread exists, so
// nothing here races with it and run finds work instead of returning at once.
void Transport::Start() {
  started_ = lastReceive_ = Clock::now();
  resolver_.async_resolve(
      config_.host, std::to_string(config_.port),
      [this](const std::error_code& ec, const asio::ip::tcp::resolver::results_type& results) {
        // Shutdown cancels the resolver, but a handler already queued with success still runs, so
        // closed_ has to be tested before the result is used.
        if (closed_) return;
        if (ec) return Fail(ec.message(), "cannot resolve " + config_.host + ": " + ec.message());
        asio::async_connect(socket_, results, [this](const std::error_code& connectError, const auto&) {
          if (closed_) return;
          if (connectError) {
            return Fail(connectError.message(), "cannot connect to " + config_.host + ":" +
                                                    std::to_string(config_.port) + ": " +
                                                    connectError.message());
          }
          OnConnected();
        });
      });
  Tick();
  thread_ = std::thread([this] { io_.run(); });
}

void Transport::OnConnected() {
  std::error_code ec;
  socket_.set_option(asio::ip::tcp::no_delay(true), ec);
  // Must precede Send, which refuses frames while open_ is false. IsConnected still answers false
  // until the handshake answer arrives.
  open_ = true;
  lastReceive_ = Clock::now();
  auto hello = protocol::NewMessage(MessageType::kHandshake);
  hello->PutInt(fd::kVersion, protocol::kProtocolVersion);
  hello->PutUtfString(fd::kClient, kClientName);
  auto frame = std::make_shared<std::string>();
  protocol::Encoder encoder(config_.limits);
  encoder.EncodeFrame(*hello, *frame);
  Send(frame);
  Read();
}

// Starts the next read only after every complete frame of this one is handled, so a single read is
// under way and readBuffer_ is not overwritten while in use.
void Transport::Read() {
  socket_.async_read_some(asio::buffer(readBuffer_), [this](const std::error_code& ec, std::size_t n) {
    if (closed_) return;
    if (ec) {
      // A reason the server announced earlier wins over the bare socket error. Without one,
      // leftover bytes mean a frame was cut off, which counts as a protocol error.
      if (!serverReason_.empty()) return Shutdown(serverReason_);
      if (decoder_.Pending() > 0) {
        return Fail(std::string(protocol::reason::kProtocol),
                    "the server closed the connection inside a frame");
      }
      spdlog::info("connection to the server ended: {}", ec.message());
      return Shutdown(std::string(protocol::reason::kUnknown));
    }
    lastReceive_ = Clock::now();
    decoder_.Append(readBuffer_.data(), n);
    std::string_view body;
    // One read may bring several frames or only part of one; kNeedMore leaves the rest for the
    // next read.
    for (;;) {
      const auto status = decoder_.Next(body);
      if (status == protocol::FrameDecoder::Status::kNeedMore) break;
      if (status == protocol::FrameDecoder::Status::kError) {
        return Fail(std::string(protocol::reason::kProtocol),
                    "bad frame from the server: " + decoder_.Error());
      }
      OnFrame(body);
      // OnFrame may have shut the connection down; the frames behind it are then dropped.
      if (closed_) return;
    }
    Read();
  });
}

void Transport::OnFrame(std::string_view body) {
  protocol::Decoder decoder(config_.limits);
  protocol::Message message;
  std::string error;
  if (!protocol::DecodeMessage(body, decoder, message, error)) {
    return Fail(std::string(protocol::reason::kProtocol), "bad message from the server: " + error);
  }
  if (protocol::MessageDirection(message.type) == protocol::Direction::kToServer) {
    return Fail(std::string(protocol::reason::kProtocol), std::string("the server sent a client message: ") +
                                                              std::string(MessageTypeName(message.type)));
  }
  switch (message.type) {
    case MessageType::kPong: {
      const std::int32_t seq = message.body->GetInt(fd::kSeq);
      // Only the answer to the latest lag ping counts: if ping 7 has gone out, a late pong 6 is
      // ignored, because lagSent_ now holds the time of 7. Keep-alive pings carry 0 and are
      // excluded by seq > 0.
      if (lagEnabled_ && seq == lagSeq_ && seq > 0) {
        const auto rtt = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lagSent_);
        const std::int32_t average = lag_.Add(static_cast<std::int32_t>(rtt.count()));
        if (callbacksEnabled_ && callbacks_.onLag) callbacks_.onLag(average);
      }
      return;
    }
    case MessageType::kDisconnect:
      // Only remembered here. The socket's end, seen by Read or WriteNext, then reports this
      // reason.
      serverReason_ = message.body->GetUtfString(fd::kReason);
      spdlog::info(
          "the server is closing the connection: {} {}", LoggableText(serverReason_),
          LoggableText(message.body->FindUtfString(fd::kMessage) ? *message.body->FindUtfString(fd::kMessage)
                                                                 : std::string()));
      return;
    case MessageType::kHandshakeAnswer: {
      const bool ok = message.body->GetBool(fd::kOk);
      if (ok) {
        // For 30 idle seconds a ping goes out after 10 s without sending, and the connection
        // counts as lost after 40 s without receiving. The minimum of 3 keeps the ping interval at
        // one second or more.
        const auto idle = std::chrono::seconds(std::max(3, message.body->GetInt(fd::kIdleSeconds)));
        keepAlive_ = std::chrono::duration_cast<std::chrono::milliseconds>(idle) / 3;
        idleLimit_ = std::chrono::duration_cast<std::chrono::milliseconds>(idle) + keepAlive_;
        // Set before onMessage, so IsConnected is already true in that callback; from here on an
        // ending is reported through onLost.
        handshakeDone_ = true;
      }
      if (callbacksEnabled_ && callbacks_.onMessage) callbacks_.onMessage(std::move(message));
      if (!ok) {
        // The client reports the refusal as its connection event; no second report.
        callbacksEnabled_ = false;
        Shutdown(std::string(protocol::reason::kProtocol));
      }
      return;
    }
    default:
      if (callbacksEnabled_ && callbacks_.onMessage) callbacks_.onMessage(std::move(message));
  }
}

// Callable from any thread. True means the frame was written or queued, not that the server
// received it.
bool Transport::Send(const Frame& frame) {
  if (!frame || !open_) return false;
  switch (queue_.AddOrWrite(frame, [this](const std::string& bytes) { return WriteNow(bytes); })) {
    case protocol::WriteQueue::Push::kWritten:
    case protocol::WriteQueue::Push::kQueued:
      return true;
    case protocol::WriteQueue::Push::kStartWriter:
      // WriteNext uses inFlight_ and writeActive_, which belong to the network thread, so it is
      // posted rather than called.
      asio::post(io_, [this] { WriteNext(); });
      return true;
    case protocol::WriteQueue::Push::kClosing:
      return false;
    case protocol::WriteQueue::Push::kFull:
      break;
  }
  // The caller gets false now, while the connection ends later on the network thread, where
  // Shutdown must run.
  asio::post(io_, [this] {
    Fail(std::string(protocol::reason::kSlowReader), "the server is not reading; send queue full");
  });
  return false;
}

// The lock spans check and write; otherwise Shutdown could close the handle in between. Returning
// 0 tells the queue that nothing was taken.
std::size_t Transport::WriteNow(const std::string& bytes) {
  std::lock_guard lock(socketMutex_);
  if (!socket_.is_open()) return 0;
  return protocol::WriteQueue::SendWithoutBlocking(socket_.native_handle(), bytes);
}

// One asynchronous write at a time: writeActive_ turns away a second call, whose bytes could mix
// with the first. inFlight_ keeps the frames alive until completion, since buffers_ only points
// into them.
void Transport::WriteNext() {
  if (closed_ || writeActive_) return;
  bool closing = false;
  if (!queue_.TakeBatch(inFlight_, closing)) {
    // Nothing is left to write and a close was asked for, so the connection can end.
    if (closing) Shutdown(closeReason_);
    return;
  }
  buffers_.clear();
  for (const auto& f : inFlight_)
    buffers_.emplace_back(asio::buffer(*f));
  writeActive_ = true;
  asio::async_write(socket_, buffers_, [this](const std::error_code& ec, std::size_t) {
    writeActive_ = false;
    if (closed_) return;
    queue_.Written(inFlight_);
    if (ec) {
      spdlog::info("writing to the server failed: {}", ec.message());
      return Shutdown(serverReason_.empty() ? std::string(protocol::reason::kUnknown) : serverReason_);
    }
    WriteNext();
  });
}

void Transport::Abort() {
  asio::post(io_, [this] { Shutdown(std::string(protocol::reason::kUnknown)); });
}

void Transport::Close(std::string reason) {
  asio::post(io_, [this, reason = std::move(reason)] {
    if (closed_) return;
    // Without an open socket no goodbye can be sent. The handshake is not done either, so this
    // ends in onConnectFailed.
    if (!open_) return Shutdown(reason);
    if (queue_.Closing()) return;
    auto bye = protocol::NewMessage(MessageType::kDisconnect);
    bye->PutUtfString(fd::kReason, reason);
    auto frame = std::make_shared<std::string>();
    protocol::Encoder encoder(config_.limits);
    if (!encoder.EncodeFrame(*bye, *frame)) frame.reset();
    switch (queue_.BeginClose(frame, true)) {
      case protocol::WriteQueue::CloseStep::kAlready:
        return;
      case protocol::WriteQueue::CloseStep::kFinish:
        return Shutdown(reason);
      case protocol::WriteQueue::CloseStep::kStartWriter:
        // Set before WriteNext, which may shut down with this reason straight away.
        closeReason_ = reason;
        return WriteNext();
      case protocol::WriteQueue::CloseStep::kWriterRuns:
        // A write in progress (here or on a sender's thread) takes the goodbye along and ends the close.
        closeReason_ = reason;
        return;
    }
  });
}

void Transport::Tick() {
  tick_.expires_after(kTick);
  tick_.async_wait([this](const std::error_code& ec) {
    if (ec || closed_) return;
    const auto now = Clock::now();
    const auto closingSince = queue_.ClosingSince();
    const bool closing = closingSince.has_value();
    const Clock::time_point lastSend = queue_.LastAdd();
    if (closing && now - *closingSince > kCloseGrace) return Shutdown(closeReason_);
    if (!handshakeDone_) {
      // Counted from Start, so resolving, connecting and the handshake share this one limit.
      if (now - started_ > std::chrono::seconds(config_.connectTimeoutSeconds)) {
        return Fail("connection timed out",
                    "no answer from " + config_.host + ":" + std::to_string(config_.port));
      }
    } else if (!closing) {
      if (now - lastReceive_ > idleLimit_) {
        return Fail(std::string(protocol::reason::kIdle), "nothing heard from the server; connection lost");
      }
      // Other traffic postpones the ping, so a client that keeps sending needs none.
      if (now - lastSend >= keepAlive_) SendPing(0);
    }
    Tick();
  });
}

void Transport::SetLagMonitor(bool enabled, std::chrono::milliseconds interval, int window) {
  asio::post(io_, [this, enabled, interval, window] {
    lagEnabled_ = enabled;
    lagInterval_ = std::max(interval, std::chrono::milliseconds(50));
    lag_.SetWindow(static_cast<std::size_t>(std::max(1, window)));
    // Ends a running wait, whose handler sees the error and does not renew itself; LagTick then
    // begins with the new interval.
    lagTimer_.cancel();
    if (enabled) LagTick();
  });
}

void Transport::LagTick() {
  lagTimer_.expires_after(lagInterval_);
  lagTimer_.async_wait([this](const std::error_code& ec) {
    if (ec || closed_ || !lagEnabled_) return;
    if (handshakeDone_) {
      // Wraps from the maximum to 1, avoiding overflow and skipping 0, the keep-alive number.
      lagSeq_ = lagSeq_ == std::numeric_limits<std::int32_t>::max() ? 1 : lagSeq_ + 1;
      lagSent_ = Clock::now();
      SendPing(lagSeq_);
    }
    LagTick();
  });
}

void Transport::SendPing(std::int32_t seq) {
  auto ping = protocol::NewMessage(MessageType::kPing);
  ping->PutInt(fd::kSeq, seq);
  auto frame = std::make_shared<std::string>();
  protocol::Encoder encoder(config_.limits);
  if (encoder.EncodeFrame(*ping, *frame)) Send(frame);
}

void Transport::Fail(const std::string& reason, const std::string& logLine) {
  spdlog::warn("server connection: {}", logLine);
  Shutdown(reason);
}

// Runs on the network thread. closed_ is set first, so later calls return and cancelled handlers
// do nothing. The handshake state decides which callback reports the end.
void Transport::Shutdown(const std::string& reason) {
  if (closed_) return;
  closed_ = true;
  const bool wasConnected = handshakeDone_;
  open_ = false;
  queue_.Clear();
  std::error_code ec;
  resolver_.cancel();
  tick_.cancel();
  lagTimer_.cancel();
  {
    // Not while a sender writes to the socket on its own thread.
    std::lock_guard lock(socketMutex_);
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
  }
  if (callbacksEnabled_) {
    if (wasConnected) {
      if (callbacks_.onLost) callbacks_.onLost(reason);
    } else if (callbacks_.onConnectFailed) {
      callbacks_.onConnectFailed(reason);
    }
  }
  // Last, so the destructor's wait also covers the callback above.
  finished_ = true;
}

}  // namespace netlib
