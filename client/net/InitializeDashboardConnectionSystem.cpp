/*
 * Connects the lobby scene to the shared server client. Initialize attaches the listeners, then
 * queues the lobby's opening requests; from then on the client's events drive the work. Answers
 * are sorted by command name and become entities on the network context, apart from the account
 * deletion, which runs a callback, and refusals or unknown commands, which are only logged. A weak
 * token ties the delayed chip requests to the life of this object.
 */
#include "client/net/InitializeDashboardConnectionSystem.h"

#include <array>
#include <string_view>

#include "client/core/AppEngine.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "client/net/NetworkEntityService.h"
#include "client/net/NetworkExtension.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/netlib/LoggableText.h"
#include "platform/netlib/ServerClient.h"
#include "platform/netlib/ServerEvent.h"
#include "protocol/ParamArray.h"
#include "protocol/ParamObject.h"

namespace {

using netlib::ServerEventType;

// Answers handed to the lobby's screens whole, each under its own name.
constexpr std::array<std::string_view, 10> kObjectAnswers = {
    "fetch_daily_bonus", "fetch_profile",      "video_fetch",      "check_my_contest", "video_request",
    "contests_info",     "fetch_boot_amounts", "fetch_preference", "contests",         "hand_history"};

// Queues a lobby command that needs no parameters; an empty object is sent in their place.
void QueueLobby(CommandType command) {
  NetworkEntityService::singleton().CreateObjectMessageEntity(command, protocol::ParamObject::Create(),
                                                              std::string(NetworkExtension::kLobby));
}

}  // namespace

InitializeDashboardConnectionSystem::InitializeDashboardConnectionSystem(Contexts& contexts,
                                                                         std::function<void()> onDeleteUser)
    : _contexts(contexts), _onDeleteUser(std::move(onDeleteUser)) {}

void InitializeDashboardConnectionSystem::trace(const std::string& text) {
  // The text carries what the server sent (names, reasons): escaped and cut short.
  engine::Log::Info("{}", netlib::LoggableText(text, 400));
}

void InitializeDashboardConnectionSystem::Initialize() {
  NetworkContext& network = _contexts.network;
  // Without a connection nothing is listened to or requested, and only the analytics call below
  // still runs.
  if (network.hasConnection() && network.connection().value) {
    client = network.connection().value;
    client->AddEventListener(ServerEventType::kConnectionLost,
                             [this](const netlib::ServerEvent& e) { OnConnectionLost(e); });
    client->AddEventListener(ServerEventType::kExtensionResponse,
                             [this](const netlib::ServerEvent& e) { OnExtensionResponse(e); });
    // Two requests result: one after 1 second with more = 1, which queues the second for 2 seconds
    // with more = 0, and that one queues nothing further.
    QueueChipsAfter(1.0f, 1);
    client->AddEventListener(ServerEventType::kPingPong,
                             [this](const netlib::ServerEvent& e) { OnPingPong(e); });
    client->EnableLagMonitor(true, 5, 10);

    QueueLobby(CommandType::ChipsDiff);
    QueueLobby(CommandType::Contests);
    NetworkExtension::DailyBonusRequest(network);
    NetworkExtension::DisplayNameRequest(network);
    NetworkExtension::VideoRequest(network);
    NetworkExtension::VideoFetchRequest(network, false);
    NetworkExtension::CheckMyContest(network);
    NetworkExtension::FetchNewsPreference(network);
  }
  if (engine::Engine* engine = AppEngine::Get()) {
    const std::string& scene = engine->ActiveSceneName();
    analytics::Analytics::SetCurrentScreen(scene, scene);
  }
}

// One chip request `seconds` from now, then `more` further ones a second apart; none once the scene is gone.
void InitializeDashboardConnectionSystem::QueueChipsAfter(float seconds, int more) {
  engine::Engine* engine = AppEngine::Get();
  if (engine == nullptr) return;
  // The routine belongs to the engine and can outlive this object, so it holds only a weak
  // reference; a shared one would keep the token alive and defeat the check.
  std::weak_ptr<bool> alive = _alive;
  engine->GetRoutines().After(
      seconds,
      [this, alive, more] {
        // This must come before anything that uses the captured this pointer, which dangles once
        // the token has expired.
        if (alive.expired()) return;
        QueueLobby(CommandType::Chips);
        if (more > 0) QueueChipsAfter(1.0f, more - 1);
      },
      nullptr);
}

void InitializeDashboardConnectionSystem::OnConnectionLost(const netlib::ServerEvent& e) {
  trace("Connection failed: " + e.reason);
}

void InitializeDashboardConnectionSystem::OnExtensionResponse(const netlib::ServerEvent& e) {
  NetworkContext& network = _contexts.network;
  const std::string& cmd = e.cmd;
  // An answer without parameters is treated as an empty object, so the branches below can look up
  // keys without a null check.
  const auto params = e.params ? e.params : protocol::ParamObject::Create();
  // A payload without the value it must carry is the server's fault: say so and make nothing.
  auto longOf = [&](std::string_view key) -> std::optional<std::int64_t> {
    // Gives the value, or none after logging its absence; callers create their entity only inside
    // the check, so a bad payload never reaches the screens as a zero.
    auto value = params->FindLong(key);
    if (!value) trace("Response " + cmd + " has no 64-bit \"" + std::string(key) + "\"; ignored");
    return value;
  };
  if (cmd == "chips") {
    if (auto chips = longOf("chips")) network.CreateEntity()->AddLongVar("chips", *chips);
  } else if (cmd == "chips_diff") {
    if (auto diff = longOf("chips_diff")) network.CreateEntity()->AddLongVar("chips_diff", *diff);
  } else if (cmd == "coin_transfer_req") {
    // The array travels on under another name: the answer's "list" becomes the variable
    // "pending_request".
    auto list = params->FindParamArray("list");
    if (!list) {
      trace("Response coin_transfer_req has no array \"list\"; ignored");
      return;
    }
    network.CreateEntity()->AddArrayVar("pending_request", list);
  } else if (cmd == "coin_transfer_response") {
    // The whole parameter object is passed on here, so nothing in it is checked at this point.
    network.CreateEntity()->AddObjectVar("coin_transfer_result", params);
  } else if (cmd == "points_transfer_response") {
    network.CreateEntity()->AddObjectVar("points_transfer_response", params);
  } else if (cmd == "delete_user") {
    // Calling an empty std::function would throw, so a system made without a callback ignores the
    // answer.
    if (_onDeleteUser) _onDeleteUser();
  } else if (cmd == "too_many_requests") {
    const std::string* refused = params->FindUtfString("command");
    trace("The server refused " + (refused != nullptr ? *refused : std::string("a command")) +
          " for now: too many requests");
  } else if (std::find(kObjectAnswers.begin(), kObjectAnswers.end(), cmd) != kObjectAnswers.end()) {
    // The command name doubles as the variable name, so a new answer of this kind needs only an
    // entry in kObjectAnswers, with the array's size raised to match.
    network.CreateEntity()->AddObjectVar(cmd, params);
  } else {
    trace("Action for cmd=" + cmd + " not found!");
  }
}

void InitializeDashboardConnectionSystem::OnPingPong(const netlib::ServerEvent& e) {
  _contexts.network.CreateEntity()->AddPingPongCommand(e.lagValue);
}
