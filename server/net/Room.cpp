/*
 * Keeps a room's members and variables under one mutex and sends the frames that describe a change
 * while still holding it, so members are told of changes in the order they were made. Joining,
 * leaving and returning settle state and frames under the lock, then post the matching hook to the
 * strand. Game code therefore runs without the mutex and can call back into the room. Requests are
 * deferred to the same strand, where the handler is found by name and a std::exception it throws
 * becomes an error frame.
 */
#include "server/net/Room.h"

#include <spdlog/spdlog.h>
#include <algorithm>
#include <asio/defer.hpp>
#include <asio/post.hpp>

#include "protocol/ErrorCode.h"
#include "protocol/Fields.h"
#include "protocol/Message.h"
#include "protocol/ParamArray.h"
#include "server/net/User.h"
#include "server/net/WireFrame.h"

namespace server::net {

namespace fd = protocol::field;
using protocol::MessageType;

Room::Room(std::int32_t id, RoomSettings settings, Strand strand, const protocol::Limits& limits)
    : id_(id), settings_(std::move(settings)), strand_(std::move(strand)), limits_(limits) {
  // Null stands for removal in SetVariables, so a null starting value is left out rather than
  // stored.
  for (const auto& [name, value] : settings_.variables) {
    if (!value.IsNull()) variables_.Put(name, value);
  }
}

// Returns a copy, so the caller can walk it without the lock; members may have come or gone by
// then.
std::vector<std::shared_ptr<User>> Room::Users() const {
  std::lock_guard lock(mutex_);
  return users_;
}

std::size_t Room::UserCount() const {
  std::lock_guard lock(mutex_);
  return users_.size();
}

bool Room::HasUser(std::int32_t userId) const {
  std::lock_guard lock(mutex_);
  return userIds_.count(userId) != 0;
}

protocol::ParamObject Room::Variables() const {
  std::lock_guard lock(mutex_);
  return variables_;
}

bool Room::IsClientWritable(std::string_view variable) const {
  const auto& names = settings_.clientWritableVariables;
  return std::find(names.begin(), names.end(), variable) != names.end();
}

void Room::SetVariables(const protocol::ParamObject& changes) {
  std::lock_guard lock(mutex_);
  auto applied = protocol::ParamObject::Create();
  // Keeps only changes that alter something. With bet=5 stored and no x, the changes bet=5,
  // x=null, pot=10 leave just pot in applied; if nothing is left, no frame is sent.
  for (const auto& [name, value] : changes) {
    const protocol::ParamValue* old = variables_.Find(name);
    if (value.IsNull()) {
      if (!old) continue;
      variables_.Remove(name);
    } else {
      if (old && *old == value) continue;
      variables_.Put(name, value);
    }
    // Nulls are passed on too: they tell the members that a variable is gone.
    applied->Put(name, value);
  }
  if (applied->Empty()) return;
  auto m = protocol::NewMessage(MessageType::kRoomVariablesUpdate);
  m->PutInt(fd::kRoom, id_);
  m->PutParamObject(fd::kVars, applied);
  // Sent under the lock: a user joining now gets either the new values in its snapshot or this update after
  // its RoomJoined, never a stale snapshot.
  const Frame frame = MakeFrame(*m, limits_);
  for (const auto& u : users_)
    u->SendFrame(frame);
}

void Room::Broadcast(std::string_view cmd, const std::shared_ptr<protocol::ParamObject>& params) {
  auto m = protocol::NewMessage(MessageType::kExtensionResponse);
  m->PutUtfString(fd::kCmd, std::string(cmd));
  m->PutParamObject(fd::kParams, params ? params : protocol::ParamObject::Create());
  m->PutInt(fd::kRoom, id_);
  // Encoded before the lock is taken, since the frame uses nothing the mutex guards. Only the walk
  // over users_ needs it.
  const Frame frame = MakeFrame(*m, limits_);
  std::lock_guard lock(mutex_);
  for (const auto& u : users_)
    u->SendFrame(frame);
}

// A second handler for the same name replaces the first. handlers_ is not covered by the mutex:
// Dispatch reads it on the strand, so once requests can arrive, changes belong there too.
void Room::AddRequestHandler(std::string cmd, RequestHandler handler) {
  handlers_[std::move(cmd)] = std::move(handler);
}

std::shared_ptr<protocol::ParamObject> Room::ToRecord(bool details) const {
  std::lock_guard lock(mutex_);
  return RecordLocked(details, nullptr);
}

// The caller must hold mutex_. It is not recursive, so calling UserCount or Variables from here
// would deadlock.
std::shared_ptr<protocol::ParamObject> Room::RecordLocked(bool details, const User* forUser) const {
  auto r = protocol::ParamObject::Create();
  r->PutInt(fd::kId, id_);
  r->PutUtfString(fd::kName, settings_.name);
  r->PutUtfString(fd::kGroup, settings_.group);
  r->PutInt(fd::kMaxUsers, settings_.maxUsers);
  r->PutInt(fd::kUserCount, static_cast<std::int32_t>(users_.size()));
  if (details) {
    // Copied, so that a record already handed out does not follow later changes to variables_.
    r->PutParamObject(fd::kVars, std::make_shared<protocol::ParamObject>(variables_));
    auto list = protocol::ParamArray::Create();
    // In a room that does not announce users, ToRecord passes no user and gets an empty list,
    // while Join and Resend pass the member concerned.
    if (settings_.announceUsers) {
      list->Reserve(users_.size());
      for (const auto& u : users_)
        list->AddParamObject(u->ToRecord());
    } else if (forUser) {
      list->AddParamObject(forUser->ToRecord());
    }
    r->PutParamArray(fd::kUsers, list);
  }
  return r;
}

// Returns 0 once the user is a member, or an error code with membership as it was before the call.
// The checks and the insertion share one lock, so two joins cannot both take the last place.
std::int32_t Room::Join(const std::shared_ptr<User>& user) {
  {
    std::lock_guard lock(mutex_);
    if (userIds_.count(user->Id())) {
      return static_cast<std::int32_t>(protocol::ErrorCode::kAlreadyInRoom);
    }
    // Zero or a negative maximum means no limit. With a maximum of 5, the fifth join sees four
    // users and passes; the sixth sees five and is refused.
    if (settings_.maxUsers > 0 && users_.size() >= static_cast<std::size_t>(settings_.maxUsers)) {
      return static_cast<std::int32_t>(protocol::ErrorCode::kRoomFull);
    }
    // Added before the record is built, so that the newcomer's own RoomJoined counts and lists it:
    // joining four others, it reads a user count of 5.
    users_.push_back(user);
    userIds_.insert(user->Id());
    auto joined = protocol::NewMessage(MessageType::kRoomJoined);
    joined->PutParamObject(fd::kRoom, RecordLocked(true, user.get()));
    const Frame joinedFrame = MakeFrame(*joined, limits_);
    // The undo can simply pop the last entry, because the lock has been held since push_back and
    // nobody else can have been appended.
    if (!joinedFrame) {
      // Nobody may be in a room he was never shown: the join is undone and refused.
      users_.pop_back();
      userIds_.erase(user->Id());
      spdlog::error("room \"{}\": user {} not joined: its RoomJoined breaks the wire limits", Name(),
                    user->Id());
      return static_cast<std::int32_t>(protocol::ErrorCode::kJoinFailed);
    }
    // Left until the frame is known to exist, so the undo above has nothing to take back on the
    // user's side.
    user->AddRoom(shared_from_this());
    user->SendFrame(joinedFrame);

    if (settings_.announceUsers) {
      auto entered = protocol::NewMessage(MessageType::kUserEntered);
      entered->PutInt(fd::kRoom, id_);
      entered->PutParamObject(fd::kUser, user->ToRecord());
      const Frame frame = MakeFrame(*entered, limits_);
      for (const auto& u : users_) {
        if (u != user) u->SendFrame(frame);
      }
    }
  }
  if (joined_) {
    // Posted after the mutex is released. The lambda owns both room and user, so they outlive the
    // wait for the strand; the user may already have left again when the hook runs.
    asio::post(strand_, [self = shared_from_this(), user] { self->RunHook(self->joined_, user, "joined"); });
  }
  return 0;
}

// Returns false for a user who is not a member, with nothing sent and no hook posted, so a
// repeated leave has no effect.
bool Room::Leave(const std::shared_ptr<User>& user) {
  {
    std::lock_guard lock(mutex_);
    auto it = std::find(users_.begin(), users_.end(), user);
    if (it == users_.end()) return false;
    auto left = protocol::NewMessage(MessageType::kUserLeft);
    left->PutInt(fd::kRoom, id_);
    left->PutInt(fd::kUser, user->Id());
    // The leaver hears its own exit too: that is how a client learns the leave is done.
    const Frame frame = MakeFrame(*left, limits_);
    if (settings_.announceUsers) {
      for (const auto& u : users_)
        u->SendFrame(frame);
    } else {
      user->SendFrame(frame);
    }
    // Erased only after sending, so that the loop above still reaches the leaver. The others keep
    // their join order.
    users_.erase(it);
    userIds_.erase(user->Id());
    user->RemoveRoom(id_);
  }
  if (left_) {
    asio::post(strand_, [self = shared_from_this(), user] { self->RunHook(self->left_, user, "left"); });
  }
  return true;
}

// Membership does not change here, and a user who is no longer a member gets neither the frame nor
// the hook.
void Room::Resend(const std::shared_ptr<User>& user) {
  {
    std::lock_guard lock(mutex_);
    if (std::find(users_.begin(), users_.end(), user) == users_.end()) return;
    auto joined = protocol::NewMessage(MessageType::kRoomJoined);
    joined->PutParamObject(fd::kRoom, RecordLocked(true, user.get()));
    // Under the lock, like a join: every later change of the room reaches the user after this snapshot.
    user->SendFrame(MakeFrame(*joined, limits_));
  }
  if (returned_) {
    asio::post(strand_,
               [self = shared_from_this(), user] { self->RunHook(self->returned_, user, "returned"); });
  }
}

void Room::SetClientVariables(const std::shared_ptr<User>& user,
                              const std::shared_ptr<protocol::ParamObject>& vars) {
  // Without a handler the change is applied at once on the calling thread; with one, nothing is
  // stored unless the handler does it.
  if (!clientVariables_) return SetVariables(*vars);
  asio::post(strand_, [self = shared_from_this(), user, vars] {
    try {
      self->clientVariables_(*self, user, *vars);
    } catch (const std::exception& e) {
      spdlog::error("room \"{}\": client-variables handler failed for user {}: {}", self->Name(), user->Id(),
                    e.what());
    }
  });
}

// Catches std::exception so that a failing hook is logged instead of unwinding into the thread
// that runs the strand.
void Room::RunHook(const RoomUserHandler& hook, const std::shared_ptr<User>& user, const char* what) {
  if (!hook) return;
  try {
    hook(*this, user);
  } catch (const std::exception& e) {
    spdlog::error("room \"{}\": user-{} handler failed for user {}: {}", Name(), what, user->Id(), e.what());
  }
}

void Room::Dispatch(ExtensionRequest request, std::function<void()> done) {
  // Deferred, as the zone's requests are: the handler runs next on the session's thread.
  asio::defer(strand_, [self = shared_from_this(), request = std::move(request), done = std::move(done)] {
    // Its destructor calls done on each way out: no handler found, normal return, or a caught
    // failure, in the last case after the error frame was sent. The reference is valid because
    // done lives in the running lambda.
    struct Done {
      const std::function<void()>& f;
      ~Done() {
        if (f) f();
      }
    } after{done};
    auto it = self->handlers_.find(request.cmd);
    if (it == self->handlers_.end()) {
      spdlog::warn("room \"{}\": no handler for request \"{}\" from user {}", self->Name(), request.cmd,
                   request.user->Id());
      request.user->SendFrame(
          MakeFrame(*MakeError(static_cast<std::int32_t>(protocol::ErrorCode::kHandlerUnknown), {request.cmd},
                               MessageType::kExtensionRequest),
                    self->limits_));
      return;
    }
    try {
      it->second(request);
    } catch (const std::exception& e) {
      spdlog::error("room \"{}\": handler \"{}\" failed: {}", self->Name(), request.cmd, e.what());
      request.user->SendFrame(
          MakeFrame(*MakeError(static_cast<std::int32_t>(protocol::ErrorCode::kHandlerFailed), {request.cmd},
                               MessageType::kExtensionRequest),
                    self->limits_));
    }
  });
}

}  // namespace server::net
