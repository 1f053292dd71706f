#pragma once
// A game server that does not play along, on a raw loopback socket: it accepts and then says nothing,
// or answers the handshake and then nothing, or logs the client in and then never answers the lobby
// join, or closes with a disconnect reason no sane server sends. One connection at a time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "protocol/Decoder.h"
#include "protocol/Encoder.h"
#include "protocol/Fields.h"
#include "protocol/FrameDecoder.h"
#include "protocol/Message.h"
#include "protocol/ParamArray.h"
#include "protocol/ParamObject.h"
#include "protocol/Version.h"

namespace testsupport {

class HostileServer {
 public:
  enum class Mode {
    kSilent,          // accepts, reads, never writes
    kHandshakeOnly,   // answers the handshake, then nothing
    kNoLobbyJoin,     // answers the handshake and the login, never the join
    kRudeDisconnect,  // answers the handshake, then says goodbye with `reason` and closes
  };

  explicit HostileServer(Mode mode, std::string reason = {}) : mode_(mode), reason_(std::move(reason)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 4);
    socklen_t length = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~HostileServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  std::uint16_t Port() const { return port_; }
  int Accepted() const { return accepted_.load(); }
  // Whether a message of this kind came from the client.
  bool Received(protocol::MessageType type) const {
    return (received_.load() >> static_cast<int>(type)) & 1u;
  }

 private:
  using MessageType = protocol::MessageType;

  bool Wait(int fd) {
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }

  void Send(int fd, const protocol::ParamObject& message) {
    std::string frame;
    protocol::Encoder encoder;
    if (encoder.EncodeFrame(message, frame)) ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
  }

  void Serve() {
    while (Wait(listener_)) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++accepted_;
      Talk(fd);
      ::close(fd);
    }
  }

  void Talk(int fd) {
    protocol::FrameDecoder frames;
    while (Wait(fd)) {
      char buffer[4096];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      frames.Append(reinterpret_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(n));
      std::string_view body;
      while (frames.Next(body) == protocol::FrameDecoder::Status::kFrame) {
        protocol::Decoder decoder;
        protocol::Message m;
        std::string error;
        if (!protocol::DecodeMessage(body, decoder, m, error)) return;
        received_ |= 1u << static_cast<int>(m.type);
        if (mode_ == Mode::kSilent) continue;
        if (m.type == MessageType::kHandshake) {
          auto answer = protocol::NewMessage(MessageType::kHandshakeAnswer);
          answer->PutBool(protocol::field::kOk, true);
          answer->PutInt(protocol::field::kVersion, protocol::kProtocolVersion);
          answer->PutUtfString(protocol::field::kServer, "hostile");
          // Long enough that only the client's own time-outs end the wait.
          answer->PutInt(protocol::field::kIdleSeconds, 600);
          Send(fd, *answer);
          if (mode_ == Mode::kRudeDisconnect) {
            auto bye = protocol::NewMessage(MessageType::kDisconnect);
            bye->PutUtfString(protocol::field::kReason, reason_);
            bye->PutUtfString(protocol::field::kMessage, reason_);
            Send(fd, *bye);
            return;
          }
        } else if (m.type == MessageType::kLogin && mode_ == Mode::kNoLobbyJoin) {
          auto user = protocol::ParamObject::Create();
          user->PutInt(protocol::field::kId, 1);
          user->PutUtfString(protocol::field::kName, "stranger");
          user->PutParamObject(protocol::field::kVars, protocol::ParamObject::Create());
          auto answer = protocol::NewMessage(MessageType::kLoginAnswer);
          answer->PutParamObject(protocol::field::kUser, user);
          answer->PutUtfString(protocol::field::kZone, "TeenPatti");
          answer->PutParamArray(protocol::field::kRooms, protocol::ParamArray::Create());
          Send(fd, *answer);
        }
      }
    }
  }

  Mode mode_;
  std::string reason_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::atomic<std::uint64_t> received_{0};
  std::thread thread_;
};

}  // namespace testsupport
