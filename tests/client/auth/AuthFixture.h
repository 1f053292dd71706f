#pragma once
// The login scene of a real run: the identity service in this process on a free loopback port with its
// data in a fresh folder, and a game server that checks the ID token on zone login, records every lobby
// command it receives and merges accounts on "control.delete_user" when the request proves ownership.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/auth/AuthManager.h"
#include "client/auth/IdentitySettings.h"
#include "client/ecs/NetworkContext.h"
#include "client/net/CommandType.h"
#include "client/net/ConnectionSettings.h"
#include "client/net/LoginConnectionService.h"
#include "client/scenes/Scenes.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Button.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/TextInput.h"
#include "platform/identity/App.h"
#include "platform/identity/Auth.h"
#include "platform/identity/SessionFile.h"
#include "platform/identity/User.h"
#include "platform/netlib/ServerClient.h"
#include "protocol/Commands.h"
#include "protocol/ParamObject.h"
#include "server/identity/IdentityService.h"
#include "server/identity/OutboxSmsGateway.h"
#include "server/identity/TokenLoginCheck.h"
#include "server/net/Room.h"
#include "server/net/Server.h"
#include "server/net/User.h"
#include "server/net/Zone.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PlainText.h"
#include "tests/support/ProgramFixture.h"

namespace authtest {

struct Received {
  std::string cmd;
  std::shared_ptr<protocol::ParamObject> params;
};

// One per test process, removed when the process ends.
inline std::filesystem::path SharedSocialKeyFile() {
  struct Remover {
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tp-auth-social-" + std::to_string(::getpid()) + ".key");
    ~Remover() {
      std::error_code ignored;
      std::filesystem::remove(file, ignored);
    }
  };
  static Remover remover;
  return remover.file;
}

class AuthFixture : public testsupport::ProgramFixture {
 protected:
  static constexpr const char* kDeveloperEmail = "dev@teenpatti.test";
  static constexpr const char* kDeveloperPassword = "a long developer passphrase";

  void SetUp() override {
    ProgramFixture::SetUp();
    // The lobby's rating prompt opens by chance; it would stand among the dialogs these tests open.
    eng->Prefs().SetInt("RateMyApp", 1);
    log = std::make_unique<testsupport::LogCapture>();
    server::identity::IdentitySettings identitySettings;
    identitySettings.dataDirectory = dir / "identity";
    identitySettings.minimalPasswordCost = true;
    // The social SDK is set up once per process, with the key of the first service: all share one.
    identitySettings.socialKeyFile = SharedSocialKeyFile();
    identity = std::make_unique<server::identity::IdentityService>(identitySettings);
    std::string error;
    ASSERT_TRUE(identity->Start(error)) << error;
    ASSERT_TRUE(identity->EnsureEmailAccount(kDeveloperEmail, kDeveloperPassword, error)) << error;
    StartGameServer();

    auto configs = std::make_shared<ConnectionConfigs>();
    configs->port = game->Port();
    ConnectionSettings::Set(configs);

    ::IdentitySettings client;
    client.host = "127.0.0.1";
    client.port = identity->Port();
    client.sessionDirectory = dir / "user";
    client.socialKeyFile = identity->SocialKeyFile();
    client.developerEmail = kDeveloperEmail;
    client.developerPassword = kDeveloperPassword;
    ::IdentitySettings::Set(client);
    StartRun();
  }

  void TearDown() override {
    EndRun();
    ::IdentitySettings::Set(::IdentitySettings());
    ConnectionSettings::Set(std::make_shared<ConnectionConfigs>());
    // No secret the run handled may reach the log.
    for (const std::string& secret : secrets) {
      for (const std::string& line : log->Lines())
        EXPECT_EQ(line.find(secret), std::string::npos) << "a secret reached the log: " << line;
    }
    log.reset();
    ProgramFixture::TearDown();
    if (game) game->Stop();
    game.reset();
    identity.reset();
  }

  // A run of the program: the login scene with its authentication manager, as main() starts it.
  void StartRun() {
    // The last run's quit marked every singleton as gone.
    SingletonBase::Quitting = false;
    scenes::RegisterScenes(*eng);
    eng->LoadScene(scenes::kLogin);
    ASSERT_TRUE(FramesUntil([] { return AuthManager::Instance() && AuthManager::Instance()->auth(); }))
        << "the identity service was initialised";
    auth = AuthManager::Instance();
  }

  // Ends the run as quitting does: the connection goes, the engine and its objects are destroyed; the
  // stored session stays on disk.
  void EndRun() {
    auto& service = LoginConnectionService::singleton();
    if (service.token) secrets.push_back(*service.token);
    if (service.client) {
      service.client->RemoveAllEventListeners();
      service.client->Disconnect();
    }
    service.client.reset();
    service.token.reset();
    std::string error;
    if (auto kept = platform::identity::SessionFile(dir / "user", platform::identity::App::kDefaultName)
                        .Load(error)) {
      if (!kept->refreshToken.empty()) secrets.push_back(kept->refreshToken);
    }
    auth = nullptr;
    eng.reset();
    platform::identity::App::DestroyAll();
  }

