/*
 * Keeps one user's variables, its room list and its link to a connection, with one mutex over all
 * three. Readers get copies or strong pointers, so they work on after the lock is released.
 * Sending goes through LockSession, which turns the weak link into a strong pointer and frees the
 * mutex before the session is called. Rebind moves that link, so later sends follow the new
 * connection.
 */
#include "server/net/User.h"

#include <algorithm>

#include "protocol/Fields.h"
#include "protocol/Message.h"
#include "server/net/Room.h"
#include "server/net/Session.h"

namespace server::net {

namespace fd = protocol::field;

User::User(std::int32_t id, std::string name, std::weak_ptr<Session> session)
    : id_(id), name_(std::move(name)), session_(std::move(session)) {}

protocol::ParamObject User::Variables() const {
  std::lock_guard lock(mutex_);
  return variables_;
}

std::optional<protocol::ParamValue> User::GetVariable(std::string_view name) const {
  std::lock_guard lock(mutex_);
  // Copied under the lock, because Find points into variables_, which another thread may change
  // once the lock is released.
  if (const auto* v = variables_.Find(name)) return *v;
  return std::nullopt;
}

std::vector<std::shared_ptr<Room>> User::Rooms() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Room>> out;
  for (const auto& w : rooms_) {
    // The links are weak, so a room that has been destroyed is skipped.
    if (auto r = w.lock()) out.push_back(std::move(r));
  }
  return out;
}

bool User::IsInRoom(std::int32_t roomId) const {
  std::lock_guard lock(mutex_);
  return std::find(roomIds_.begin(), roomIds_.end(), roomId) != roomIds_.end();
}

protocol::ParamObject User::ApplyVariables(const protocol::ParamObject& changes) {
  std::lock_guard lock(mutex_);
  protocol::ParamObject applied;
  for (const auto& [name, value] : changes) {
    // With {a:1, b:2} stored, the changes {a:1, b:null, c:null, d:3} return {b:null, d:3}: a is
    // unchanged and c was never there.
    const protocol::ParamValue* old = variables_.Find(name);
    if (value.IsNull()) {
      if (!old) continue;
      variables_.Remove(name);
    } else {
      if (old && *old == value) continue;
      variables_.Put(name, value);
    }
    applied.Put(name, value);
  }
  return applied;
}

void User::AddRoom(const std::shared_ptr<Room>& room) {
  std::lock_guard lock(mutex_);
  // rooms_ and roomIds_ run in parallel: index i in both means the same room, so they must change
  // together under one lock.
  rooms_.push_back(room);
  roomIds_.push_back(room->Id());
}

void User::RemoveRoom(std::int32_t roomId) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < roomIds_.size(); ++i) {
    if (roomIds_[i] == roomId) {
      roomIds_.erase(roomIds_.begin() + static_cast<std::ptrdiff_t>(i));
      rooms_.erase(rooms_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

std::shared_ptr<Session> User::LockSession() const {
  std::lock_guard lock(mutex_);
  return session_.lock();
}

void User::Rebind(std::weak_ptr<Session> session) {
  std::lock_guard lock(mutex_);
  session_ = std::move(session);
}

bool User::BoundTo(const Session* session) const {
  return LockSession().get() == session;
}

bool User::SendFrame(const Frame& frame) {
  // MakeFrame gives null for a message over the limits.
  if (!frame) return false;
  auto session = LockSession();
  return session && session->Send(frame);
}

void User::SendResponse(std::string_view cmd, std::shared_ptr<protocol::ParamObject> params,
                        const Room* room) {
  auto session = LockSession();
  if (!session) return;
  auto m = protocol::NewMessage(protocol::MessageType::kExtensionResponse);
  m->PutUtfString(fd::kCmd, std::string(cmd));
  // The params field is present even when the caller passes none.
  m->PutParamObject(fd::kParams, params ? std::move(params) : protocol::ParamObject::Create());
  if (room) m->PutInt(fd::kRoom, room->Id());
  session->Send(MakeFrame(*m, session->Limits()));
}

void User::Disconnect(std::string_view reason, std::string_view message) {
  if (auto session = LockSession()) session->Close(reason, message, true);
}

std::shared_ptr<protocol::ParamObject> User::ToRecord() const {
  auto r = protocol::ParamObject::Create();
  r->PutInt(fd::kId, id_);
  r->PutUtfString(fd::kName, name_);
  // Variables takes the mutex itself; id_ and name_ are const and need no lock.
  auto vars = std::make_shared<protocol::ParamObject>(Variables());
  r->PutParamObject(fd::kVars, vars);
  return r;
}

}  // namespace server::net
