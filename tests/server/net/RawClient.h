#pragma once
// A blocking test client that speaks the wire byte by byte, so tests can send what no real client would.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Decoder.h"
#include "protocol/Encoder.h"
#include "protocol/Fields.h"
#include "protocol/FrameDecoder.h"
#include "protocol/Message.h"
#include "protocol/ParamObject.h"
#include "protocol/Version.h"

namespace server::net::test {

class RawClient {
 public:
  // How long a wait for the server lasts at most: it only ends a test that would otherwise hang, so it is
  // far beyond what any answer takes on a loaded machine under a sanitizer.
  static constexpr std::chrono::milliseconds kPatience = std::chrono::minutes(1);

  explicit RawClient(std::uint16_t port, int receiveBuffer = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return connected_; }

  bool SendBytes(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  bool Send(const protocol::ParamObject& message) {
    std::string frame;
    protocol::Encoder encoder;
    return encoder.EncodeFrame(message, frame) && SendBytes(frame);
  }

  // The next message, or empty on time-out or when the server closed the connection (then Closed()).
  std::optional<protocol::Message> Next(std::chrono::milliseconds timeout = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      std::string_view body;
      if (frames_.Next(body) == protocol::FrameDecoder::Status::kFrame) {
        protocol::Decoder decoder;
        protocol::Message m;
        std::string error;
        if (protocol::DecodeMessage(body, decoder, m, error)) return m;
        return std::nullopt;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || closed_) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[65536];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        closed_ = true;
        continue;
      }
      frames_.Append(reinterpret_cast<const std::uint8_t*>(buf), static_cast<std::size_t>(n));
    }
  }

  // The next message of the given type, skipping others.
  std::optional<protocol::Message> NextOf(protocol::MessageType type,
                                          std::chrono::milliseconds timeout = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      auto m = Next(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
      if (!m) return std::nullopt;
      if (m->type == type) return m;
    }
    return std::nullopt;
  }

  // Reads until the server closes; true when it did within the time.
  bool WaitClosed(std::chrono::milliseconds timeout = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!closed_ && std::chrono::steady_clock::now() < deadline) {
      Next(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    }
    return closed_;
  }

  bool Handshake() {
    auto m = protocol::NewMessage(protocol::MessageType::kHandshake);
    m->PutInt(protocol::field::kVersion, protocol::kProtocolVersion);
    m->PutUtfString(protocol::field::kClient, "raw-test");
    if (!Send(*m)) return false;
    auto answer = NextOf(protocol::MessageType::kHandshakeAnswer);
    return answer && answer->body->GetBool(protocol::field::kOk);
  }

  // Sends the login of `name` with its development token (after the handshake); the answer is the caller's.
  bool SendLogin(const std::string& name) {
    auto m = protocol::NewMessage(protocol::MessageType::kLogin);
    m->PutUtfString(protocol::field::kZone, "TeenPatti");
    m->PutUtfString(protocol::field::kUserName, "");
    m->PutUtfString(protocol::field::kPassword, "");
    auto params = protocol::ParamObject::Create();
    params->PutUtfString("token", "dev:" + name);
    m->PutParamObject(protocol::field::kParams, params);
    return Send(*m);
  }

  bool Login(const std::string& name) {
    return Handshake() && SendLogin(name) && NextOf(protocol::MessageType::kLoginAnswer).has_value();
  }

  bool PingPong(std::int32_t seq = 7) {
    auto m = protocol::NewMessage(protocol::MessageType::kPing);
    m->PutInt(protocol::field::kSeq, seq);
    if (!Send(*m)) return false;
    auto pong = NextOf(protocol::MessageType::kPong);
    return pong && pong->body->GetInt(protocol::field::kSeq) == seq;
  }

  // What arrives before the answer to a ping: everything the server had queued for this client by then.
  std::vector<protocol::MessageType> UntilPong() {
    std::vector<protocol::MessageType> before;
    auto m = protocol::NewMessage(protocol::MessageType::kPing);
    m->PutInt(protocol::field::kSeq, 9);
    if (!Send(*m)) return before;
    while (auto next = Next()) {
      if (next->type == protocol::MessageType::kPong) break;
      before.push_back(next->type);
    }
    return before;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  protocol::FrameDecoder frames_;
};

}  // namespace server::net::test
