#include "server/net/Session.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <algorithm>
#include <asio/defer.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include "protocol/Decoder.h"
#include "protocol/ErrorCode.h"
#include "protocol/Fields.h"
#include "protocol/Frame.h"
#include "protocol/ParamArray.h"
#include "protocol/Version.h"
#include "server/net/LoginCheck.h"
#include "server/net/Room.h"
#include "server/net/SendBatch.h"
#include "server/net/User.h"
#include "server/net/Zone.h"

namespace server::net {

namespace fd = protocol::field;
using protocol::ErrorCode;
using protocol::MessageType;

namespace {

// Read buffer: the least room a read offers, and the most it keeps between frames.
constexpr std::size_t kReadChunk = 1024;
constexpr std::size_t kKeepInputCapacity = 16 * 1024;
constexpr int kMaxFailedLogins = 5;
constexpr std::size_t kMaxVariablesPerRequest = 64;
constexpr auto kCloseGrace = std::chrono::seconds(2);

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Session::Clock::now().time_since_epoch())
      .count();
}

std::int32_t Code(ErrorCode c) {
  return static_cast<std::int32_t>(c);
}

}  // namespace

Session::Session(asio::ip::tcp::socket socket, std::uint64_t id, Zone& zone,
                 std::function<void(std::uint64_t)> onClosed)
    : socket_(std::move(socket)),
      id_(id),
      zone_(zone),
      onClosed_(std::move(onClosed)),
      connectedAt_(Clock::now()),
      queue_(zone.Config().maxQueuedBytes) {
  std::error_code ec;
  auto ep = socket_.remote_endpoint(ec);
  peer_ = ec ? std::string("?") : fmt::format("{}:{}", ep.address().to_string(), ep.port());
  lastReceiveMs_ = NowMs();
}

Session::~Session() = default;

const protocol::Limits& Session::Limits() const {
  return zone_.Config().limits;
}

void Session::Start() {
  asio::post(socket_.get_executor(), [self = shared_from_this()] { self->Read(); });
}

void Session::Read() {
  if (finished_ || stopReading_) return;
  // Room for whatever the socket has, so that one read usually brings a whole frame, or several. The room
  // is at least kReadChunk and at most what is held already: a peer that announces a big frame and sends a
  // byte holds about kReadChunk, and each read may at most double what is held.
  const std::size_t have = input_.size();
  const std::size_t room = std::max(kReadChunk, have);
  input_.resize(have + room);
  socket_.async_read_some(asio::buffer(input_.data() + have, room),
                          [self = shared_from_this(), have](const std::error_code& ec, std::size_t n) {
                            self->input_.resize(have + n);
                            if (ec) return self->OnReadError(ec);
                            self->CutFrames();
                          });
}

void Session::CutFrames() {
  while (!finished_ && !stopReading_) {
    const std::size_t available = input_.size() - handled_;
    if (available < protocol::kFrameHeaderBytes) break;
    const char* frame = input_.data() + handled_;
    const std::uint32_t length = protocol::ReadFrameLength(reinterpret_cast<const std::uint8_t*>(frame));
    // Checked as soon as the header is in, with the limit of the state the frames before it left.
    const bool loggedIn = loggedIn_;
    const auto max = loggedIn ? Limits().maxFrameBytes
                              : std::min(Limits().maxFrameBytes, zone_.Config().maxLoginFrameBytes);
    if (length == 0) return ProtocolError("empty frame");
    if (length > max) {
      return ProtocolError(fmt::format("frame of {} bytes exceeds the limit of {}{}", length, max,
                                       loggedIn ? "" : " before login"));
    }
    if (available - protocol::kFrameHeaderBytes < length) break;
    if (HoldForHandlers()) return;  // resumed once the handlers have run
    lastReceiveMs_ = NowMs();
    handled_ += protocol::kFrameHeaderBytes + length;
    HandleFrame(std::string_view(frame + protocol::kFrameHeaderBytes, length));
  }
  if (finished_ || stopReading_) return;  // closing: nothing more is read, nor handled
  // The handled frames go at once, not one by one: a read full of small frames costs its length once.
  input_.erase(0, handled_);
  handled_ = 0;
  if (input_.empty() && input_.capacity() > kKeepInputCapacity) std::string().swap(input_);
  Read();
}

