/*
 * Links the network transport with the program's listeners. Transport callbacks put messages and
 * events into one queue in arrival order; ProcessEvents empties it on the calling thread, passing
 * messages through the model and events straight to Dispatch. Requests go the other way, encoded
 * by SendMessage and handed to the transport. Mutexes guard the queue and the transport pointer,
 * but not the model or the listeners, which belong to the thread that processes events.
 */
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

ServerEvent MakeEvent(ServerEventType type) {
  ServerEvent e;
  e.type = type;
  return e;
}

}  // namespace

ServerClient::ServerClient() = default;

// The transport goes first, while the members its callbacks use still exist. It is released
// outside the mutex because a callback may call CurrentTransport, which takes that same mutex.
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

// Ids are unique across all event types, which is why removal needs no type.
ServerClient::ListenerId ServerClient::AddEventListener(ServerEventType type, EventListener listener) {
  const ListenerId id = nextListenerId_++;
  listeners_[static_cast<std::size_t>(type)].push_back(
      Listener{id, std::make_shared<const EventListener>(std::move(listener)), true});
  return id;
}

// Only marks the listener, because erasing it would shift entries under a running Dispatch. It
// gets no further call, even in the current round; the entry itself goes when an outermost
// dispatch ends.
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

// Returns a copy of the pointer, so the transport outlives the caller's use of it even if Connect
// replaces it meanwhile.
std::shared_ptr<Transport> ServerClient::CurrentTransport() const {
  std::lock_guard lock(transportMutex_);
  return transport_;
}

// Starts a fresh session in a fixed order: old transport, queue, model, then the new transport.
// The model is reset without a lock, so call this on the thread that processes events.
void ServerClient::Connect(const ConfigData& config) {
  std::shared_ptr<Transport> old;
  {
    std::lock_guard lock(transportMutex_);
    old = std::move(transport_);
  }
  old.reset();  // stops the previous network thread; nothing of it is delivered from here on
  {
    std::lock_guard lock(queueMutex_);
    // Cleared only once the old transport is gone, or its late items would turn up in the new
    // session.
    incoming_.clear();
    hasIncoming_ = false;
    overflowReported_ = false;
  }
  model_.Reset();
  lostReason_.clear();
  config_ = config;
  connecting_ = true;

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
  // Started only after transport_ is set, so that a callback that needs to close the connection
  // finds this transport.
  transport->Start();
}

bool ServerClient::IsConnected() const {
  auto t = CurrentTransport();
  return t && t->IsConnected();
}

void ServerClient::Disconnect() {
  connecting_ = false;
  if (auto t = CurrentTransport()) t->Close(std::string(protocol::reason::kManual));
}

void ServerClient::Abort() {
  connecting_ = false;
  if (auto t = CurrentTransport()) t->Abort();
}

void ServerClient::Enqueue(Item item) {
  // Without the queue, the item is handled at once on the thread that delivered it, so listeners
  // run there too.
  if (!threadSafe_) {
    Handle(item);
    return;
  }
  bool overflow = false;
  {
    std::lock_guard lock(queueMutex_);
    if (incoming_.size() >= kMaxQueuedEvents) {
      // The new item is dropped and only the first overflow of a session is acted on: with 65536
      // items waiting, the next one closes the connection and later ones are dropped silently.
      overflow = !overflowReported_;
      overflowReported_ = true;
    } else {
      incoming_.push_back(std::move(item));
      hasIncoming_ = true;
    }
  }
  if (overflow) {
    spdlog::error("{} server events wait unprocessed; dropping the connection", kMaxQueuedEvents);
    // Closed after the queue lock is released, so that a callback fired by the close can take it.
    if (auto t = CurrentTransport()) t->Close(std::string(protocol::reason::kSlowReader));
  }
}

std::size_t ServerClient::PendingEventCount() const {
  std::lock_guard lock(queueMutex_);
  return incoming_.size();
}

