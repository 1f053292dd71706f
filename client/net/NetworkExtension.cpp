/*
 * Builds the parameters of the lobby requests and turns a command into a network entity once an
 * identity token is there. The named requests all go through CreateObjectMessage, which asks the
 * token source, picks the parameter object in the callback, and then fills it and creates the
 * entity on the frame thread. If there is no token source or no token, the command ends without an
 * entity.
 */
#include "client/net/NetworkExtension.h"

#include <ctime>
#include <memory>

#include "client/core/MainThreadDispatcher.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "client/net/Extensions.h"
#include "client/net/IdTokenProvider.h"
#include "client/net/NetworkEntityService.h"
#include "platform/engine/Log.h"
#include "protocol/ParamObject.h"

// `message` is not copied: the token is written into the caller's own object, possibly some frames
// later, so the caller should not reuse it for another command.
void NetworkExtension::CreateObjectMessage(NetworkContext& context, CommandType commandType,
                                           ParamObjectPtr message, std::optional<std::string> roomName) {
  IdTokenProvider* tokens = NetworkEntityService::singleton().tokenProvider();
  if (tokens == nullptr) {
    engine::Log::Error("No identity token source; {} is not sent", Extensions::GetDescription(commandType));
    return;
  }
  // A plain pointer is kept because the context may be gone when the token arrives. It is compared
  // with the live context before it is used, and is not dereferenced when they differ.
  NetworkContext* target = &context;
  tokens->TokenAsync(false, [target, commandType, message = std::move(message),
                             roomName = std::move(roomName)](std::optional<std::string> token) mutable {
    if (!token) return;  // no token, no command
    // Off the frame thread only the parameter object is chosen; it is filled on the frame thread.
    ParamObjectPtr params = message ? std::move(message) : protocol::ParamObject::Create();
    engine::Log::Info("{}", Extensions::GetDescription(commandType));
    MainThreadDispatcher::executeInUpdate([target, commandType, params = std::move(params),
                                           roomName = std::move(roomName),
                                           token = std::move(*token)]() mutable {
      // The token may come back after the contexts it was asked for are gone (a run that ended while
      // the request was out); only the program's live contexts get the command.
      if (target != &Contexts::sharedInstance().network) {
        engine::Log::Info("{} is dropped: the contexts that asked for it are gone",
                          Extensions::GetDescription(commandType));
        return;
      }
      params->PutUtfString("token", std::move(token));
      // The entity gets all its components within this one callback, so no system pass on the
      // frame thread runs while it is half built. Without a room name that component is left off.
      NetworkEntity* e = target->CreateEntity();
      e->AddCommand(commandType);
      e->AddObjectMessage(params);
      if (roomName) e->AddRoomName(*roomName);
    });
  });
}

namespace {
ParamObjectPtr Params() {
  return protocol::ParamObject::Create();
}
}  // namespace

void NetworkExtension::DailyBonusRequest(NetworkContext& context) {
  auto p = Params();
  p->PutDouble("offset-seconds", OffsetSeconds());
  CreateObjectMessage(context, CommandType::FetchDailyBonus, p, kLobby);
}

void NetworkExtension::DisplayNameRequest(NetworkContext& context) {
  CreateObjectMessage(context, CommandType::FetchProfile, Params(), kLobby);
}

void NetworkExtension::VideoRequest(NetworkContext& context) {
  CreateObjectMessage(context, CommandType::VideoRequest, Params(), kLobby);
}

void NetworkExtension::VideoFetchRequest(NetworkContext& context, bool isVideoSeen) {
  auto p = Params();
  p->PutDouble("offset-seconds", OffsetSeconds());
  p->PutBool("is-video-seen", isVideoSeen);
  CreateObjectMessage(context, CommandType::VideoFetch, p, kLobby);
}

void NetworkExtension::CheckMyContest(NetworkContext& context) {
  CreateObjectMessage(context, CommandType::CheckMyContest, Params(), kLobby);
}

void NetworkExtension::FetchNewsPreference(NetworkContext& context) {
  auto p = Params();
  p->PutUtfString("preferenceKey", "news");
  CreateObjectMessage(context, CommandType::FetchPreference, p, kLobby);
}

void NetworkExtension::VideoSeen(NetworkContext& context) {
  CreateObjectMessage(context, CommandType::VideoSeen, Params(), kLobby);
}

void NetworkExtension::ChangeName(NetworkContext& context, const std::string& displayName) {
  auto p = Params();
  p->PutUtfString("displayName", displayName);
  CreateObjectMessage(context, CommandType::ChangeName, p, kLobby);
}

void NetworkExtension::DeleteUser(NetworkContext& context, const std::string& identityUserId,
                                  const std::string& identityToken) {
  auto p = Params();
  p->PutUtfString("identityId", identityUserId);
  // An empty token is left out, so the field is either absent or filled, never blank.
  if (!identityToken.empty()) p->PutUtfString("identityToken", identityToken);
  CreateObjectMessage(context, CommandType::DeleteUser, p, kLobby);
}

// Gives the local offset in seconds east of UTC. At UTC+5:30 `timezone` is -19800, so the result
// is 19800. Summer time is not counted: a zone at UTC+1 in winter gives 3600 in July too.
double NetworkExtension::OffsetSeconds() {
  // `timezone` is filled in by tzset from the current zone setting, so this has to come before it
  // is read.
  tzset();
  // POSIX keeps the standard-time offset in seconds west of UTC.
  return -static_cast<double>(timezone);
}
