/*
 * Drives the toast banner and the loading panel in a small scene and reads the outcome from the
 * scene objects: active flags, label text, colour, font size and panel height. SetUp loads the
 * scene and picks up the two instances, the tests call Show, ShowError or ShowSuccess on them, and
 * game time is then stepped to see when the banner goes away.
 */
#include <gtest/gtest.h>

#include "client/scenes/SceneKit.h"
#include "client/services/screens/Loading.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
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
    // The instances are read after the load and two frames, and again for each test, since each
    // one loads its own scene.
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
  // 2.9 s is just inside the three seconds and the next 0.2 s makes 3.1 s, just outside.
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
  // Now 4.9 s after "first" but 2.9 s after "second": a timer left from "first" would have run out
  // at 3 s.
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
  // Two shows against a single Hide: a counting panel would still be up.
  loading->Show("Joining table...");
  EXPECT_EQ(loading->message->Text(), "Joining table...");
  loading->Hide();
  EXPECT_FALSE(loading->panel->ActiveSelf());
}

TEST_F(ToastTest, ALongTextWrapsSmallerAndTheBannerGrowsForWhatStillDoesNotFit) {
  toast->ShowError("Wrong code");
  // The size and height under a short text are the reference for the long ones.
  const int base = toast->message->Block().FontSize();
  const float banner = toast->panel->transform.size.y;
  // A reference, so the checks below read the box as it is after each message.
  engine::Transform& box = toast->message->GetObject().transform;
  struct Case {
    int words;
    bool grows;
  };
  for (const Case& c : {Case{20, false}, Case{120, true}}) {
    std::string text;
    for (int i = 0; i < c.words; ++i)
      text += "reason ";
    toast->ShowError(text);
    SCOPED_TRACE(c.words);
    EXPECT_LT(toast->message->Block().FontSize(), base);
    EXPECT_GE(toast->message->Block().FontSize(), Toast::kMinFontSize);
    EXPECT_LE(toast->message->HeightFor(box.size.x), box.size.y) << "every line inside the label";
    EXPECT_GE(toast->panel->transform.size.y, box.size.y) << "and the label inside the banner";
    EXPECT_EQ(toast->panel->transform.size.y > banner, c.grows);
  }
  toast->ShowSuccess("Phone Auth, code sent!");
  EXPECT_EQ(toast->message->Block().FontSize(), base) << "a short text is back at the scene's size";
  EXPECT_EQ(toast->panel->transform.size.y, banner);
}

}  // namespace
