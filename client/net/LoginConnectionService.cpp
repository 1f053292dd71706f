#include "client/net/LoginConnectionService.h"

#include <exception>

#include "client/core/AppEngine.h"
#include "client/core/MainThreadDispatcher.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "client/net/ConnectionConfigs.h"
#include "client/services/screens/Loading.h"
#include "client/services/screens/Toast.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/netlib/ServerClient.h"
#include "platform/netlib/User.h"
#include "protocol/ParamObject.h"

namespace {
void ShowLoading(const char* text) {
  if (Loading::Instance != nullptr) Loading::Instance->Show(text);
}
void HideLoading() {
  if (Loading::Instance != nullptr) Loading::Instance->Hide();
}
void ShowError(std::string_view text) {
  if (Toast::Instance != nullptr) Toast::Instance->ShowError(text);
}
}  // namespace

LoginConnectionService& LoginConnectionService::singleton() {
  static LoginConnectionService service;
  return service;
}

void LoginConnectionService::Initialize(Contexts& contexts) {
  _contexts = &contexts;
  MainThreadDispatcher::init(false);
}

void LoginConnectionService::Login(std::optional<std::string> idToken) {
  try {
    ShowLoading("Connecting with server..");
    token = std::move(idToken);
    if (client) {
      client->RemoveAllEventListeners();
      client->Disconnect();
    }
    client = netlib::ServerClient::Create();
    client->SetThreadSafeMode(true);
    using T = netlib::ServerEventType;
    client->AddEventListener(T::kConnection, [this](const netlib::ServerEvent& e) { OnConnection(e); });
    client->AddEventListener(T::kConnectionLost,
                             [this](const netlib::ServerEvent& e) { OnConnectionLost(e); });
    client->AddEventListener(T::kLogin, [this](const netlib::ServerEvent& e) { OnLogin(e); });
    client->AddEventListener(T::kLoginError, [this](const netlib::ServerEvent& e) { OnLoginError(e); });
    client->AddEventListener(T::kRoomJoin, [this](const netlib::ServerEvent& e) { OnRoomJoin(e); });
    client->AddEventListener(T::kRoomJoinError, [this](const netlib::ServerEvent& e) { OnRoomJoinError(e); });

    const auto& configs = _contexts->network.connectionConfigs().value;
    netlib::ConfigData config;
    if (configs) {
      config.host = configs->host;
      config.port = configs->port;
      config.zone = configs->zone;
    }
    client->Connect(config);
    _contexts->network.ReplaceConnection(client);
  } catch (const std::exception& e) {
    engine::Log::Error("Could not start the connection: {}", e.what());
    throw;
  }
}

void LoginConnectionService::EnableLoginButton() {
  if (enableLoginButton) enableLoginButton();
}

void LoginConnectionService::OnConnection(const netlib::ServerEvent& e) {
  HideLoading();
  EnableLoginButton();
  if (!e.success) {
    ShowError("Error when connecting with server..");
    engine::Log::Info("Connection failed; is the server running at all?");
    return;
  }
  engine::Log::Info("Connection established successfully");
  engine::Log::Info("{}", netlib::ServerClient::Version());
  engine::Log::Info("Connection mode is: {}", client->ConnectionMode());
  if (!token) {
    ShowError("Some thing went wrong..");
    return;
  }
  ShowLoading("Verifying user with server..");
  auto params = protocol::ParamObject::Create();
  params->PutUtfString("token", *token);
  client->Login("", "", client->Config().zone, params);
}

void LoginConnectionService::OnConnectionLost(const netlib::ServerEvent& e) {
  engine::Log::Info("Connection failed: {}", e.reason);
  EnableLoginButton();
}

void LoginConnectionService::OnLogin(const netlib::ServerEvent& e) {
  const std::string name = e.user ? e.user->Name() : std::string();
  engine::Log::Info("Login successful");
  engine::Log::Info("Username is: {}", name);
  client->JoinRoom("The Lobby");
  analytics::Analytics::SetUserId(name);
  analytics::Analytics::LogLoginEvent();
}

void LoginConnectionService::OnLoginError(const netlib::ServerEvent& e) {
  HideLoading();
  ShowError(e.errorMessage);
  engine::Log::Info("Login failed: {}", e.errorMessage);
  EnableLoginButton();
}

void LoginConnectionService::OnRoomJoin(const netlib::ServerEvent&) {
  if (engine::Engine* engine = AppEngine::Get()) engine->LoadScene("Dashboard");
}

void LoginConnectionService::OnRoomJoinError(const netlib::ServerEvent&) {
  HideLoading();
  ShowError("Internal server error..");
}
