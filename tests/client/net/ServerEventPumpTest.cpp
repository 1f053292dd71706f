/*
 * Drives ServerEventPumpSystem by hand against a live test connection, to show who receives server
 * events that have arrived but are not yet delivered. The fixture signs in and settles in the
 * lobby; each test then wraps the pump in its own ecs::Feature and calls Execute or TearDown
 * directly instead of running frames.
 */
#include <gtest/gtest.h>

#include "client/net/ServerEventPumpSystem.h"
#include "platform/ecs/Feature.h"
#include "platform/netlib/Room.h"
#include "protocol/ParamObject.h"
#include "tests/support/ConnectionFixture.h"

namespace nettest {
namespace {

class ServerEventPumpTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    LoginConnectionService::singleton().Login("dev:asha");
    ASSERT_TRUE(FramesUntil([&] { return InLobby(); }));
    SettleLobbyStart();
  }
};

TEST_F(ServerEventPumpTest, EventsQueuedDuringASceneChangeGoToTheNextScenesListeners) {
  std::vector<std::string> oldScene, newScene;
  netlib::ServerClient& client = Client();
  client.AddEventListener(netlib::ServerEventType::kExtensionResponse,
                          [&](const netlib::ServerEvent& e) { oldScene.push_back(e.cmd); });
  ecs::Feature old;
  // This feature is never executed, so oldScene could only fill if TearDown itself delivered the
  // queue.
  old.Add<ServerEventPumpSystem>(*contexts);

  auto params = protocol::ParamObject::Create();
  params->PutUtfString("said", "hello");
  client.SendExtensionRequest("echo", params, client.GetRoomByName("The Lobby"));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // No frame and no Execute runs in this loop, so the answer stays queued; the deadline keeps a
  // lost answer from hanging the test.
  while (client.PendingEventCount() == 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_GT(client.PendingEventCount(), 0u) << "the answer waits in the client's queue";

  old.TearDown();  // the old scene goes: every listener is removed
  client.AddEventListener(netlib::ServerEventType::kExtensionResponse,
                          [&](const netlib::ServerEvent& e) { newScene.push_back(e.cmd); });
  ecs::Feature next;
  next.Add<ServerEventPumpSystem>(*contexts);
  next.Execute();
  EXPECT_TRUE(oldScene.empty());
  EXPECT_EQ(newScene, std::vector<std::string>{"echo"});
  client.RemoveAllEventListeners();  // they hold this test's lists
}

TEST_F(ServerEventPumpTest, WithoutAClientThePumpDoesNothing) {
  contexts->network.RemoveConnection();
  ecs::Feature pipeline;
  pipeline.Add<ServerEventPumpSystem>(*contexts);
  EXPECT_NO_THROW(pipeline.Execute());
  EXPECT_NO_THROW(pipeline.TearDown());
  // A connection component holding null is a different case from no component at all, and the
  // pipeline must cope with both.
  contexts->network.ReplaceConnection(nullptr);
  EXPECT_NO_THROW(pipeline.Execute());
}

}  // namespace
}  // namespace nettest
