// The table tells the server when the app goes to the background and comes back; the lobby does not.
#include <gtest/gtest.h>

#include "platform/netlib/Room.h"
#include "tests/support/ConnectionFixture.h"

namespace {

class PauseNoticeTest : public nettest::ConnectionFixture {
 protected:
  PauseNoticeTest() : ConnectionFixture({"control.user_pause"}) {}
  void SetUp() override {
    ConnectionFixture::SetUp();
    LoginConnectionService::singleton().Login("dev:asha");
    // Each test starts in the lobby; ASSERT stops here if login does not get that far.
    ASSERT_TRUE(FramesUntil([&] { return InLobby(); }));
  }
  // A frame runs after each change, so the paused state is not overwritten by the resume before a
  // frame has seen it.
  void PauseAndResume() {
    eng->SetPaused(true);
    Frames(1);
    eng->SetPaused(false);
    Frames(1);
  }
  // Turns each request into text such as "Table 1 true". A token parameter would add " token", so
  // an exact comparison also proves that none was sent.
  std::vector<std::string> Notices(std::size_t count,
                                   std::chrono::milliseconds wait = std::chrono::seconds(60)) {
    std::vector<std::string> out;
    for (const auto& r : server->WaitFor(count, wait)) {
      out.push_back(r.room + (r.params->GetBool("userPause") ? " true" : " false") +
                    (r.params->ContainsKey("token") ? " token" : ""));
    }
    return out;
  }
};

TEST_F(PauseNoticeTest, AtATablePauseAndResumeReachTheTableRoomWithoutAToken) {
  Client().JoinRoom("Table 1");
  ASSERT_TRUE(FramesUntil([&] { return Client().LastJoinedRoom()->Name() == "Table 1"; }));
  eng->LoadScene(scenes::kTeenPatti);
  Frames(2);
  PauseAndResume();
  EXPECT_EQ(Notices(2), (std::vector<std::string>{"Table 1 true", "Table 1 false"}));
}

TEST_F(PauseNoticeTest, InTheLobbyAndAtLoginNothingIsSent) {
  PauseAndResume();
  eng->LoadScene(scenes::kLogin);
  Frames(2);
  PauseAndResume();
  // A single short wait covers both the lobby and the login pause; the default would allow 60
  // seconds.
  EXPECT_TRUE(Notices(1, std::chrono::milliseconds(300)).empty());
}

}  // namespace