bool Session::HoldForHandlers() {
  // A frame that comes while an extension request of this connection waits for its handler (on its strand,
  // maybe on another thread) waits too: answers leave in the order of the requests, a Pong after the
  // answer to the request before it, a leave after the request sent before it. Nothing more is read
  // meanwhile. The last handler to finish resumes; when they finished just now, the frame goes on here.
  if (handlersPending_.load() == 0) return false;
  resumeWanted_ = true;
  if (handlersPending_.load() > 0 || !resumeWanted_.exchange(false)) return true;
  return false;
}

void Session::Dispatch(ExtensionRequest request) {
  ++handlersPending_;
  auto done = [self = shared_from_this()] {
    if (--self->handlersPending_ == 0 && self->resumeWanted_.exchange(false)) {
      // Deferred: the session goes on next on this thread rather than waking another one.
      asio::defer(self->socket_.get_executor(), [self] { self->CutFrames(); });
    }
  };
  if (auto room = request.room) {
    room->Dispatch(std::move(request), std::move(done));
  } else {
    zone_.Dispatch(std::move(request), std::move(done));
  }
}

void Session::OnReadError(const std::error_code& ec) {
  if (finished_) return;
  if (ec == asio::error::operation_aborted) return;
  if (ec == asio::error::eof && !input_.empty()) {
    // The stream ended inside a frame: the frame was truncated.
    const bool inBody = input_.size() >= protocol::kFrameHeaderBytes;
    const std::size_t got = inBody ? input_.size() - protocol::kFrameHeaderBytes : input_.size();
    const std::size_t wanted =
        inBody ? protocol::ReadFrameLength(reinterpret_cast<const std::uint8_t*>(input_.data()))
               : protocol::kFrameHeaderBytes;
    spdlog::warn("session {} ({}): closing: truncated frame ({} of {} {} bytes)", id_, peer_, got, wanted,
                 inBody ? "body" : "header");
    Close(protocol::reason::kProtocol, "truncated frame", false);
    return;
  }
  spdlog::debug("session {} ({}): connection ended: {}", id_, peer_, ec.message());
  Close(protocol::reason::kUnknown, ec.message(), false);
}

void Session::HandleFrame(std::string_view body) {
  if (stopReading_) return;
  protocol::Decoder decoder(Limits());
  protocol::Message message;
  std::string error;
  if (!protocol::DecodeMessage(body, decoder, message, error)) return ProtocolError(error);
  if (protocol::MessageDirection(message.type) == protocol::Direction::kToClient) {
    return ProtocolError(
        fmt::format("{} is a server-to-client message", protocol::MessageTypeName(message.type)));
  }
  HandleMessage(message);
}

void Session::HandleMessage(const protocol::Message& message) {
  if (message.type == MessageType::kDisconnect) {
    spdlog::debug("session {} ({}): peer disconnected: {}", id_, peer_,
                  message.body->GetUtfString(fd::kReason));
    Close(protocol::reason::kManual, "peer disconnected", false);
    return;
  }
  if (message.type == MessageType::kPing) {
    if (state_ == State::kHandshake) return ProtocolError("Ping before Handshake");
    auto pong = protocol::NewMessage(MessageType::kPong);
    pong->PutInt(fd::kSeq, message.body->GetInt(fd::kSeq));
    SendMessage(*pong);
    return;
  }
  switch (state_) {
    case State::kHandshake:
      if (message.type != MessageType::kHandshake)
        return ProtocolError("the first message must be Handshake");
      return HandleHandshake(*message.body);
    case State::kLogin:
      if (message.type == MessageType::kHandshake) return ProtocolError("second Handshake");
      if (message.type == MessageType::kLogin) return HandleLogin(*message.body);
      return SendError(Code(ErrorCode::kNotLoggedIn), {}, message.type);
    case State::kReady:
      if (message.type == MessageType::kHandshake) return ProtocolError("second Handshake");
      if (message.type == MessageType::kLogin)
        return SendError(Code(ErrorCode::kAlreadyLoggedIn), {}, message.type);
      return HandleReady(message);
  }
}

