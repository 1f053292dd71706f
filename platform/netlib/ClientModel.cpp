/*
 * Turns each decoded server message into changes of one local picture of rooms and users, and
 * emits at most one event for it. The record helpers look objects up by id before making new ones,
 * so a pointer the program holds keeps showing the current state. Changes come before the event,
 * except that a departing user is forgotten only afterwards. Nothing here locks, so all calls
 * belong on the thread that applies messages.
 */
#include "platform/netlib/ClientModel.h"

#include <spdlog/spdlog.h>
#include <algorithm>

#include "platform/netlib/ErrorMessages.h"
#include "platform/netlib/LoggableText.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/User.h"
#include "protocol/Fields.h"
#include "protocol/ParamArray.h"
#include "protocol/ParamObject.h"

namespace netlib {

namespace fd = protocol::field;
using protocol::MessageType;

namespace {

// A missing list gives no arguments, and a value that is not a string is added in its ToString
// form, so the positions still match the placeholders.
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

// Only the model's own references go: a Room or User that a caller still holds lives on but gets
// no more updates.
void ClientModel::Reset() {
  rooms_.clear();
  users_.clear();
  mySelf_.reset();
  lastJoinedRoom_.reset();
  zone_.clear();
}

std::shared_ptr<User> ClientModel::GetUserById(std::int32_t id) const {
  for (const auto& u : users_) {
    if (u->Id() == id) return u;
  }
  return nullptr;
}

std::shared_ptr<Room> ClientModel::GetRoomById(std::int32_t id) const {
  for (const auto& r : rooms_) {
    if (r->Id() == id) return r;
  }
  return nullptr;
}

std::shared_ptr<Room> ClientModel::GetRoomByName(std::string_view name) const {
  for (const auto& r : rooms_) {
    if (r->Name() == name) return r;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Room>> ClientModel::GetJoinedRooms() const {
  std::vector<std::shared_ptr<Room>> out;
  for (const auto& r : rooms_) {
    if (r->IsJoined()) out.push_back(r);
  }
  return out;
}

// Needs a record that holds kVars. The name is read only when the user is created, so a known user
// keeps its first name while its variables are replaced.
std::shared_ptr<User> ClientModel::UserFromRecord(const protocol::ParamObject& record) {
  const std::int32_t id = record.GetInt(fd::kId);
  auto user = GetUserById(id);
  if (!user) {
    // The own user must stay the one mySelf_ object, because the exit handling and
    // ForgetUserIfUnseen compare pointers, not ids.
    const bool me = mySelf_ && mySelf_->Id() == id;
    user = me ? mySelf_ : std::make_shared<User>(id, record.GetUtfString(fd::kName), false);
    users_.push_back(user);
  }
  user->ReplaceVariables(*record.GetParamObject(fd::kVars));
  return user;
}

// A known room keeps its object, name, joined flag and users; only the group and the two counts
// are refreshed.
std::shared_ptr<Room> ClientModel::RoomFromRecord(const protocol::ParamObject& record) {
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

// Drops a user whom no joined room lists any more; the own user always stays. Call it after the
// room's list or joined flag has changed, or that room still counts. The argument must not refer
// to an element of users_, since the removal shifts those elements while comparing with it.
void ClientModel::ForgetUserIfUnseen(const std::shared_ptr<User>& user) {
  if (user == mySelf_) return;
  for (const auto& r : rooms_) {
    if (r->IsJoined() && r->GetUserById(user->Id())) return;
  }
  users_.erase(std::remove(users_.begin(), users_.end(), user), users_.end());
}

// A case either returns, with or without an event, or breaks out to the shared warning at the end,
// with the validator's reason in error.
void ClientModel::Apply(const protocol::Message& message, const Emit& emit) {
  const protocol::ParamObject& body = *message.body;
  std::string error;
  switch (message.type) {
    case MessageType::kHandshakeAnswer: {
      ServerEvent e = MakeEvent(ServerEventType::kConnection);
      e.success = body.GetBool(fd::kOk);
      if (!e.success) {
        e.errorCode = body.FindInt(fd::kCode).value_or(0);
        e.errorMessage = ErrorMessages::Format(e.errorCode, ArgsOf(body));
        spdlog::warn("the server refused the connection: {}", LoggableText(e.errorMessage));
      }
      return emit(e);
    }
    case MessageType::kLoginAnswer: {
      auto record = body.GetParamObject(fd::kUser);
      if (!protocol::ValidateUserRecord(*record, error)) break;
      // Made here and not through UserFromRecord, which passes false as the third argument. It
      // must exist before any room record brings in users.
      mySelf_ = std::make_shared<User>(record->GetInt(fd::kId), record->GetUtfString(fd::kName), true);
      users_.push_back(mySelf_);
      mySelf_->ReplaceVariables(*record->GetParamObject(fd::kVars));
      zone_ = body.GetUtfString(fd::kZone);
      for (const auto& v : *body.GetParamArray(fd::kRooms)) {
        auto room = v.TryObject();
        // One bad room record is left out of the list, and the login still goes through.
        if (room && protocol::ValidateRoomRecord(*room, error)) RoomFromRecord(*room);
      }
      ServerEvent e = MakeEvent(ServerEventType::kLogin);
      e.user = mySelf_;
      e.zone = zone_;
      // A missing or negative value becomes 0, so -5 is reported as 0.
      e.holdSeconds = std::max(0, body.FindInt(fd::kHoldSeconds).value_or(0));
      if (auto returned = body.FindParamArray(fd::kReturned)) {
        for (const auto& v : *returned) {
          if (v.Type() == protocol::ValueType::kInt) e.returnedRooms.push_back(v.AsInt());
        }
      }
      return emit(e);
    }
    case MessageType::kLoginError:
    case MessageType::kRoomJoinError: {
      const bool login = message.type == MessageType::kLoginError;
      ServerEvent e = MakeEvent(login ? ServerEventType::kLoginError : ServerEventType::kRoomJoinError);
      e.errorCode = body.GetInt(fd::kCode);
      e.errorMessage = ErrorMessages::Format(e.errorCode, ArgsOf(body));
      return emit(e);
    }
    case MessageType::kRoomJoined: {
      auto record = body.GetParamObject(fd::kRoom);
      if (!protocol::ValidateRoomRecord(*record, error)) break;
      auto room = RoomFromRecord(*record);
      // A record without variables is applied as an empty set rather than skipped, so those of an
      // earlier stay are replaced as well.
      room->ReplaceVariables(record->FindParamObject(fd::kVars) ? *record->FindParamObject(fd::kVars)
                                                                : protocol::ParamObject());
      // The record carries the whole membership. AddUser only skips duplicates, so without this
      // users who left in the meantime would remain.
      room->ClearUsers();
      if (auto users = record->FindParamArray(fd::kUsers)) {
        for (const auto& u : *users)
          room->AddUser(UserFromRecord(*u.AsObject()));
      }
      // Set before the event, so that a listener already gets UserCount from the filled user list.
      room->SetJoined(true);
      lastJoinedRoom_ = room;
      ServerEvent e = MakeEvent(ServerEventType::kRoomJoin);
      e.room = room;
      return emit(e);
    }
    case MessageType::kUserEntered: {
      auto room = GetRoomById(body.GetInt(fd::kRoom));
      auto record = body.GetParamObject(fd::kUser);
      // Without this check the user would enter users_ with no joined room to account for them.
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
      return emit(e);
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
        // The flag goes down first because ForgetUserIfUnseen asks joined rooms only, and the list
        // is cleared last because the loop walks it. For example, when the client leaves room 1,
        // user 5 who is also in joined room 2 is kept, while user 6 who was only in room 1 is
        // dropped.
        room->SetJoined(false);
        for (const auto& u : room->GetUserList())
          ForgetUserIfUnseen(u);
        room->ClearUsers();
      }
      ServerEvent e = MakeEvent(ServerEventType::kUserExitRoom);
      e.user = user;
      e.room = room;
      // Emitted before the user is forgotten, so a listener can still find the one who left with
      // GetUserById.
      emit(e);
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
      return emit(e);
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
      return emit(e);
    }
    case MessageType::kExtensionResponse: {
      ServerEvent e = MakeEvent(ServerEventType::kExtensionResponse);
      e.cmd = body.GetUtfString(fd::kCmd);
      e.params = body.GetParamObject(fd::kParams);
      // The event's room stays null when the id is absent or unknown; the response is delivered
      // either way.
      if (auto roomId = body.FindInt(fd::kRoom)) e.room = GetRoomById(*roomId);
      return emit(e);
    }
    case MessageType::kError: {
      const std::int32_t code = body.GetInt(fd::kCode);
      // This message is only logged and raises no event; without a request field the name is
      // looked up for 0.
      const auto request = static_cast<MessageType>(body.FindInt(fd::kRequest).value_or(0));
      spdlog::warn("the server refused {}: {} (code {})", protocol::MessageTypeName(request),
                   LoggableText(ErrorMessages::Format(code, ArgsOf(body))), code);
      return;
    }
    default:
      return;
  }
  // Reached only by a break, after a user or room record failed validation.
  spdlog::warn("ignoring a malformed {} from the server: {}", protocol::MessageTypeName(message.type), error);
}

}  // namespace netlib