void ServerClient::ProcessEvents() {
  // A listener that calls this again returns at once; otherwise the swap would replace the queue
  // being walked. The atomic flag spares an idle frame the mutex.
  if (processing_ || !hasIncoming_.load(std::memory_order_acquire)) return;
  processing_ = true;
  {
    std::lock_guard lock(queueMutex_);
    // The swap keeps the lock short. Items that arrive during handling wait for the next call.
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
    try {
      model_.Apply(*message, [this](const ServerEvent& e) { Dispatch(e); });
    } catch (const std::exception& e) {
      spdlog::error("could not apply {} from the server: {}", protocol::MessageTypeName(message->type),
                    e.what());
    }
  } else {
    Dispatch(std::get<ServerEvent>(item));
  }
}

void ServerClient::Dispatch(const ServerEvent& event) {
  // Updated before the listeners run, for a successful and a failed connection alike.
  if (event.type == ServerEventType::kConnection) connecting_ = false;
  if (event.type == ServerEventType::kConnectionLost) lostReason_ = event.reason;
  auto& list = listeners_[static_cast<std::size_t>(event.type)];
  ++dispatchDepth_;
  const std::size_t count = list.size();  // listeners added meanwhile wait for the next event
  for (std::size_t i = 0; i < count && i < list.size(); ++i) {
    // Checked on every step, since an earlier listener in this round may have removed this one.
    if (!list[i].alive) continue;
    // Held by value: the listener may add listeners, which can move the vector's storage.
    const auto fn = list[i].fn;
    try {
      (*fn)(event);
    } catch (const std::exception& e) {
      spdlog::error("a server event listener threw: {}", e.what());
    }
  }
  --dispatchDepth_;
  // Only the outermost dispatch erases. A listener can set off a nested one, and erasing there
  // would move entries that the outer loop still reaches by index.
  if (dispatchDepth_ == 0 && needsCompaction_) {
    for (auto& l : listeners_) {
      l.erase(std::remove_if(l.begin(), l.end(), [](const Listener& x) { return !x.alive; }), l.end());
    }
    needsCompaction_ = false;
  }
}

// Every request ends here. False means it was not connected, could not be encoded within the
// configured limits or was turned down by the transport; true says nothing about the server's
// answer, which arrives later as an event.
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
  // An empty zone falls back to the one given to Connect.
  m->PutUtfString(fd::kZone, std::string(zone.empty() ? std::string_view(config_.zone) : zone));
  m->PutUtfString(fd::kUserName, std::string(userName));
  m->PutUtfString(fd::kPassword, std::string(password));
  // Null parameters are sent as an empty object, so the field is present in every login.
  m->PutParamObject(fd::kParams, params ? std::move(params) : protocol::ParamObject::Create());
  return SendMessage(*m);
}

// The room counts as joined only once the server's answer has been processed, not when this
// returns true.
bool ServerClient::JoinRoom(std::string_view roomName) {
  auto m = protocol::NewMessage(MessageType::kJoinRoom);
  m->PutUtfString(fd::kName, std::string(roomName));
  return SendMessage(*m);
}

bool ServerClient::LeaveRoom(std::shared_ptr<Room> room) {
  if (!room) room = model_.LastJoinedRoom();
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
  // A null room leaves the field out; unlike LeaveRoom, this does not fall back to the last joined
  // room.
  if (room) m->PutInt(fd::kRoom, room->Id());
  return SendMessage(*m);
}

// Sends the values without touching the local room, whose variables change when the server's
// update is processed. Null entries are skipped.
bool ServerClient::SetRoomVariables(const std::vector<std::shared_ptr<RoomVariable>>& variables,
                                    std::shared_ptr<Room> room) {
  if (!room) room = model_.LastJoinedRoom();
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

// The message names no room, and the local user changes only through the server's update.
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
  // The interval is at least one second: 0 or -3 becomes 1000 ms, and 5 becomes 5000 ms.
  EnableLagMonitor(enabled, std::chrono::milliseconds(std::max(1, intervalSeconds) * 1000), window);
}

void ServerClient::EnableLagMonitor(bool enabled, std::chrono::milliseconds interval, int window) {
  // The setting goes to the current transport and is not kept here, so call this after Connect,
  // and again after each new Connect.
  if (auto t = CurrentTransport()) {
    t->SetLagMonitor(enabled, interval, window);
  } else {
    spdlog::warn("lag monitor: not connected");
  }
}

}  // namespace netlib
