#pragma once

#include <asio/ip/tcp.hpp>
#include <asio/strand.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Limits.h"
#include "protocol/Message.h"
#include "protocol/WriteQueue.h"
#include "server/net/RequestHandler.h"
#include "server/net/WireFrame.h"
#include "server/net/fwd.h"

namespace server::net {

// One client connection: reads frames, walks the handshake and login, turns each message into a zone or
// room operation, and writes queued frames. Socket work runs on the session's strand; Send and Close may be
// called from any thread. Send writes on the caller's thread when nothing waits to be written (a send that
// cannot block); what the socket does not take at once is queued for the strand's writer.
//
// Protocol violations (a malformed, oversized or out-of-place frame) close the connection with a logged
// reason and a Disconnect "protocol" to the peer. Unsent frames are bounded by maxQueuedBytes: a client that
// stops reading is dropped ("slow") instead of buffered for.
class Session : public std::enable_shared_from_this<Session> {
 public:
  using Clock = std::chrono::steady_clock;

  Session(asio::ip::tcp::socket socket, std::uint64_t id, Zone& zone,
          std::function<void(std::uint64_t)> onClosed);
  ~Session();

  void Start();
  // Inside an open SendBatch on this thread the frame is gathered for the batch's one write at its close.
  bool Send(const Frame& frame);
  // Writes what this session gathered for the batch that holds it (called by that batch as it closes).
  void WriteGathered();
  void Close(std::string_view reason, std::string_view message, bool notifyPeer);

  // Called about once a second by the server: closes sessions that are idle or stuck closing.
  void Sweep(Clock::time_point now);

  std::uint64_t Id() const { return id_; }
  const std::string& PeerAddress() const { return peer_; }
  const protocol::Limits& Limits() const;

 private:
  enum class State { kHandshake, kLogin, kReady };

  // Reads what the socket has into input_; CutFrames handles the whole frames in it in order, and reads
  // again when none is left.
  void Read();
  void CutFrames();
  // True when the next frame must wait for the extension requests handed to their strands before it.
  bool HoldForHandlers();
  // Hands an extension request to its handler's strand.
  void Dispatch(ExtensionRequest request);
  void OnReadError(const std::error_code& ec);
  void HandleFrame(std::string_view body);
  void HandleMessage(const protocol::Message& message);
  void HandleHandshake(const protocol::ParamObject& body);
  void HandleLogin(const protocol::ParamObject& body);
  void HandleReady(const protocol::Message& message);
  void ProtocolError(std::string_view what);
  void SendMessage(const protocol::ParamObject& message);
  void SendError(std::int32_t code, std::vector<std::string> args, protocol::MessageType request);
  // A frame's bytes straight to the socket, on the sender's thread: how many it took.
  std::size_t WriteNow(const std::string& bytes);
  // Acts on the write queue's answer to a frame: starts the writer, or drops a peer that does not read.
  // False when the frame will not be sent.
  bool Pushed(protocol::WriteQueue::Push push);
  // Send inside an open batch: the frame waits for the batch's write, or queues behind another writer.
  bool Gather(SendBatch& batch, const Frame& frame);
  void WriteNext();
  void OnClosing(protocol::WriteQueue::CloseStep step);
  void FinishClose();

  asio::ip::tcp::socket socket_;
  const std::uint64_t id_;
  Zone& zone_;
  std::function<void(std::uint64_t)> onClosed_;
  std::string peer_;
  const Clock::time_point connectedAt_;

  // Strand-only state.
  State state_ = State::kHandshake;
  std::string input_;  // bytes read; from handled_ on, not yet handled: the start of the next frame
  std::size_t handled_ = 0;
  std::shared_ptr<User> user_;
  int failedLogins_ = 0;
  std::vector<Frame> inFlight_;
  std::vector<asio::const_buffer> buffers_;
  bool finished_ = false;
  bool writeActive_ = false;

  std::atomic<std::int64_t> lastReceiveMs_{0};
  std::atomic<bool> loggedIn_{false};
  std::atomic<bool> stopReading_{false};
  std::atomic<bool> dropped_{false};       // how the close began: see Close
  std::atomic<int> handlersPending_{0};    // extension requests whose handler has not yet run
  std::atomic<bool> resumeWanted_{false};  // a frame waits for them

  protocol::WriteQueue queue_;
  // The batch that holds the writer's turn and the frames it gathered; only that batch's thread touches
  // the frames, and others read the pointer only to see that it is not theirs.
  std::atomic<const SendBatch*> gatheredBy_{nullptr};
  std::vector<Frame> gathered_;
  // Held by a sender writing to the socket itself, and by the strand closing it.
  std::mutex socketMutex_;
};

}  // namespace server::net
