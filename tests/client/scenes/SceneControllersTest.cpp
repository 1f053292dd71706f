/*
 * Loads scenes in a signed-in program and checks what must hold around a scene change: the shared
 * objects are there, the old pipeline cleans up the contexts before the new one fills them, and a
 * lost connection leads back to login. The contexts outlive a scene, so anything an old scene
 * leaves in them would be seen by the next. Effects are checked after a few frames, since loading
 * and destroying need frames to run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/ecs/NetworkContext.h"
#include "client/ecs/TeenPattiContext.h"
#include "client/frame/GameController.h"
#include "client/net/Extensions.h"
#include "client/scenes/Scenes.h"
#include "platform/engine/Engine.h"
#include "tests/support/ConnectionFixture.h"
#include "tests/support/LogCapture.h"

namespace {

// Does nothing when called; the reload test only needs an address to register as a listener.
struct LobbyLabel final : IAnyLongVarListener {
  void OnAnyLongVar(NetworkEntity*, const std::string&, std::int64_t) override {}
};

// Signed in and in the lobby, with a live connection (without one the lobby and the table go back to
// "Login" at once).
class SceneControllersTest : public nettest::ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    LoginConnectionService::singleton().Login("dev:asha");
    ASSERT_TRUE(FramesUntil([&] { return InLobby(); }));
  }
  GameController* Controller() {
    // Gives null unless exactly one controller exists, so an old controller surviving a reload
    // fails the caller's null check just as a missing one does.
    auto found = eng->FindAllOfType<GameController>();
    return found.size() == 1 ? found.front() : nullptr;
  }
};

TEST_F(SceneControllersTest, EveryScenePlaysItsFirstFramesWithoutErrors) {
  testsupport::LogCapture log;
  for (const char* scene : {scenes::kDashboard, scenes::kTeenPatti}) {
    eng->LoadScene(scene);
    Frames(3);
    EXPECT_EQ(eng->ActiveSceneName(), scene);
    EXPECT_NE(eng->FindObject("Canvas/Toast"), nullptr) << scene;
    EXPECT_NE(eng->FindObject("Canvas/Loading"), nullptr) << scene;
    EXPECT_NE(eng->FindObject("Canvas/MusicPlayer"), nullptr) << scene;
  }
  // Only lines that begin with "error" count; the word further along a line is allowed.
  for (const std::string& line : log.Lines())
    EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
}

TEST_F(SceneControllersTest, ATableReloadTearsTheOldPipelineDownBeforeTheNewControllerStarts) {
  testsupport::LogCapture log;
  LobbyLabel label;
  eng->LoadScene(scenes::kTeenPatti);
  Frames(2);
  GameController* first = Controller();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->systems(), nullptr);
  EXPECT_TRUE(contexts->teenPatti.hasSlots());
  // Plants a listener and a player that belong to no system of the new scene, so only the old
  // pipeline's teardown can account for their absence after the reload.
  contexts->network.CreateEntity()->AddAnyLongVarListener(&label);
  contexts->teenPatti.CreateEntity()->isPlayer(true).AddPlayerId("9");

  eng->LoadScene(scenes::kTeenPatti);
  Frames(2);
  GameController* second = Controller();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(contexts->teenPatti.hasSlots()) << "set again by the new controller";
  EXPECT_EQ(contexts->teenPatti.GetEntities(TeenPattiMatcher::Player()).size(), 0u);
  // One and not zero is expected, since the new scene registers a listener of its own.
  EXPECT_EQ(contexts->network.GetEntities(NetworkMatcher::AnyLongVarListener()).size(), 1u)
      << "the old scene's listener is gone; the new boot panel's is the only one";
  EXPECT_FALSE(log.Contains("Could not set")) << "no unique component was left behind";
  EXPECT_EQ(contexts->teenPatti.sceneToLoad().value, "Dashboard");
}

TEST_F(SceneControllersTest, PausingAfterTheConnectionIsGoneSendsNothingAndGoesBackToLogin) {
  eng->LoadScene(scenes::kTeenPatti);
  Frames(2);
  Client().Disconnect();
  // The network thread closes the connection: until it has, a request may still go out. No frame runs
  // meanwhile, so the table scene is still there when the pause comes.
  for (int i = 0; i < 100'000 && Client().IsConnected(); ++i)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  // The wait above is bounded, so this confirms that the connection really closed before the pause
  // is tried.
  ASSERT_FALSE(Client().IsConnected());
  testsupport::LogCapture log;
  eng->SetPaused(true);
  Frames(1);
  eng->SetPaused(false);
  ASSERT_TRUE(FramesUntil([&] { return eng->ActiveSceneName() == scenes::kLogin; }));
  EXPECT_FALSE(log.Contains("user_pause")) << "no pause notice without a connection";
}

TEST_F(SceneControllersTest, ClearingAContainerDestroysItsRowsAndKeepsIt) {
  engine::Object& list = eng->CreateObject("List");
  for (const char* row : {"a", "b", "c"})
    eng->CreateObject(row, &list);
  // The same container comes back by reference, which lets a caller go on using it in one
  // expression.
  EXPECT_EQ(&Extensions::Clear(list), &list);
  Frames(1);
  // Checked after a frame like the rows: the list must not be waiting for its own removal either.
  EXPECT_TRUE(list.Children().empty());
  EXPECT_FALSE(list.PendingDestroy());
}

}  // namespace
