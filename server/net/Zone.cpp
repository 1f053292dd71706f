/*
 * Keeps the registry of users and rooms, handles logins and logouts, spreads user variables and
 * runs the zone's request handlers. A login registers a user by id and by name. When its session
 * ends, the user is either logged out or put in held_, where it waits for a new login or for
 * ExpireHolds to log it out. mutex_ guards the registry, the holds and the login check; room and
 * user mutexes are taken inside it, so code that holds one of those must not call back for mutex_.
 * Request handlers and the login and logout hooks run on the zone strand.
 */
#include "server/net/Zone.h"

#include <spdlog/spdlog.h>
#include <algorithm>
#include <asio/defer.hpp>
#include <asio/post.hpp>
#include <cmath>

#include "protocol/ErrorCode.h"
#include "protocol/Fields.h"
#include "protocol/Message.h"
#include "server/net/Session.h"
#include "server/net/User.h"
#include "server/net/WireFrame.h"

namespace server::net {

namespace fd = protocol::field;
using protocol::ErrorCode;
using protocol::MessageType;

// The configuration is copied into a const member, so it can be read without a lock and later
// changes to the caller's object have no effect here.
Zone::Zone(asio::any_io_executor executor, const ServerConfig& config, std::shared_ptr<LoginCheck> loginCheck)
    : executor_(executor),
      config_(config),
      strand_(asio::make_strand(executor)),
      loginCheck_(std::move(loginCheck)) {}

void Zone::SetLoginCheck(std::shared_ptr<LoginCheck> check) {
  std::lock_guard lock(mutex_);
  loginCheck_ = std::move(check);
}

std::shared_ptr<Room> Zone::CreateRoom(RoomSettings settings, const std::function<void(Room&)>& setup) {
  // An early way out that saves building a room under a taken name. It decides nothing for good,
  // since the lock is released again before the room is registered.
  if (FindRoom(settings.name)) return nullptr;
  auto room = std::make_shared<Room>(nextRoomId_++, std::move(settings), asio::make_strand(executor_),
                                     config_.limits);
  // Runs without mutex_, so setup may call the zone's own methods; the mutex is not recursive.
  if (setup) setup(*room);
  std::lock_guard lock(mutex_);
  // The deciding check: of two threads creating the same name, one emplace succeeds and the other
  // caller gets null. The loser's room id is not used again.
  if (!roomsByName_.emplace(room->Name(), room).second) return nullptr;
  roomsById_.emplace(room->Id(), room);
  if (room->JoinableByName()) joinable_.push_back(room);
  return room;
}

bool Zone::RemoveRoom(const std::shared_ptr<Room>& room) {
  {
    std::lock_guard lock(mutex_);
    const auto it = roomsById_.find(room->Id());
    // A second removal of the same room stops here, so one caller alone goes on to empty it.
    if (it == roomsById_.end() || it->second != room) return false;
    roomsById_.erase(it);
    roomsByName_.erase(room->Name());
    std::erase(joinable_, room);
  }
  // By now no lookup returns the room. The users leave after mutex_ is released.
  for (const auto& u : room->Users())
    room->Leave(u);
  return true;
}

std::shared_ptr<Room> Zone::FindRoom(std::string_view name) const {
  std::shared_lock lock(mutex_);
  const auto it = roomsByName_.find(std::string(name));
  return it == roomsByName_.end() ? nullptr : it->second;
}

std::shared_ptr<Room> Zone::FindRoom(std::int32_t id) const {
  std::shared_lock lock(mutex_);
  const auto it = roomsById_.find(id);
  return it == roomsById_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Room>> Zone::Rooms() const {
  std::shared_lock lock(mutex_);
  std::vector<std::shared_ptr<Room>> out;
  out.reserve(roomsById_.size());
  for (const auto& [id, room] : roomsById_)
    out.push_back(room);
  return out;
}

std::vector<std::shared_ptr<Room>> Zone::JoinableRooms() const {
  std::shared_lock lock(mutex_);
  return joinable_;
}

std::shared_ptr<User> Zone::FindUser(std::int32_t id) const {
  std::shared_lock lock(mutex_);
  auto it = users_.find(id);
  return it == users_.end() ? nullptr : it->second;
}

std::shared_ptr<User> Zone::FindUserByName(std::string_view name) const {
  std::shared_lock lock(mutex_);
  auto it = usersByName_.find(std::string(name));
  return it == usersByName_.end() ? nullptr : it->second;
}

std::size_t Zone::UserCount() const {
  std::shared_lock lock(mutex_);
  return users_.size();
}

std::int32_t Zone::JoinRoom(const std::shared_ptr<User>& user, const std::shared_ptr<Room>& room) {
  return room->Join(user);
}

bool Zone::LeaveRoom(const std::shared_ptr<User>& user, const std::shared_ptr<Room>& room) {
  return room->Leave(user);
}

namespace {
const ClientUserVariable* FindWritable(const std::vector<ClientUserVariable>& list, std::string_view name) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const auto& v) { return v.name == name; });
  // Points into the list itself, so the result lives as long as the list; the callers pass the one
  // in the const config_.
  return it == list.end() ? nullptr : &*it;
}
}  // namespace