void Session::HandleHandshake(const protocol::ParamObject& body) {
  const std::int32_t version = body.GetInt(fd::kVersion);
  auto answer = protocol::NewMessage(MessageType::kHandshakeAnswer);
  const bool ok = version >= protocol::kMinimumProtocolVersion;
  answer->PutBool(fd::kOk, ok);
  answer->PutInt(fd::kVersion, protocol::kProtocolVersion);
  answer->PutUtfString(fd::kServer, "teenpatti-server");
  answer->PutInt(fd::kIdleSeconds, static_cast<std::int32_t>(zone_.Config().idleTimeout.count()));
  if (!ok) {
    answer->PutInt(fd::kCode, Code(ErrorCode::kVersionTooOld));
    answer->PutParamArray(fd::kArgs, protocol::ParamArray::Create());
    SendMessage(*answer);
    spdlog::info("session {} ({}): closing: protocol version {} is below {}", id_, peer_, version,
                 protocol::kMinimumProtocolVersion);
    Close(protocol::reason::kProtocol, "protocol version too old", true);
    return;
  }
  SendMessage(*answer);
  state_ = State::kLogin;
}

void Session::HandleLogin(const protocol::ParamObject& body) {
  LoginRequest request;
  request.zone = body.GetUtfString(fd::kZone);
  request.userName = body.GetUtfString(fd::kUserName);
  request.password = body.GetUtfString(fd::kPassword);
  request.params = body.GetParamObject(fd::kParams);
  request.peerAddress = peer_;
  Zone::LoginOutcome outcome = zone_.Login(shared_from_this(), request);
  const auto refuse = [&](std::int32_t code, const std::vector<std::string>& argList) {
    auto error = protocol::NewMessage(MessageType::kLoginError);
    error->PutInt(fd::kCode, code);
    auto args = protocol::ParamArray::Create();
    for (const auto& a : argList)
      args->AddUtfString(a);
    error->PutParamArray(fd::kArgs, args);
    SendMessage(*error);
  };
  if (!outcome.user) {
    refuse(outcome.errorCode, outcome.errorArgs);
    if (++failedLogins_ >= kMaxFailedLogins) {
      spdlog::info("session {} ({}): closing: {} failed logins", id_, peer_, failedLogins_);
      Close(protocol::reason::kKick, "too many failed logins", true);
    }
    return;
  }
  auto answer = protocol::NewMessage(MessageType::kLoginAnswer);
  answer->PutParamObject(fd::kUser, outcome.user->ToRecord());
  answer->PutUtfString(fd::kZone, zone_.Name());
  auto rooms = protocol::ParamArray::Create();
  for (const auto& room : zone_.JoinableRooms())
    rooms->AddParamObject(room->ToRecord(false));
  answer->PutParamArray(fd::kRooms, rooms);
  answer->PutInt(fd::kHoldSeconds, static_cast<std::int32_t>(zone_.Config().reconnectHold.count()));
  if (outcome.returned) {
    // The rooms whose RoomJoined follows: the client waits for them before it shows the table again.
    auto returned = protocol::ParamArray::Create();
    for (const auto& room : outcome.user->Rooms())
      returned->AddInt(room->Id());
    answer->PutParamArray(fd::kReturned, returned);
  }
  const Frame frame = MakeFrame(*answer, Limits());
  if (!frame) {
    // Never logged in without being told so: the login is undone and refused.
    spdlog::error("session {} ({}): login of user {} undone: its LoginAnswer breaks the wire limits", id_,
                  peer_, outcome.user->Id());
    if (outcome.returned) {
      zone_.SessionEnded(outcome.user, *this, true);  // held again, as before this login
    } else {
      zone_.Logout(outcome.user);
    }
    refuse(Code(ErrorCode::kLoginRefused), {"the login answer could not be sent"});
    return;
  }
  user_ = outcome.user;
  state_ = State::kReady;
  loggedIn_ = true;
  Send(frame);
  spdlog::info("session {} ({}): user {} \"{}\" logged in{}", id_, peer_, user_->Id(), user_->Name(),
               outcome.returned ? " again, back to its rooms" : "");
  if (outcome.returned) {
    zone_.NotifyReturned(user_);
  } else {
    zone_.NotifyLoggedIn(user_);
  }
}