  // The next run of the program on the same machine.
  void Restart() {
    EndRun();
    engine::EngineOptions o;
    o.headless = true;
    o.fixedDelta = 1.0f / 60;
    o.maxFps = 0;
    o.audio = false;
    o.preferencesFile = dir / "prefs.json";
    eng = std::make_unique<engine::Engine>(o);
    AppEngine::Set(eng.get());
    Contexts::SetSharedInstance(std::make_unique<Contexts>());
    contexts = &Contexts::sharedInstance();
    StartRun();
  }

  void StartGameServer() {
    server::net::ServerConfig config;
    config.port = 0;
    config.threads = 1;
    config.lobbyRoomName = "The Bare Lobby";
    const server::identity::TokenVerifier verifier = identity->Verifier();
    game = std::make_unique<server::net::Server>(
        config, std::make_shared<server::identity::TokenLoginCheck>(verifier));
    server::net::RoomSettings settings;
    settings.name = "The Lobby";
    game->GetZone().CreateRoom(settings, [this, verifier](server::net::Room& room) {
      for (const protocol::Command& command : protocol::kCommands) {
        if (command.direction != protocol::Direction::kToServer || command.place == protocol::Place::kZone)
          continue;
        const std::string cmd(command.wire);
        room.AddRequestHandler(cmd, [this, verifier](const server::net::ExtensionRequest& r) {
          {
            std::lock_guard<std::mutex> hold(lock);
            received.push_back({r.cmd, r.params});
          }
          if (r.cmd == "control.delete_user") DeleteUser(verifier, r);
        });
      }
    });
    game->Start();
  }

  // What the lobby does for a merge, in short: the request must carry the other account's own token.
  void DeleteUser(const server::identity::TokenVerifier& verifier, const server::net::ExtensionRequest& r) {
    const std::string* target = r.params->FindUtfString("identityId");
    const std::string* proof = r.params->FindUtfString("identityToken");
    bool ok = false;
    if (target != nullptr && proof != nullptr) {
      const auto check = verifier.Verify(*proof);
      ok = check.ok && check.UserId() == *target && identity->DeleteUser(*target);
    }
    auto answer = protocol::ParamObject::Create();
    answer->PutBool("success", ok);
    r.user->SendResponse("delete_user", answer);
  }

  std::vector<Received> ReceivedCommands(const std::string& cmd) {
    std::lock_guard<std::mutex> hold(lock);
    std::vector<Received> found;
    for (const auto& r : received) {
      if (r.cmd == cmd) found.push_back(r);
    }
    return found;
  }

  engine::Object* Find(const std::string& path) { return eng->FindObject(path); }
  void Click(const std::string& path) {
    engine::Object* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::Button>()->OnClick();
  }
  void Type(const std::string& path, const std::string& text) {
    engine::Object* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::TextInput>()->SetText(text);
  }
  bool Shown(const std::string& path) {
    engine::Object* o = Find(path);
    return o != nullptr && o->ActiveInHierarchy();
  }
  std::string ToastText() {
    return Toast::Instance ? testsupport::WithoutFontTags(Toast::Instance->message->Text()) : "";
  }
  bool Logged(const std::string& text) { return log->Contains(text); }
  int LoggedCount(const std::string& text) {
    int n = 0;
    for (const auto& line : log->Lines())
      n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  bool InLobby() {
    auto& service = LoginConnectionService::singleton();
    return eng->ActiveSceneName() == scenes::kDashboard && service.client && service.client->MySelf();
  }
  std::shared_ptr<platform::identity::User> CurrentUser() { return auth->auth()->CurrentUser(); }
  std::string ServerUserName() {
    auto& service = LoginConnectionService::singleton();
    return service.client && service.client->MySelf() ? service.client->MySelf()->Name() : "";
  }
  // The latest code sent to the number (as the service normalises it, "+919876543210").
  std::string CodeSentTo(const std::string& number) {
    const auto text = server::identity::OutboxSmsGateway::LatestMessageTo(identity->SmsOutboxFile(), number);
    std::string code = text && text->size() >= 6 ? text->substr(text->size() - 6) : std::string();
    if (!code.empty()) secrets.push_back(code);
    return code;
  }

  std::unique_ptr<testsupport::LogCapture> log;
  std::unique_ptr<server::identity::IdentityService> identity;
  std::unique_ptr<server::net::Server> game;
  AuthManager* auth = nullptr;
  std::vector<std::string> secrets;
  std::mutex lock;
  std::vector<Received> received;
};

}  // namespace authtest
