#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/netlib/ClientModel.h"
#include "platform/netlib/ConfigData.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/RoomVariable.h"
#include "platform/netlib/ServerEvent.h"
#include "platform/netlib/User.h"
#include "platform/netlib/UserVariable.h"
#include "platform/netlib/fwd.h"
#include "protocol/Message.h"
#include "protocol/ParamObject.h"

namespace netlib {

// The one connection to the game server: zone login, rooms, room and user variables, extension requests and
// responses, lag monitor.
//
// Threads. A network thread, started by Connect, reads and writes the socket. In thread-safe mode (the
// default) everything it receives waits in a queue until ProcessEvents, which applies each message to the
// client's rooms and users and then calls the listeners, on the caller's thread (the frame thread). Rooms,
// users and their variables are therefore only read and changed on that thread, and need no locks. The
// senders (Login, JoinRoom, SendExtensionRequest, ...) may be called from any thread and never block: they
// encode, and write the frame to the socket at once when nothing waits to be written (a send that cannot
// block), else queue it for the network thread. With thread-safe mode off, listeners run on the network
// thread instead (then add them before Connect, and do not call Connect or destroy the client from a
// listener).
//
// Events of one ProcessEvents call are delivered in arrival order. Listeners may add or remove listeners
// (also RemoveAllEventListeners) while being called; a removed listener is not called again, an added one
// from the next event on. Events without a listener are dropped.
class ServerClient {
 public:
  using EventListener = std::function<void(const ServerEvent&)>;
  using ListenerId = std::uint64_t;

  ServerClient();
  ~ServerClient();
  ServerClient(const ServerClient&) = delete;
  ServerClient& operator=(const ServerClient&) = delete;
  static std::shared_ptr<ServerClient> Create() { return std::make_shared<ServerClient>(); }

  static std::string Version();
  std::string ConnectionMode() const { return "socket"; }
  // Installs the message template of a server error code, shared by all clients ({0} = first argument).
  static void SetErrorMessage(std::int32_t code, std::string messageTemplate);

  void SetThreadSafeMode(bool enabled) { threadSafe_ = enabled; }
  bool IsThreadSafeMode() const { return threadSafe_; }

  ListenerId AddEventListener(ServerEventType type, EventListener listener);
  void RemoveEventListener(ListenerId id);
  void RemoveAllEventListeners();

  // Starts connecting; the Connection event tells the outcome. A previous connection is closed first.
  void Connect(const ConfigData& config);
  const ConfigData& Config() const { return config_; }
  bool IsConnected() const;
  // From Connect until its Connection event has been delivered (or Disconnect): a connection on its way.
  bool IsConnecting() const { return connecting_.load(); }
  // Tells the server goodbye and closes; ConnectionLost with reason "manual" follows.
  void Disconnect();
  // Drops the connection without telling the server, as a broken network would: the server may then hold
  // the user's seat for a returning login, which a Disconnect (a deliberate goodbye) never does.
  void Abort();
  // The reason of the ConnectionLost event delivered last (protocol::reason), empty before one; what a
  // program that notices the connection gone reads to tell a drop from a goodbye. Frame thread.
  const std::string& LostReason() const { return lostReason_; }

  // Applies queued messages and calls the listeners. Call once per frame on the frame thread.
  void ProcessEvents();
  std::size_t PendingEventCount() const;

  // Senders: false (and a log line) when not connected or the request cannot be built.
  bool Login(std::string_view userName, std::string_view password, std::string_view zone,
             std::shared_ptr<protocol::ParamObject> params = nullptr);
  bool JoinRoom(std::string_view roomName);
  // Null: the last joined room.
  bool LeaveRoom(std::shared_ptr<Room> room = nullptr);
  // Null room: the zone's extension. Null params: an empty object.
  bool SendExtensionRequest(std::string_view cmd, std::shared_ptr<protocol::ParamObject> params,
                            std::shared_ptr<Room> room = nullptr);
  // Null room: the last joined room. A null variable value asks the server to remove the variable.
  bool SetRoomVariables(const std::vector<std::shared_ptr<RoomVariable>>& variables,
                        std::shared_ptr<Room> room = nullptr);
  bool SetUserVariables(const std::vector<std::shared_ptr<UserVariable>>& variables);

  // Pings every interval and reports the mean of the last window round trips as a PingPong event.
  void EnableLagMonitor(bool enabled, int intervalSeconds = 4, int window = 10);
  void EnableLagMonitor(bool enabled, std::chrono::milliseconds interval, int window);

  // The client's view of the zone (read on the event thread).
  std::vector<std::shared_ptr<Room>> GetRoomList() const { return model_.GetRoomList(); }
  std::vector<std::shared_ptr<Room>> GetJoinedRooms() const { return model_.GetJoinedRooms(); }
  // The room of the latest RoomJoin; it stays the last joined room after being left (then not joined).
  std::shared_ptr<Room> LastJoinedRoom() const { return model_.LastJoinedRoom(); }
  std::shared_ptr<Room> GetRoomByName(std::string_view name) const { return model_.GetRoomByName(name); }
  std::shared_ptr<Room> GetRoomById(std::int32_t id) const { return model_.GetRoomById(id); }
  std::shared_ptr<User> MySelf() const { return model_.MySelf(); }
  std::shared_ptr<User> GetUserById(std::int32_t id) const { return model_.GetUserById(id); }
  const std::string& CurrentZone() const { return model_.CurrentZone(); }

 private:
  struct Listener {
    ListenerId id;
    std::shared_ptr<const EventListener>
        fn;  // shared, so a dispatch can hold it without copying the function
    bool alive;
  };
  using Item = std::variant<protocol::Message, ServerEvent>;

  void Enqueue(Item item);
  void Handle(Item& item);
  void Dispatch(const ServerEvent& event);
  bool SendMessage(const protocol::ParamObject& message);
  std::shared_ptr<Transport> CurrentTransport() const;

  std::atomic<bool> threadSafe_{true};
  std::atomic<bool> connecting_{false};
  ConfigData config_;

  // Event-thread state.
  std::array<std::vector<Listener>, kServerEventTypeCount> listeners_;
  ListenerId nextListenerId_ = 1;
  int dispatchDepth_ = 0;
  bool needsCompaction_ = false;
  bool processing_ = false;
  std::string lostReason_;
  std::vector<Item> processingQueue_;
  ClientModel model_;

  mutable std::mutex queueMutex_;
  std::vector<Item> incoming_;
  std::atomic<bool> hasIncoming_{false};
  bool overflowReported_ = false;

  // Last, so that it stops (and its callbacks end) before the members above go. The pointer is swapped
  // by Connect and read by the senders, hence the mutex.
  mutable std::mutex transportMutex_;
  std::shared_ptr<Transport> transport_;
};

}  // namespace netlib
