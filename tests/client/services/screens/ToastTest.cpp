#include <gtest/gtest.h>

#include "client/scenes/SceneKit.h"
#include "client/services/screens/Loading.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "tests/support/ProgramFixture.h"

namespace {

class ToastTest : public testsupport::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    eng->RegisterScene("Screen",
                       [](engine::Engine& e) { scenekit::ToastAndLoading(e, scenekit::Canvas(e)); });
    eng->LoadScene("Screen");
    Frames(2);
    toast = Toast::Instance;
    loading = Loading::Instance;
    ASSERT_NE(toast, nullptr);
    ASSERT_NE(loading, nullptr);
  }
  bool BannerShown() const { return toast->panel->ActiveSelf(); }
  engine::Color TextColor() const { return toast->message->Block().GetColor(); }

  Toast* toast = nullptr;
  Loading* loading = nullptr;
};

TEST_F(ToastTest, StartsHiddenAndShowsErrorsInRedForThreeSeconds) {
  EXPECT_FALSE(BannerShown());
  toast->ShowError("Server is down");
  EXPECT_TRUE(BannerShown());
  EXPECT_EQ(TextColor(), (engine::Color{255, 0, 0, 255}));
  EXPECT_EQ(toast->message->Text(), "Server is down");
  Seconds(2.9f);
  EXPECT_TRUE(BannerShown());
  Seconds(0.2f);
  EXPECT_FALSE(BannerShown());
}

TEST_F(ToastTest, ANewMessageReplacesTheShownOneAndRestartsTheTimer) {
  toast->ShowError("first");
  Seconds(2.0f);
  toast->ShowSuccess("second");
  EXPECT_EQ(TextColor(), (engine::Color{0, 255, 0, 255}));
  EXPECT_EQ(toast->message->Text(), "second");
  Seconds(2.9f);
  EXPECT_TRUE(BannerShown()) << "the first message's timer was cancelled";
  Seconds(0.2f);
  EXPECT_FALSE(BannerShown());
}

TEST_F(ToastTest, AnEmptySuccessShowsAnEmptyGreenBanner) {
  toast->ShowSuccess("");
  EXPECT_TRUE(BannerShown());
  EXPECT_EQ(toast->message->Text(), "");
  Seconds(2.9f);
  EXPECT_TRUE(BannerShown());
}

TEST_F(ToastTest, LoadingDoesNotCount) {
  EXPECT_FALSE(loading->panel->ActiveSelf());
  loading->Show("Connecting...");
  loading->Show("Joining table...");
  EXPECT_EQ(loading->message->Text(), "Joining table...");
  loading->Hide();
  EXPECT_FALSE(loading->panel->ActiveSelf());
}

}  // namespace
