#include "platform/netlib/ServerClient.h"

#include <spdlog/spdlog.h>
#include <algorithm>

#include "platform/netlib/ErrorMessages.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/Transport.h"
#include "platform/netlib/User.h"
#include "protocol/Encoder.h"
#include "protocol/Fields.h"
#include "protocol/ParamArray.h"
#include "protocol/Version.h"

namespace netlib {

namespace fd = protocol::field;
using protocol::MessageType;

namespace {

// Beyond this many unprocessed events the frame thread is not keeping up; the connection is dropped rather
// than the queue grown without bound.
constexpr std::size_t kMaxQueuedEvents = 65536;

std::vector<std::string> ArgsOf(const protocol::ParamObject& body) {
  std::vector<std::string> args;
  if (auto list = body.FindParamArray(fd::kArgs)) {
    for (const auto& v : *list) {
      const std::string* s = v.TryUtfString();
      args.push_back(s ? *s : v.ToString());
    }
  }
  return args;
}

ServerEvent MakeEvent(ServerEventType type) {
  ServerEvent e;
  e.type = type;
  return e;
}

}  // namespace

ServerClient::ServerClient() = default;

ServerClient::~ServerClient() {
  std::shared_ptr<Transport> transport;
  {
    std::lock_guard lock(transportMutex_);
    transport = std::move(transport_);
  }
  transport.reset();
}

std::string ServerClient::Version() {
  return "teenpatti-netlib 0.1.0 (protocol " + std::to_string(protocol::kProtocolVersion) + ")";
}

void ServerClient::SetErrorMessage(std::int32_t code, std::string messageTemplate) {
  ErrorMessages::SetErrorMessage(code, std::move(messageTemplate));
}

ServerClient::ListenerId ServerClient::AddEventListener(ServerEventType type, EventListener listener) {
  const ListenerId id = nextListenerId_++;
  listeners_[static_cast<std::size_t>(type)].push_back(Listener{id, std::move(listener), true});
  return id;
}

void ServerClient::RemoveEventListener(ListenerId id) {
  for (auto& list : listeners_) {
    for (auto& l : list) {
      if (l.id == id) l.alive = false;
    }
  }
  needsCompaction_ = true;
}

void ServerClient::RemoveAllEventListeners() {
  for (auto& list : listeners_) {
    for (auto& l : list)
      l.alive = false;
  }
  needsCompaction_ = true;
}

std::shared_ptr<Transport> ServerClient::CurrentTransport() const {
  std::lock_guard lock(transportMutex_);
  return transport_;
}

void ServerClient::Connect(const ConfigData& config) {
  std::shared_ptr<Transport> old;
  {
    std::lock_guard lock(transportMutex_);
    old = std::move(transport_);
  }
  old.reset();  // stops the previous network thread; nothing of it is delivered from here on
  {
    std::lock_guard lock(queueMutex_);
    incoming_.clear();
    hasIncoming_ = false;
    overflowReported_ = false;
  }
  rooms_.clear();
  users_.clear();
  mySelf_.reset();
  lastJoinedRoom_.reset();
  zone_.clear();
  config_ = config;

  Transport::Callbacks callbacks;
  callbacks.onMessage = [this](protocol::Message m) { Enqueue(std::move(m)); };
  callbacks.onConnectFailed = [this](std::string error) {
    ServerEvent e = MakeEvent(ServerEventType::kConnection);
    e.success = false;
    e.errorMessage = std::move(error);
    Enqueue(std::move(e));
  };
  callbacks.onLost = [this](std::string reason) {
    ServerEvent e = MakeEvent(ServerEventType::kConnectionLost);
    e.reason = std::move(reason);
    Enqueue(std::move(e));
  };
  callbacks.onLag = [this](std::int32_t lag) {
    ServerEvent e = MakeEvent(ServerEventType::kPingPong);
    e.lagValue = lag;
    Enqueue(std::move(e));
  };
  auto transport = std::make_shared<Transport>(config_, std::move(callbacks));
  {
    std::lock_guard lock(transportMutex_);
    transport_ = transport;
  }
  spdlog::info("connecting to {}:{} (zone \"{}\")", config_.host, config_.port, config_.zone);
  transport->Start();
}

bool ServerClient::IsConnected() const {
  auto t = CurrentTransport();
  return t && t->IsConnected();
}

void ServerClient::Disconnect() {
  if (auto t = CurrentTransport()) t->Close(std::string(protocol::reason::kManual));
}

void ServerClient::Enqueue(Item item) {
  if (!threadSafe_) {
    Handle(item);
    return;
  }
  bool overflow = false;
  {
    std::lock_guard lock(queueMutex_);
    if (incoming_.size() >= kMaxQueuedEvents) {
      overflow = !overflowReported_;
      overflowReported_ = true;
    } else {
      incoming_.push_back(std::move(item));
      hasIncoming_ = true;
    }
  }
  if (overflow) {
    spdlog::error("{} server events wait unprocessed; dropping the connection", kMaxQueuedEvents);
    if (auto t = CurrentTransport()) t->Close(std::string(protocol::reason::kSlowReader));
  }
}

std::size_t ServerClient::PendingEventCount() const {
  std::lock_guard lock(queueMutex_);
  return incoming_.size();
}

void ServerClient::ProcessEvents() {
  if (processing_ || !hasIncoming_.load(std::memory_order_acquire)) return;
  processing_ = true;
  {
    std::lock_guard lock(queueMutex_);
    processingQueue_.swap(incoming_);
    hasIncoming_ = false;
  }
  for (Item& item : processingQueue_)
    Handle(item);
  processingQueue_.clear();  // keeps its capacity: the pump allocates nothing in steady state
  processing_ = false;
}

void ServerClient::Handle(Item& item) {
  if (auto* message = std::get_if<protocol::Message>(&item)) {
    Apply(*message);
  } else {
    Dispatch(std::get<ServerEvent>(item));
  }
}

void ServerClient::Dispatch(const ServerEvent& event) {
  auto& list = listeners_[static_cast<std::size_t>(event.type)];
  ++dispatchDepth_;
  const std::size_t count = list.size();  // listeners added meanwhile wait for the next event
  for (std::size_t i = 0; i < count && i < list.size(); ++i) {
    if (!list[i].alive) continue;
    // A copy: the listener may add listeners, which can move the vector's storage.
    auto fn = list[i].fn;
    try {
      fn(event);
    } catch (const std::exception& e) {
      spdlog::error("a server event listener threw: {}", e.what());
    }
  }
  --dispatchDepth_;
  if (dispatchDepth_ == 0 && needsCompaction_) {
    for (auto& l : listeners_) {
      l.erase(std::remove_if(l.begin(), l.end(), [](const Listener& x) { return !x.alive; }), l.end());
    }
    needsCompaction_ = false;
  }
}

std::shared_ptr<User> ServerClient::GetUserById(std::int32_t id) const {
  for (const auto& u : users_) {
    if (u->Id() == id) return u;
  }
  return nullptr;
}

std::shared_ptr<Room> ServerClient::GetRoomById(std::int32_t id) const {
  for (const auto& r : rooms_) {
    if (r->Id() == id) return r;
  }
  return nullptr;
}

std::shared_ptr<Room> ServerClient::GetRoomByName(std::string_view name) const {
  for (const auto& r : rooms_) {
    if (r->Name() == name) return r;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Room>> ServerClient::GetJoinedRooms() const {
  std::vector<std::shared_ptr<Room>> out;
  for (const auto& r : rooms_) {
    if (r->IsJoined()) out.push_back(r);
  }
  return out;
}

std::shared_ptr<User> ServerClient::UserFromRecord(const protocol::ParamObject& record) {
  const std::int32_t id = record.GetInt(fd::kId);
  auto user = GetUserById(id);
  if (!user) {
    const bool me = mySelf_ && mySelf_->Id() == id;
    user = me ? mySelf_ : std::make_shared<User>(id, record.GetUtfString(fd::kName), false);
    users_.push_back(user);
  }
  user->ReplaceVariables(*record.GetParamObject(fd::kVars));
  return user;
}

std::shared_ptr<Room> ServerClient::RoomFromRecord(const protocol::ParamObject& record) {
  const std::int32_t id = record.GetInt(fd::kId);
  auto room = GetRoomById(id);
  if (!room) {
    room = std::make_shared<Room>(id, record.GetUtfString(fd::kName));
    rooms_.push_back(room);
  }
  room->SetSummary(record.GetUtfString(fd::kGroup), record.GetInt(fd::kMaxUsers),
                   record.GetInt(fd::kUserCount));
  return room;
}

void ServerClient::ForgetUserIfUnseen(const std::shared_ptr<User>& user) {
  if (user == mySelf_) return;
  for (const auto& r : rooms_) {
    if (r->IsJoined() && r->GetUserById(user->Id())) return;
  }
  users_.erase(std::remove(users_.begin(), users_.end(), user), users_.end());
}

void ServerClient::Apply(const protocol::Message& message) {
  const protocol::ParamObject& body = *message.body;
  std::string error;
  switch (message.type) {
    case MessageType::kHandshakeAnswer: {
      ServerEvent e = MakeEvent(ServerEventType::kConnection);
      e.success = body.GetBool(fd::kOk);
      if (!e.success) {
        e.errorCode = body.FindInt(fd::kCode).value_or(0);
        e.errorMessage = ErrorMessages::Format(e.errorCode, ArgsOf(body));
        spdlog::warn("the server refused the connection: {}", e.errorMessage);
      }
      return Dispatch(e);
    }
    case MessageType::kLoginAnswer: {
      auto record = body.GetParamObject(fd::kUser);
      if (!protocol::ValidateUserRecord(*record, error)) break;
      mySelf_ = std::make_shared<User>(record->GetInt(fd::kId), record->GetUtfString(fd::kName), true);
      users_.push_back(mySelf_);
      mySelf_->ReplaceVariables(*record->GetParamObject(fd::kVars));
      zone_ = body.GetUtfString(fd::kZone);
      for (const auto& v : *body.GetParamArray(fd::kRooms)) {
        auto room = v.TryObject();
        if (room && protocol::ValidateRoomRecord(*room, error)) RoomFromRecord(*room);
      }
      ServerEvent e = MakeEvent(ServerEventType::kLogin);
      e.user = mySelf_;
      e.zone = zone_;
      return Dispatch(e);
    }
    case MessageType::kLoginError:
    case MessageType::kRoomJoinError: {
      const bool login = message.type == MessageType::kLoginError;
      ServerEvent e = MakeEvent(login ? ServerEventType::kLoginError : ServerEventType::kRoomJoinError);
      e.errorCode = body.GetInt(fd::kCode);
      e.errorMessage = ErrorMessages::Format(e.errorCode, ArgsOf(body));
      return Dispatch(e);
    }
    case MessageType::kRoomJoined: {
      auto record = body.GetParamObject(fd::kRoom);
      if (!protocol::ValidateRoomRecord(*record, error)) break;
      auto room = RoomFromRecord(*record);
      room->ReplaceVariables(record->FindParamObject(fd::kVars) ? *record->FindParamObject(fd::kVars)
                                                                : protocol::ParamObject());
      room->ClearUsers();
      if (auto users = record->FindParamArray(fd::kUsers)) {
        for (const auto& u : *users)
          room->AddUser(UserFromRecord(*u.AsObject()));
      }
      room->SetJoined(true);
      lastJoinedRoom_ = room;
      ServerEvent e = MakeEvent(ServerEventType::kRoomJoin);
      e.room = room;
      return Dispatch(e);
    }
    case MessageType::kUserEntered: {
      auto room = GetRoomById(body.GetInt(fd::kRoom));
      auto record = body.GetParamObject(fd::kUser);
      if (!room || !room->IsJoined()) {
        spdlog::warn("user entered room {}, which this client has not joined", body.GetInt(fd::kRoom));
        return;
      }
      if (!protocol::ValidateUserRecord(*record, error)) break;
      auto user = UserFromRecord(*record);
      room->AddUser(user);
      ServerEvent e = MakeEvent(ServerEventType::kUserEnterRoom);
      e.user = user;
      e.room = room;
      return Dispatch(e);
    }
    case MessageType::kUserLeft: {
      auto room = GetRoomById(body.GetInt(fd::kRoom));
      auto user = GetUserById(body.GetInt(fd::kUser));
      if (!room || !user) {
        spdlog::warn("exit of unknown user {} from room {}", body.GetInt(fd::kUser), body.GetInt(fd::kRoom));
        return;
      }
      room->RemoveUser(*user);
      if (user == mySelf_) {
        room->SetJoined(false);
        for (const auto& u : room->GetUserList())
          ForgetUserIfUnseen(u);
        room->ClearUsers();
      }
      ServerEvent e = MakeEvent(ServerEventType::kUserExitRoom);
      e.user = user;
      e.room = room;
      Dispatch(e);
      ForgetUserIfUnseen(user);
      return;
    }
    case MessageType::kRoomVariablesUpdate: {
      auto room = GetRoomById(body.GetInt(fd::kRoom));
      if (!room) {
        spdlog::warn("variables of unknown room {}", body.GetInt(fd::kRoom));
        return;
      }
      ServerEvent e = MakeEvent(ServerEventType::kRoomVariablesUpdate);
      e.room = room;
      e.changedVars = room->UpdateVariables(*body.GetParamObject(fd::kVars));
      return Dispatch(e);
    }
    case MessageType::kUserVariablesUpdate: {
      auto user = GetUserById(body.GetInt(fd::kUser));
      if (!user) {
        spdlog::debug("variables of user {}, who shares no room with this client", body.GetInt(fd::kUser));
        return;
      }
      ServerEvent e = MakeEvent(ServerEventType::kUserVariablesUpdate);
      e.user = user;
      e.changedVars = user->UpdateVariables(*body.GetParamObject(fd::kVars));
      return Dispatch(e);
    }
    case MessageType::kExtensionResponse: {
      ServerEvent e = MakeEvent(ServerEventType::kExtensionResponse);
      e.cmd = body.GetUtfString(fd::kCmd);
      e.params = body.GetParamObject(fd::kParams);
      if (auto roomId = body.FindInt(fd::kRoom)) e.room = GetRoomById(*roomId);
      return Dispatch(e);
    }
    case MessageType::kError: {
      const std::int32_t code = body.GetInt(fd::kCode);
      const auto request = static_cast<MessageType>(body.FindInt(fd::kRequest).value_or(0));
      spdlog::warn("the server refused {}: {} (code {})", protocol::MessageTypeName(request),
                   ErrorMessages::Format(code, ArgsOf(body)), code);
      return;
    }
    default:
      return;
  }
  spdlog::warn("ignoring a malformed {} from the server: {}", protocol::MessageTypeName(message.type), error);
}

bool ServerClient::SendMessage(const protocol::ParamObject& message) {
  auto transport = CurrentTransport();
  if (!transport || !transport->IsConnected()) {
    spdlog::warn("not connected; {} not sent",
                 protocol::MessageTypeName(static_cast<MessageType>(message.FindInt(fd::kOp).value_or(0))));
    return false;
  }
  auto frame = std::make_shared<std::string>();
  protocol::Encoder encoder(config_.limits);
  if (!encoder.EncodeFrame(message, *frame)) {
    spdlog::error("request not sent: {}", encoder.Error());
    return false;
  }
  return transport->Send(frame);
}

bool ServerClient::Login(std::string_view userName, std::string_view password, std::string_view zone,
                         std::shared_ptr<protocol::ParamObject> params) {
  auto m = protocol::NewMessage(MessageType::kLogin);
  m->PutUtfString(fd::kZone, std::string(zone.empty() ? std::string_view(config_.zone) : zone));
  m->PutUtfString(fd::kUserName, std::string(userName));
  m->PutUtfString(fd::kPassword, std::string(password));
  m->PutParamObject(fd::kParams, params ? std::move(params) : protocol::ParamObject::Create());
  return SendMessage(*m);
}

bool ServerClient::JoinRoom(std::string_view roomName) {
  auto m = protocol::NewMessage(MessageType::kJoinRoom);
  m->PutUtfString(fd::kName, std::string(roomName));
  return SendMessage(*m);
}

bool ServerClient::LeaveRoom(std::shared_ptr<Room> room) {
  if (!room) room = lastJoinedRoom_;
  if (!room) {
    spdlog::warn("leave room: no room joined");
    return false;
  }
  auto m = protocol::NewMessage(MessageType::kLeaveRoom);
  m->PutInt(fd::kRoom, room->Id());
  return SendMessage(*m);
}

bool ServerClient::SendExtensionRequest(std::string_view cmd, std::shared_ptr<protocol::ParamObject> params,
                                        std::shared_ptr<Room> room) {
  auto m = protocol::NewMessage(MessageType::kExtensionRequest);
  m->PutUtfString(fd::kCmd, std::string(cmd));
  m->PutParamObject(fd::kParams, params ? std::move(params) : protocol::ParamObject::Create());
  if (room) m->PutInt(fd::kRoom, room->Id());
  return SendMessage(*m);
}

bool ServerClient::SetRoomVariables(const std::vector<std::shared_ptr<RoomVariable>>& variables,
                                    std::shared_ptr<Room> room) {
  if (!room) room = lastJoinedRoom_;
  if (!room) {
    spdlog::warn("set room variables: no room joined");
    return false;
  }
  auto vars = protocol::ParamObject::Create();
  for (const auto& v : variables) {
    if (v) vars->Put(v->Name(), v->Value());
  }
  auto m = protocol::NewMessage(MessageType::kSetRoomVariables);
  m->PutInt(fd::kRoom, room->Id());
  m->PutParamObject(fd::kVars, vars);
  return SendMessage(*m);
}

bool ServerClient::SetUserVariables(const std::vector<std::shared_ptr<UserVariable>>& variables) {
  auto vars = protocol::ParamObject::Create();
  for (const auto& v : variables) {
    if (v) vars->Put(v->Name(), v->Value());
  }
  auto m = protocol::NewMessage(MessageType::kSetUserVariables);
  m->PutParamObject(fd::kVars, vars);
  return SendMessage(*m);
}

void ServerClient::EnableLagMonitor(bool enabled, int intervalSeconds, int window) {
  EnableLagMonitor(enabled, std::chrono::milliseconds(std::max(1, intervalSeconds) * 1000), window);
}

void ServerClient::EnableLagMonitor(bool enabled, std::chrono::milliseconds interval, int window) {
  if (auto t = CurrentTransport()) {
    t->SetLagMonitor(enabled, interval, window);
  } else {
    spdlog::warn("lag monitor: not connected");
  }
}

}  // namespace netlib