bool Zone::IsClientWritableUserVariable(std::string_view name) const {
  return FindWritable(config_.clientWritableUserVariables, name) != nullptr;
}

// The name must be listed, and the value's type must be among those listed for it. A variable
// listed with kInt alone takes the int 5 but neither the long 5 nor the double 5.0.
bool Zone::TakesClientValue(std::string_view name, const protocol::ParamValue& value) const {
  const auto* variable = FindWritable(config_.clientWritableUserVariables, name);
  if (!variable) return false;
  // Null stands for removal and has no type to check, so a listed name is enough.
  if (value.IsNull()) return true;
  const auto type = value.Type();
  // Scalars only, whatever a configuration says: a client never stores text or containers on itself.
  if (type != protocol::ValueType::kBool && type != protocol::ValueType::kInt &&
      type != protocol::ValueType::kLong && type != protocol::ValueType::kDouble) {
    return false;
  }
  // NaN and the infinities are refused even where kDouble is listed.
  if (type == protocol::ValueType::kDouble && !std::isfinite(value.AsDouble())) return false;
  return std::find(variable->types.begin(), variable->types.end(), type) != variable->types.end();
}

namespace {
// The UserVariablesUpdate of `user` carrying `vars`, encoded once for all its recipients.
Frame UserVariablesFrame(const User& user, std::shared_ptr<protocol::ParamObject> vars,
                         const protocol::Limits& limits) {
  auto m = protocol::NewMessage(MessageType::kUserVariablesUpdate);
  m->PutInt(fd::kUser, user.Id());
  m->PutParamObject(fd::kVars, std::move(vars));
  return MakeFrame(*m, limits);
}
}  // namespace

void Zone::SetUserVariables(const std::shared_ptr<User>& user, const protocol::ParamObject& changes) {
  // From here on only what really changed counts: setting a variable to the value it already has
  // leaves applied empty, and nothing is sent.
  auto applied = std::make_shared<protocol::ParamObject>(user->ApplyVariables(changes));
  if (applied->Empty()) return;
  const Frame frame = UserVariablesFrame(*user, applied, config_.limits);
  if (!frame) return;
  // Everyone who shares a room with the user, once each; the room lock orders this update after the
  // RoomJoined of anyone joining concurrently.
  std::vector<std::int32_t> sent{user->Id()};
  // Sent directly, so the user hears of its own change even when it is in no room that announces
  // users.
  user->SendFrame(frame);
  for (const auto& room : user->Rooms()) {
    if (!room->AnnouncesUsers()) continue;
    std::lock_guard lock(room->mutex_);
    for (const auto& u : room->users_) {
      // If user 7 shares two rooms with user 9, sent grows from {7} to {7, 9} in the first room,
      // and 9 is skipped in the second.
      if (std::find(sent.begin(), sent.end(), u->Id()) != sent.end()) continue;
      sent.push_back(u->Id());
      u->SendFrame(frame);
    }
  }
}

void Zone::SetUserVariablesInRoom(const std::shared_ptr<User>& user, const protocol::ParamObject& changes,
                                  const std::shared_ptr<Room>& room) {
  auto applied = std::make_shared<protocol::ParamObject>(user->ApplyVariables(changes));
  if (applied->Empty()) return;
  const Frame frame = UserVariablesFrame(*user, applied, config_.limits);
  if (!frame) return;
  user->SendFrame(frame);
  if (!room->AnnouncesUsers()) return;
  std::lock_guard lock(room->mutex_);
  for (const auto& u : room->users_) {
    // The user already has the frame from the direct send above.
    if (u != user) u->SendFrame(frame);
  }
}

