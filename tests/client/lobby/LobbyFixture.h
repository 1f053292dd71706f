#pragma once
// The lobby scene against the real server over loopback: the real lobby commands over a real store file,
// a client signed in through the login scene as "asha" (token "dev:asha"), and a second player ("bina")
// on a bare client who speaks the lobby's commands directly.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/ecs/NetworkContext.h"
#include "client/net/ConnectionSettings.h"
#include "client/net/LoginConnectionService.h"
#include "client/net/NetworkEntityService.h"
#include "client/scenes/Scenes.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Automation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/engine/PagedView.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/TextInput.h"
#include "platform/engine/Widget.h"
#include "platform/netlib/ServerClient.h"
#include "protocol/ParamArray.h"
#include "protocol/ParamObject.h"
#include "server/lobby/LobbyService.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Server.h"
#include "server/net/Zone.h"
#include "server/store/Store.h"
#include "tests/platform/netlib/LoopbackFixture.h"
#include "tests/server/store/StoreFixture.h"
#include "tests/support/SignedInFixture.h"
#include "tests/support/TokenThreads.h"

namespace lobbytest {

class LobbyFixture : public testsupport::SignedInFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    LanguageManager::Reset();
    folder = server::store::test::MakeTempFolder("tp-client-lobby");
    server::store::StoreOptions options;
    options.newAccountGrant = 5000;
    options.fastPinHashing = true;
    options.fullSync = false;
    std::string error;
    store = server::store::Store::Open(folder / "teenpatti.sqlite3", options, error);
    ASSERT_TRUE(store) << error;
    config = server::lobby::LobbyConfig::Defaults(std::time(nullptr));
    config.dailyBonus = {100, 200, 300, 400, 500, 600, 700};
    config.preferences["news"] = "Fresh news from the server";
    Configure(config);
    server::net::ServerConfig net;
    net.port = 0;
    net.threads = 1;
    server = std::make_unique<server::net::Server>(net, std::make_shared<server::net::DevLoginCheck>());
    server::lobby::LobbyHooks hooks;
    hooks.verifyToken = [](std::string_view token) -> std::optional<std::string> {
      if (token.rfind("dev:", 0) != 0) return std::nullopt;
      return std::string(token.substr(4));
    };
    service = server::lobby::InstallLobby(server->GetZone(), *server->GetZone().FindRoom("The Lobby"), *store,
                                          config, hooks);
    server->Start();