void Session::HandleReady(const protocol::Message& message) {
  const protocol::ParamObject& body = *message.body;
  // The joined room a request names, or null after answering kNotInRoom.
  auto joinedRoom = [&](std::int32_t id) -> std::shared_ptr<Room> {
    auto room = zone_.FindRoom(id);
    if (!room || !room->HasUser(user_->Id())) {
      SendError(Code(ErrorCode::kNotInRoom), {std::to_string(id)}, message.type);
      return nullptr;
    }
    return room;
  };
  switch (message.type) {
    case MessageType::kJoinRoom: {
      const std::string& name = body.GetUtfString(fd::kName);
      // A room the server seats users in itself answers as if it did not exist: its name tells nothing.
      auto room = zone_.FindRoom(name);
      if (room && !room->JoinableByName()) {
        spdlog::info("session {}: user {} may not join \"{}\" by name", id_, user_->Id(), room->Name());
        room = nullptr;
      }
      const std::int32_t code = room ? zone_.JoinRoom(user_, room) : Code(ErrorCode::kRoomUnknown);
      if (code != 0) {
        auto error = protocol::NewMessage(MessageType::kRoomJoinError);
        error->PutInt(fd::kCode, code);
        auto args = protocol::ParamArray::Create();
        args->AddUtfString(name);
        error->PutParamArray(fd::kArgs, args);
        error->PutUtfString(fd::kName, name);
        SendMessage(*error);
      }
      return;
    }
    case MessageType::kLeaveRoom: {
      if (auto room = joinedRoom(body.GetInt(fd::kRoom))) zone_.LeaveRoom(user_, room);
      return;
    }
    case MessageType::kSetRoomVariables: {
      auto room = joinedRoom(body.GetInt(fd::kRoom));
      if (!room) return;
      auto vars = body.GetParamObject(fd::kVars);
      if (vars->Size() > kMaxVariablesPerRequest) {
        return SendError(Code(ErrorCode::kTooManyVariables), {}, message.type);
      }
      for (const auto& [name, value] : *vars) {
        if (!room->IsClientWritable(name)) {
          spdlog::info("session {}: user {} may not write room variable \"{}\" of \"{}\"", id_, user_->Id(),
                       name, room->Name());
          return SendError(Code(ErrorCode::kVariableNotWritable), {name}, message.type);
        }
      }
      room->SetClientVariables(user_, vars);
      return;
    }
    case MessageType::kSetUserVariables: {
      auto vars = body.GetParamObject(fd::kVars);
      if (vars->Size() > kMaxVariablesPerRequest) {
        return SendError(Code(ErrorCode::kTooManyVariables), {}, message.type);
      }
      for (const auto& [name, value] : *vars) {
        if (!zone_.IsClientWritableUserVariable(name)) {
          return SendError(Code(ErrorCode::kVariableNotWritable), {name}, message.type);
        }
        if (!zone_.TakesClientValue(name, value)) {
          spdlog::info("session {}: user {} may not set \"{}\" to a {}", id_, user_->Id(), name,
                       protocol::ValueTypeName(value.Type()));
          return SendError(Code(ErrorCode::kVariableNotWritable), {name}, message.type);
        }
      }
      zone_.SetUserVariables(user_, *vars);
      return;
    }
    case MessageType::kExtensionRequest: {
      ExtensionRequest request;
      request.user = user_;
      request.cmd = body.GetUtfString(fd::kCmd);
      request.params = body.GetParamObject(fd::kParams);
      if (auto roomId = body.FindInt(fd::kRoom)) {
        request.room = joinedRoom(*roomId);
        if (!request.room) return;
      }
      return Dispatch(std::move(request));
    }
    default:
      return SendError(Code(ErrorCode::kUnexpectedMessage), {}, message.type);
  }
}