void Zone::SendUserVariablesTo(const User& user, const protocol::ParamObject& changes,
                               const std::vector<std::shared_ptr<User>>& recipients) {
  if (changes.Empty() || recipients.empty()) return;
  const Frame frame =
      UserVariablesFrame(user, std::make_shared<protocol::ParamObject>(changes), config_.limits);
  if (!frame) return;
  for (const auto& u : recipients) {
    if (u) u->SendFrame(frame);
  }
}

void Zone::AddRequestHandler(std::string cmd, RequestHandler handler) {
  // A second handler for the same command replaces the first.
  handlers_[std::move(cmd)] = std::move(handler);
}

// Passes through the zone name, the login check and then one of two endings: an existing user is
// moved to this session, or a new user is registered and displaces any older one of that name. A
// set errorCode comes with a null user.
Zone::LoginOutcome Zone::Login(const std::shared_ptr<Session>& session, const LoginRequest& request) {
  LoginOutcome outcome;
  if (request.zone != config_.zoneName) {
    outcome.errorCode = static_cast<std::int32_t>(ErrorCode::kZoneUnknown);
    outcome.errorArgs = {request.zone};
    return outcome;
  }
  std::shared_ptr<LoginCheck> check;
  {
    std::lock_guard lock(mutex_);
    // Taken as a strong pointer under the lock and called without it, so a slow check does not
    // block the zone, and SetLoginCheck can swap the check while this one is still running.
    check = loginCheck_;
  }
  LoginDecision decision = check ? check->Check(request)
                                 : LoginDecision::Refuse(static_cast<std::int32_t>(ErrorCode::kLoginRefused),
                                                         {"no login check"}, "no login check installed");
  if (!decision.accepted) {
    spdlog::info("session {} ({}): login refused: {}", session->Id(), request.peerAddress,
                 decision.logReason);
    // A check that refuses without giving a code still yields an error code for the client.
    outcome.errorCode =
        decision.errorCode ? decision.errorCode : static_cast<std::int32_t>(ErrorCode::kLoginRefused);
    outcome.errorArgs = std::move(decision.errorArgs);
    return outcome;
  }
  std::shared_ptr<User> previous;
  std::shared_ptr<Session> replaced;
  bool wasHeld = false;
  {
    // Looked up and replaced (or taken back) in one step, so two logins of one name cannot both stay
    // registered, and a hold cannot run out under a login that takes it.
    std::lock_guard lock(mutex_);
    // Searches for the name the check decided on, which need not be what the client sent.
    auto it = usersByName_.find(decision.userName);
    if (it != usersByName_.end()) previous = it->second;
    // Also true for a user that is still connected, as long as one of its rooms holds dropped
    // users: the new connection then takes it over, and wasHeld stays false.
    if (previous && config_.reconnectHold.count() > 0 && HoldsUser(*previous)) {
      // Back to the seat: the same user, with its id, rooms and seat, on this connection.
      wasHeld = held_.erase(previous->Name()) > 0;
      // Before the new connection is bound: the others see the seat taken again, and the returning user
      // learns it from the rooms' snapshots.
      if (wasHeld) PublishHoldLocked(previous, 0);
      // Must be read before Rebind overwrites the link. For a held user it is null, as
      // SessionEnded has already unbound it.
      replaced = previous->LockSession();
      previous->Rebind(session);
      outcome.user = previous;
      outcome.returned = true;
    }
  }
  if (outcome.returned) {
    if (wasHeld) {
      spdlog::info("user {} \"{}\" is back within the hold (session {})", previous->Id(), previous->Name(),
                   session->Id());
    } else {
      spdlog::info("user {} \"{}\" logged in again; session {} takes its seat over", previous->Id(),
                   previous->Name(), session->Id());
    }
    // Closed after mutex_ is released, because SessionEnded takes that mutex. The user is bound to
    // the new session by then, so the end of the old one does not log it out.
    if (replaced) replaced->Close(protocol::reason::kReplaced, "logged in from another connection", true);
    return outcome;
  }
  auto user = std::make_shared<User>(nextUserId_++, decision.userName, session);
  // Nobody can find the user yet, so its first variables are stored without sending an update.
  if (decision.variables) user->ApplyVariables(*decision.variables);
  // mutex_ was released in between, so the earlier lookup may be out of date; it is repeated in
  // the same step that registers the new user.
  previous.reset();
  {
    std::lock_guard lock(mutex_);
    auto it = usersByName_.find(user->Name());
    if (it != usersByName_.end()) previous = it->second;
    users_[user->Id()] = user;
    // Overwrites the older user's entry by name; its entry by id stays until the Logout below.
    usersByName_[user->Name()] = user;
  }
  if (previous) {
    // One connection per account: the newer login wins, the older connection is told why it ends.
    spdlog::info("user \"{}\" logged in again; closing its older connection", user->Name());
    // Logged out before its connection is closed: when that session ends, UnregisterLocked no
    // longer finds the user, and the logout does not run twice.
    Logout(previous);
    previous->Disconnect(protocol::reason::kReplaced, "logged in from another connection");
  }
  outcome.user = std::move(user);
  return outcome;
}