    auto configs = std::make_shared<ConnectionConfigs>();
    configs->port = server->Port();
    ConnectionSettings::Set(configs);
    NetworkEntityService::singleton().SetTokenProvider(&tokens);
    // The rating prompt opens by chance; tests open it themselves.
    eng->Prefs().SetInt("RateMyApp", 1);
    scenes::RegisterScenes(*eng);
    eng->LoadScene(scenes::kLogin);
    Frames(2);
    contexts->network.GetGroup(NetworkMatcher::LongVar()).AddObserver(&answers);
    LoginConnectionService::singleton().Login("dev:asha");
    ASSERT_TRUE(FramesUntil([&] { return eng->ActiveSceneName() == scenes::kDashboard; }));
    Frames(2);  // the lobby's screens start and register their listeners
  }
  void TearDown() override {
    contexts->network.GetGroup(NetworkMatcher::LongVar()).RemoveObserver(&answers);
    TearDownSignedIn(tokens);
    server->Stop();
    service.reset();
    store.reset();
    LanguageManager::Reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  virtual void Configure(server::lobby::LobbyConfig&) {}

  engine::Object* Find(const std::string& path) { return eng->FindObject(path); }
  std::string TextAt(const std::string& path) {
    engine::Object* o = Find(path);
    return o ? engine::Automation::TextOf(*o) : "<no " + path + ">";
  }
  bool Shown(const std::string& path) {
    engine::Object* o = Find(path);
    return o != nullptr && o->ActiveInHierarchy();
  }
  // Taps the centre of the control as a player would; fails when something else would get the tap.
  void Tap(const std::string& path) {
    engine::Object* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(engine::Automation::Visible(*o)) << path;
    const engine::Rect r = o->WorldRect();
    const engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    engine::Object* blocker = nullptr;
    engine::Widget* hit = eng->HitTest(centre, &blocker);
    engine::Object* reached = hit ? &hit->GetObject() : blocker;
    bool inside = false;
    for (engine::Object* p = reached; p != nullptr && !inside; p = p->Parent())
      inside = p == o;
    ASSERT_TRUE(inside) << path << ": the tap would reach " << (reached ? reached->Path() : "nothing");
    eng->GetInput().InjectTap(centre);
    Frames(2);
  }
  void Type(const std::string& path, const std::string& text) {
    engine::Object* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    auto* input = o->GetComponent<engine::TextInput>();
    ASSERT_NE(input, nullptr) << path;
    input->SetText(text);
  }
  // The daily bonus opens as the lobby does (the day's first entry) and covers the lobby until closed.
  void CloseDailyBonus() {
    ASSERT_TRUE(Until([&] { return Shown("Canvas/DailyBonus/Panel"); }));
    Tap("Canvas/DailyBonus/Panel/btnClose");
  }
  bool Until(const std::function<bool()>& done) { return FramesUntil(done); }
  // Runs frames for a while so that what was sent is answered.
  void Settle(float seconds = 0.4f) { SettleFrames(static_cast<int>(seconds * 60)); }
  std::string ToastText() { return std::string(Toast::Instance->message->Text()); }
  bool ToastShown() { return Toast::Instance->panel->ActiveSelf(); }
  netlib::ServerClient& Client() { return *contexts->network.connection().value; }

  // A second player on a bare client in "The Lobby", answering for itself.
  struct Player {
    netlib::test::RecordingClient client;
    std::string name;
  };
  std::unique_ptr<Player> Enter(const std::string& name) {
    auto p = std::make_unique<Player>();
    p->name = name;
    netlib::test::EnterLobby(p->client, server->Port(), name);
    return p;
  }
  // Sends a lobby command as that player and returns the answer of that name (null after the wait).
  std::shared_ptr<protocol::ParamObject> Ask(Player& p, const std::string& command,
                                             std::shared_ptr<protocol::ParamObject> params,
                                             const std::string& response) {
    params->PutUtfString("token", "dev:" + p.name);
    p.client.events.clear();
    EXPECT_TRUE(
        p.client->SendExtensionRequest("control." + command, params, p.client->GetRoomByName("The Lobby")));
    std::shared_ptr<protocol::ParamObject> found;
    netlib::test::PumpUntil({p.client.get()}, [&] {
      for (const auto& e : p.client.events)
        if (e.type == netlib::ServerEventType::kExtensionResponse && e.cmd == response) found = e.params;
      return found != nullptr;
    });
    return found;
  }

  std::filesystem::path folder;
  std::unique_ptr<server::store::Store> store;
  server::lobby::LobbyConfig config;
  std::unique_ptr<server::net::Server> server;
  std::shared_ptr<server::lobby::LobbyService> service;
  testsupport::DevTokens tokens{"dev:asha"};
  // The number variables the lobby has made of the server's answers, by name, counted from before the
  // sign-in (a scene's change keeps them): what a test waits for before it looks.
  struct NumberAnswers final : ecs::IGroupObserver {
    void OnEntityAdded(ecs::Group&, ecs::Entity& entity, int, ecs::Component*) override {
      ++counts[static_cast<NetworkEntity&>(entity).longVar().name];
    }
    void OnEntityRemoved(ecs::Group&, ecs::Entity&, int, ecs::Component*) override {}
    void OnEntityUpdated(ecs::Group&, ecs::Entity&, int, ecs::Component*, ecs::Component*) override {}
    std::map<std::string, int> counts;
  } answers;
};

}  // namespace lobbytest
