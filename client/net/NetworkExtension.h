#pragma once
#include <optional>
#include <string>

#include "client/ecs/ComponentTypes.h"
#include "client/net/CommandType.h"

class NetworkContext;

// Request builders of the lobby commands; each stamps the token and queues the command for "The Lobby".
struct NetworkExtension {
  static constexpr const char* kLobby = "The Lobby";

  // Queues a command whose entity is made in `context`, which must be the program's shared network
  // context (see NetworkEntityService); a command whose token arrives after that was replaced is dropped.
  static void CreateObjectMessage(NetworkContext& context, CommandType commandType, ParamObjectPtr message,
                                  std::optional<std::string> roomName);

  static void DailyBonusRequest(NetworkContext& context);
  static void DisplayNameRequest(NetworkContext& context);
  static void VideoRequest(NetworkContext& context);
  static void VideoFetchRequest(NetworkContext& context, bool isVideoSeen);
  static void CheckMyContest(NetworkContext& context);
  static void FetchNewsPreference(NetworkContext& context);
  static void VideoSeen(NetworkContext& context);
  static void ChangeName(NetworkContext& context, const std::string& displayName);
  // Deleting an account needs proof of owning it: an ID token of that account ("identityToken"),
  // which the client holds after signing in to it for a merge. The server refuses the request without.
  static void DeleteUser(NetworkContext& context, const std::string& identityUserId,
                         const std::string& identityToken = {});

  // The local time zone's standard offset from UTC in seconds, positive east, daylight saving left out.
  static double OffsetSeconds();
};