void Zone::RunHook(const ZoneUserHandler& hook, const std::shared_ptr<User>& user, const char* what) {
  if (!hook) return;
  try {
    hook(user);
  } catch (const std::exception& e) {
    // Logged and dropped here, so that a failing hook does not throw into the executor that runs
    // the strand.
    spdlog::error("zone: {} handler failed for user {}: {}", what, user->Id(), e.what());
  }
}

void Zone::NotifyLoggedIn(const std::shared_ptr<User>& user) {
  // The queued task keeps the user alive but holds the zone by a plain pointer, so the zone must
  // outlive its queued work. The hook runs later, not before this call returns.
  asio::post(strand_, [this, user] { RunHook(loggedIn_, user, "logged-in"); });
}

void Zone::NotifyReturned(const std::shared_ptr<User>& user) {
  for (const auto& room : user->Rooms())
    room->Resend(user);
}

void Zone::PublishHoldLocked(const std::shared_ptr<User>& user, std::int32_t seconds) {
  protocol::ParamObject mark;
  // A return writes 0 rather than null, so the variable stays set instead of being removed.
  mark.PutInt(fd::kHoldTime, seconds);
  for (const auto& room : user->Rooms()) {
    if (room->HoldsDroppedUsers()) SetUserVariablesInRoom(user, mark, room);
  }
}

bool Zone::HoldsUser(const User& user) {
  const auto rooms = user.Rooms();
  // False for a user in no room, who is therefore logged out as soon as the connection breaks.
  return std::any_of(rooms.begin(), rooms.end(), [](const auto& r) { return r->HoldsDroppedUsers(); });
}

// Each map entry is compared with this very user before it is erased, because a newer login may
// already own the name. If "ann" was user 3 and is now user 8, unregistering 3 removes its id and
// leaves the name with 8. The result lets a single caller carry out the rest of the logout.
bool Zone::UnregisterLocked(const std::shared_ptr<User>& user) {
  auto it = users_.find(user->Id());
  if (it == users_.end() || it->second != user) return false;
  users_.erase(it);
  auto byName = usersByName_.find(user->Name());
  if (byName != usersByName_.end() && byName->second == user) usersByName_.erase(byName);
  auto hold = held_.find(user->Name());
  if (hold != held_.end() && hold->second.user == user) held_.erase(hold);
  return true;
}

void Zone::LeaveEverything(const std::shared_ptr<User>& user) {
  // Rooms returns a separate list, so the loop is not disturbed when the user's own room list
  // shrinks.
  for (const auto& room : user->Rooms())
    room->Leave(user);
  asio::post(strand_, [this, user] { RunHook(loggedOut_, user, "logged-out"); });
}

void Zone::Logout(const std::shared_ptr<User>& user) {
  {
    std::lock_guard lock(mutex_);
    // Several paths can log out the same user; whoever comes second stops here, so the rooms and
    // the hook see one logout.
    if (!UnregisterLocked(user)) return;
  }
  LeaveEverything(user);
}

