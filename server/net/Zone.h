#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/strand.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "protocol/ParamObject.h"
#include "server/net/LoginCheck.h"
#include "server/net/RequestHandler.h"
#include "server/net/Room.h"
#include "server/net/ServerConfig.h"
#include "server/net/fwd.h"

namespace server::net {

// The zone: its logged-in users, its rooms and its zone-level request handlers. All public operations are
// thread-safe. See RequestHandler.h for how game code registers its handlers.
class Zone {
 public:
  using Strand = asio::strand<asio::any_io_executor>;

  Zone(asio::any_io_executor executor, const ServerConfig& config, std::shared_ptr<LoginCheck> loginCheck);

  const std::string& Name() const { return config_.zoneName; }
  const ServerConfig& Config() const { return config_; }
  Strand& GetStrand() { return strand_; }
  asio::any_io_executor Executor() const { return executor_; }

  void SetLoginCheck(std::shared_ptr<LoginCheck> check);

  // Creates a room with a unique name; setup runs before anyone can find it (register handlers there).
  // Returns null when the name is taken.
  std::shared_ptr<Room> CreateRoom(RoomSettings settings, const std::function<void(Room&)>& setup = {});
  // Every user leaves the room (they receive UserLeft), then it is gone.
  bool RemoveRoom(const std::shared_ptr<Room>& room);
  std::shared_ptr<Room> FindRoom(std::string_view name) const;
  std::shared_ptr<Room> FindRoom(std::int32_t id) const;
  std::vector<std::shared_ptr<Room>> Rooms() const;
  // The rooms a client may join by name, in creation order: what the login answer lists.
  std::vector<std::shared_ptr<Room>> JoinableRooms() const;

  std::shared_ptr<User> FindUser(std::int32_t id) const;
  std::shared_ptr<User> FindUserByName(std::string_view name) const;
  std::size_t UserCount() const;

  // 0 on success, else a protocol::ErrorCode (kAlreadyInRoom, kRoomFull, kJoinFailed). The user receives
  // RoomJoined, the room's other users UserEntered, then the room's joined hook runs on its strand.
  std::int32_t JoinRoom(const std::shared_ptr<User>& user, const std::shared_ptr<Room>& room);
  bool LeaveRoom(const std::shared_ptr<User>& user, const std::shared_ptr<Room>& room);
  // Null values remove variables. The user and everyone sharing a room with it receive one
  // UserVariablesUpdate with the changes that took effect.
  void SetUserVariables(const std::shared_ptr<User>& user, const protocol::ParamObject& changes);
  // The same change, stored as the user's state, but sent only to the user and the users of one room: for
  // variables that mean something in that room alone (a seat at a table), so that other rooms the user
  // is in (the lobby) do not receive every change.
  void SetUserVariablesInRoom(const std::shared_ptr<User>& user, const protocol::ParamObject& changes,
                              const std::shared_ptr<Room>& room);
  // One UserVariablesUpdate of the user's with these values, to the recipients alone; nothing is stored,
  // so nobody else (and no later joiner) ever receives them. For what only some may see, like cards.
  void SendUserVariablesTo(const User& user, const protocol::ParamObject& changes,
                           const std::vector<std::shared_ptr<User>>& recipients);
  // Whether clients may write the user variable `name` at all, and whether with this value (null removes).
  bool IsClientWritableUserVariable(std::string_view name) const;
  bool TakesClientValue(std::string_view name, const protocol::ParamValue& value) const;

  void AddRequestHandler(std::string cmd, RequestHandler handler);
  void SetUserLoggedInHandler(ZoneUserHandler handler) { loggedIn_ = std::move(handler); }
  void SetUserLoggedOutHandler(ZoneUserHandler handler) { loggedOut_ = std::move(handler); }

  // Used by sessions.
  struct LoginOutcome {
    std::shared_ptr<User> user;
    // The login took a held user back (or one still connected, whose older connection it replaced): the
    // user keeps its id, rooms and seat; the session sends it each room afresh (NotifyReturned).
    bool returned = false;
    std::int32_t errorCode = 0;
    std::vector<std::string> errorArgs;
  };
  LoginOutcome Login(const std::shared_ptr<Session>& session, const LoginRequest& request);
  void NotifyLoggedIn(const std::shared_ptr<User>& user);
  // Sends a user who came back each of its rooms as it stands, then runs the rooms' returned hooks.
  void NotifyReturned(const std::shared_ptr<User>& user);
  void Logout(const std::shared_ptr<User>& user);
  // The session `session` of `user` ended. When another connection has taken the user over, nothing
  // happens; a connection that broke (`dropped`) of a user in a room that holds dropped users is held for
  // the reconnect hold; anything else logs the user out.
  void SessionEnded(const std::shared_ptr<User>& user, const Session& session, bool dropped);
  // Logs out the held users whose hold ran out by `now`, and tells the others the seconds left of the rest;
  // called about once a second.
  void ExpireHolds(std::chrono::steady_clock::time_point now);
  std::size_t HeldCount() const;
  // `done`, when given, runs on the strand once the handler has returned (or failed).
  void Dispatch(ExtensionRequest request, std::function<void()> done = {});

 private:
  void RunHook(const ZoneUserHandler& hook, const std::shared_ptr<User>& user, const char* what);
  // Whether one of the user's rooms holds dropped users, so that a new login takes it back.
  static bool HoldsUser(const User& user);
  // Takes the user out of the registry (and any hold); true when it was registered. Caller holds mutex_.
  bool UnregisterLocked(const std::shared_ptr<User>& user);
  // Sets the user's "holdTime" to `seconds` in the rooms that hold dropped users, where the other players
  // see his seat wait for him. Called under mutex_, so that a count cannot overtake the clearing of a
  // return (the sends only queue).
  void PublishHoldLocked(const std::shared_ptr<User>& user, std::int32_t seconds);
  // The rest of a logout: the user leaves its rooms and the logged-out hook runs.
  void LeaveEverything(const std::shared_ptr<User>& user);

  asio::any_io_executor executor_;
  const ServerConfig config_;
  Strand strand_;
  std::atomic<std::int32_t> nextUserId_{1};
  std::atomic<std::int32_t> nextRoomId_{1};

  // Read on every request that names a room; written at logins, logouts and when rooms open and close.
  mutable std::shared_mutex mutex_;
  std::shared_ptr<LoginCheck> loginCheck_;
  std::unordered_map<std::int32_t, std::shared_ptr<User>> users_;
  std::unordered_map<std::string, std::shared_ptr<User>> usersByName_;
  struct Hold {
    std::shared_ptr<User> user;
    std::chrono::steady_clock::time_point until;
  };
  std::unordered_map<std::string, Hold> held_;  // by user name
  // By id, which is creation order: the room list's order.
  std::map<std::int32_t, std::shared_ptr<Room>> roomsById_;
  std::unordered_map<std::string, std::shared_ptr<Room>> roomsByName_;
  std::vector<std::shared_ptr<Room>> joinable_;  // the rooms joinable by name, in creation order

  // Zone handlers are touched only on the zone strand after start, or before the server starts.
  std::unordered_map<std::string, RequestHandler> handlers_;
  ZoneUserHandler loggedIn_;
  ZoneUserHandler loggedOut_;
};

}  // namespace server::net