void Session::ProtocolError(std::string_view what) {
  spdlog::warn("session {} ({}): closing: protocol error: {}", id_, peer_, what);
  Close(protocol::reason::kProtocol, what, true);
}

void Session::SendMessage(const protocol::ParamObject& message) {
  Send(MakeFrame(message, Limits()));
}

void Session::SendError(std::int32_t code, std::vector<std::string> args, MessageType request) {
  SendMessage(*MakeError(code, args, request));
}

bool Session::Send(const Frame& frame) {
  if (!frame) return false;
  if (SendBatch* batch = SendBatch::Current()) return Gather(*batch, frame);
  return Pushed(queue_.AddOrWrite(frame, [this](const std::string& bytes) { return WriteNow(bytes); }));
}

bool Session::Gather(SendBatch& batch, const Frame& frame) {
  if (gatheredBy_.load(std::memory_order_relaxed) == &batch) {
    gathered_.push_back(frame);
    return true;
  }
  const auto push = queue_.ClaimForGather(frame);
  if (push != protocol::WriteQueue::Push::kWritten) return Pushed(push);
  // This batch holds the writer's turn now: nobody else writes until it has written what it gathers.
  gatheredBy_.store(&batch, std::memory_order_relaxed);
  gathered_.push_back(frame);
  batch.Hold(shared_from_this());
  return true;
}

void Session::WriteGathered() {
  std::vector<Frame> frames;
  frames.swap(gathered_);
  gatheredBy_.store(nullptr, std::memory_order_relaxed);
  std::size_t written = 0;
  {
    std::lock_guard lock(socketMutex_);
    if (socket_.is_open())
      written = protocol::WriteQueue::SendWithoutBlocking(socket_.native_handle(), frames);
  }
  Pushed(queue_.WroteGathered(frames, written));
}

bool Session::Pushed(protocol::WriteQueue::Push push) {
  switch (push) {
    case protocol::WriteQueue::Push::kWritten:
    case protocol::WriteQueue::Push::kQueued:
      return true;
    case protocol::WriteQueue::Push::kStartWriter:
      // Deferred: on a server thread the writer runs next on this thread instead of waking another.
      asio::defer(socket_.get_executor(), [self = shared_from_this()] { self->WriteNext(); });
      return true;
    case protocol::WriteQueue::Push::kClosing:
      return false;
    case protocol::WriteQueue::Push::kFull:
      break;
  }
  spdlog::warn("session {} ({}): closing: the client is not reading (over {} bytes queued)", id_, peer_,
               zone_.Config().maxQueuedBytes);
  Close(protocol::reason::kSlowReader, "send queue full", false);
  return false;
}

std::size_t Session::WriteNow(const std::string& bytes) {
  std::lock_guard lock(socketMutex_);
  if (!socket_.is_open()) return 0;
  return protocol::WriteQueue::SendWithoutBlocking(socket_.native_handle(), bytes);
}