void Zone::SessionEnded(const std::shared_ptr<User>& user, const Session& session, bool dropped) {
  {
    std::lock_guard lock(mutex_);
    // Taken over by a newer login: the user lives on there.
    if (!user->BoundTo(&session)) return;
    // Holding needs a broken connection, a hold time above zero and a room that holds dropped
    // users. If one is missing, control falls through to Logout.
    if (dropped && config_.reconnectHold.count() > 0 && HoldsUser(*user)) {
      const auto registered = users_.find(user->Id());
      // A user who was logged out in the meantime must not get a hold, or a user outside the
      // registry would sit in held_.
      if (registered != users_.end() && registered->second == user) {
        // Unbound first, so the update published below is not sent to the dead connection.
        user->Rebind({});
        held_[user->Name()] = {user, std::chrono::steady_clock::now() + config_.reconnectHold};
        PublishHoldLocked(user, static_cast<std::int32_t>(config_.reconnectHold.count()));
        spdlog::info("user {} \"{}\": connection lost; seat held for {} s", user->Id(), user->Name(),
                     config_.reconnectHold.count());
        return;
      }
    }
  }
  // Outside the block above, because Logout locks mutex_ itself.
  Logout(user);
}

void Zone::ExpireHolds(std::chrono::steady_clock::time_point now) {
  std::vector<std::shared_ptr<User>> expired;
  {
    std::lock_guard lock(mutex_);
    for (auto it = held_.begin(); it != held_.end();) {
      // A hold that ends exactly at `now` counts as run out.
      if (it->second.until > now) {
        // Whole seconds, rounded up: the last second shows 1, not 0.
        const auto left = std::chrono::ceil<std::chrono::seconds>(it->second.until - now);
        // With 4.2 seconds left this publishes 5, with 0.3 left it publishes 1. If the number has
        // not changed since the last call, ApplyVariables reports no change and nothing is sent.
        PublishHoldLocked(it->second.user, static_cast<std::int32_t>(left.count()));
        ++it;
        continue;
      }
      // The user is moved out before erase destroys the entry, and erase returns the iterator to
      // go on with.
      expired.push_back(std::move(it->second.user));
      it = held_.erase(it);
    }
    // Out of the registry under the same lock, so that no login takes back a user being logged out.
    for (const auto& user : expired)
      UnregisterLocked(user);
  }
  // Leaving rooms and queueing the hook happen without mutex_; the list keeps these users alive,
  // although the registry has let go of them.
  for (const auto& user : expired) {
    spdlog::info("user {} \"{}\": the hold ran out; logged out", user->Id(), user->Name());
    LeaveEverything(user);
  }
}

std::size_t Zone::HeldCount() const {
  std::lock_guard lock(mutex_);
  return held_.size();
}

void Zone::Dispatch(ExtensionRequest request, std::function<void()> done) {
  // Deferred: called by a session on a server thread, the handler runs next on that same thread instead of
  // waking another one, and its answer can leave from there.
  asio::defer(strand_, [this, request = std::move(request), done = std::move(done)] {
    // Calls `done` from its destructor, so it runs on each way out: no handler, a normal return or
    // a caught exception, and after any error answer has been sent. `done` must not throw, since
    // an exception leaving a destructor ends the program.
    struct Done {
      const std::function<void()>& f;
      ~Done() {
        if (f) f();
      }
    } after{done};
    auto it = handlers_.find(request.cmd);
    if (it == handlers_.end()) {
      spdlog::warn("zone: no handler for request \"{}\" from user {}", request.cmd, request.user->Id());
      // The client gets the command name back, so it can tell which request failed.
      request.user->SendFrame(MakeFrame(*MakeError(static_cast<std::int32_t>(ErrorCode::kHandlerUnknown),
                                                   {request.cmd}, MessageType::kExtensionRequest),
                                        config_.limits));
      return;
    }
    try {
      // Runs on the strand, so two zone handlers never run at the same time, and a slow one delays
      // those queued behind it.
      it->second(request);
    } catch (const std::exception& e) {
      // The exception's text goes to the log alone; the client sees the error code and the
      // command.
      spdlog::error("zone: handler \"{}\" failed: {}", request.cmd, e.what());
      request.user->SendFrame(MakeFrame(*MakeError(static_cast<std::int32_t>(ErrorCode::kHandlerFailed),
                                                   {request.cmd}, MessageType::kExtensionRequest),
                                        config_.limits));
    }
  });
}

}  // namespace server::net