void Session::WriteNext() {
  if (finished_ || writeActive_) return;
  bool closing = false;
  if (!queue_.TakeBatch(inFlight_, closing)) {
    if (closing) FinishClose();
    return;
  }
  buffers_.clear();
  for (const auto& f : inFlight_)
    buffers_.emplace_back(asio::buffer(*f));
  writeActive_ = true;
  asio::async_write(socket_, buffers_, [self = shared_from_this()](const std::error_code& ec, std::size_t) {
    self->writeActive_ = false;
    self->queue_.Written(self->inFlight_);
    if (ec) {
      if (ec != asio::error::operation_aborted) {
        spdlog::debug("session {} ({}): write failed: {}", self->id_, self->peer_, ec.message());
      }
      self->Close(protocol::reason::kUnknown, ec.message(), false);
      self->FinishClose();
      return;
    }
    self->WriteNext();
  });
}

void Session::Close(std::string_view reason, std::string_view message, bool notifyPeer) {
  Frame bye;
  if (notifyPeer && !queue_.Closing()) {
    auto m = protocol::NewMessage(MessageType::kDisconnect);
    m->PutUtfString(fd::kReason, std::string(reason));
    if (!message.empty()) m->PutUtfString(fd::kMessage, std::string(message));
    bye = MakeFrame(*m, Limits());
  }
  // Closing at once (the peer is gone or not reading) drops what is still queued: it would never be read.
  const auto step = queue_.BeginClose(bye, notifyPeer);
  if (step == protocol::WriteQueue::CloseStep::kAlready) return;
  // A broken or silent connection is a drop, which may hold the user's seat; a Disconnect from the peer, a
  // kick, a protocol fault, a replacement or the server stopping ends the user's stay at once.
  dropped_ = reason == protocol::reason::kUnknown || reason == protocol::reason::kIdle ||
             reason == protocol::reason::kSlowReader;
  stopReading_ = true;
  asio::post(socket_.get_executor(), [self = shared_from_this(), step] { self->OnClosing(step); });
}

void Session::OnClosing(protocol::WriteQueue::CloseStep step) {
  if (user_) {
    auto user = std::move(user_);
    zone_.SessionEnded(user, *this, dropped_);
  }
  // Frames still queued (the Disconnect among them) go out first: the writer finishes the close once the
  // queue is empty, or Sweep does after a grace period if the peer does not read.
  switch (step) {
    case protocol::WriteQueue::CloseStep::kStartWriter:
      return WriteNext();
    case protocol::WriteQueue::CloseStep::kWriterRuns:
      return;
    case protocol::WriteQueue::CloseStep::kAlready:
    case protocol::WriteQueue::CloseStep::kFinish:
      return FinishClose();
  }
}

void Session::FinishClose() {
  if (finished_) return;
  finished_ = true;
  {
    // Not while a sender writes to the socket on its own thread.
    std::lock_guard lock(socketMutex_);
    std::error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
  }
  if (user_) {
    auto user = std::move(user_);
    zone_.SessionEnded(user, *this, dropped_);
  }
  if (onClosed_) onClosed_(id_);
}

void Session::Sweep(Clock::time_point now) {
  const auto closingSince = queue_.ClosingSince();
  if (closingSince && now - *closingSince <= kCloseGrace) return;
  if (closingSince) {
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->FinishClose(); });
    return;
  }
  if (!loggedIn_) {
    // A deadline from connecting: nothing a client sends before its login (a ping) moves it.
    if (now - connectedAt_ > zone_.Config().loginTimeout) {
      spdlog::info("session {} ({}): closing: no login within {} s of connecting", id_, peer_,
                   zone_.Config().loginTimeout.count());
      Close(protocol::reason::kIdle, "no login in time", true);
    }
    return;
  }
  const auto idleMs = NowMs() - lastReceiveMs_.load();
  if (idleMs > std::chrono::duration_cast<std::chrono::milliseconds>(zone_.Config().idleTimeout).count()) {
    spdlog::info("session {} ({}): closing: idle for {} ms", id_, peer_, idleMs);
    Close(protocol::reason::kIdle, "idle time-out", true);
  }
}

}  // namespace server::net
