/*
 * Starts tweens on positions, alpha and fill amounts, then advances a set number of frames and
 * compares the value and the completion callbacks. At 60 frames a second, 15 frames are 0.25 s,
 * half of a 0.5 s tween. A tween can finish, be completed early, be killed, be replaced by a newer
 * one on the same value or lose its target, and only the first two run its callback.
 */
#include <gtest/gtest.h>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/Tweens.h"
#include "tests/platform/engine/EngineFixture.h"

namespace enginetest {
namespace {

using TweensTest = EngineFixture;

TEST_F(TweensTest, MoveReachesTheWorldPositionAndCompletesOnce) {
  engine::Object& card = Placed("Card", 0, 0, 40, 60);
  int done = 0;
  eng->GetTweens().Move(card, {640, 360}, 0.5f).OnComplete([&] { ++done; });
  Frames(15);
  engine::Vec2 mid = card.WorldPosition();
  EXPECT_GT(mid.x, 20);
  EXPECT_LT(mid.x, 640);
  EXPECT_EQ(done, 0);
  // With these, 35 frames or about 0.58 s have passed, beyond the 0.5 s end. The position is
  // compared exactly, so the last step has to set the end value and not just come near it.
  Frames(20);
  EXPECT_EQ(card.WorldPosition(), (engine::Vec2{640, 360}));
  EXPECT_EQ(done, 1);
}

TEST_F(TweensTest, FadeStartsFromTheCurrentValueAfterItsDelay) {
  auto& group = Placed("Panel", 0, 0, 100, 100).AddComponent<engine::CanvasGroup>();
  group.alpha = 0;
  eng->GetTweens().Fade(group, 1, 0.5f);
  Frames(15);  // half way in
  float reached = group.alpha;
  EXPECT_GT(reached, 0.3f);
  // A hide during the fade-in starts from where the fade-in got to.
  eng->GetTweens().KillAll(group.GetObject());
  auto t = eng->GetTweens().Fade(group, 0, 0.5f);
  t.SetDelay(0.25f);
  // 10 frames are about 0.17 s, inside the 0.25 s delay. The 40 that follow pass the end at 0.25 +
  // 0.5 = 0.75 s.
  Frames(10);
  EXPECT_FLOAT_EQ(group.alpha, reached) << "nothing moves during the delay";
  Frames(40);
  EXPECT_FLOAT_EQ(group.alpha, 0);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweensTest, AHideDuringAShowTakesOverFromIt) {
  auto& group = Placed("BetPanel", 0, 0, 100, 100).AddComponent<engine::CanvasGroup>();
  group.alpha = 0;
  bool shown = false;
  eng->GetTweens().Fade(group, 1, 0.5f).OnComplete([&] { shown = true; });
  Frames(15);
  float reached = group.alpha;
  // There is no KillAll here: starting a second fade on the same group must itself drop the first.
  eng->GetTweens().Fade(group, 0, 0.5f);
  Frames(1);
  EXPECT_LT(group.alpha, reached) << "the hide starts from where the show got to";
  Frames(60);
  EXPECT_FLOAT_EQ(group.alpha, 0);
  EXPECT_FALSE(shown) << "the replaced show never completes";
  EXPECT_EQ(eng->GetTweens().Count(), 0u);
}

TEST_F(TweensTest, CompleteJumpsToTheEndAndKillStopsWithoutCallback) {
  auto& img = Placed("Ring", 0, 0, 100, 100).AddComponent<engine::Image>();
  img.fillAmount = 1;
  int completed = 0;
  // The tween lasts 30 s, so after two frames only Complete can bring the fill to 0.
  auto fill = eng->GetTweens().Fill(img, 0, 30).OnComplete([&] { ++completed; });
  Frames(2);
  fill.Complete();
  EXPECT_FLOAT_EQ(img.fillAmount, 0);
  EXPECT_EQ(completed, 1);
  fill.Complete();  // already finished: nothing happens
  EXPECT_EQ(completed, 1);

  auto fade = eng->GetTweens().Fade(img, 0, 1).OnComplete([&] { ++completed; });
  Frames(6);
  std::uint8_t alpha = img.color.a;
  fade.Kill();
  // 120 frames are 2 s, twice the length of the killed fade, so one that still ran would have
  // changed the alpha and the count.
  Frames(120);
  EXPECT_EQ(img.color.a, alpha);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweensTest, DestroyingTheTargetStopsItsTweens) {
  engine::Object& chip = Placed("Chip", 0, 0, 10, 10);
  bool completed = false;
  eng->GetTweens().Move(chip, {500, 500}, 1).OnComplete([&] { completed = true; });
  Frames(2);
  eng->Destroy(chip);
  Frames(120);
  EXPECT_FALSE(completed);
  EXPECT_EQ(eng->GetTweens().Count(), 0u);
}

TEST_F(TweensTest, CompletionCallbackMayStartAnotherTween) {
  engine::Object& label = Placed("Amount", 0, 0, 10, 10);
  int legs = 0;
  // The callback adds a tween while the finished one is still being handled. The second leg starts
  // at x = 100 and changes only y.
  eng->GetTweens().Move(label, {100, 0}, 0.1f).OnComplete([&] {
    ++legs;
    eng->GetTweens().Move(label, {100, 100}, 0.1f).OnComplete([&] { ++legs; });
  });
  Frames(30);
  EXPECT_EQ(legs, 2);
  EXPECT_EQ(label.WorldPosition(), (engine::Vec2{100, 100}));
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  for (auto e : {engine::Ease::Linear, engine::Ease::InQuad, engine::Ease::OutQuad, engine::Ease::InOutQuad,
                 engine::Ease::OutCubic, engine::Ease::OutBack}) {
    EXPECT_NEAR(engine::Evaluate(e, 0), 0, 1e-6);
    // OutBack goes past 1 on its way, so only the two ends are compared.
    EXPECT_NEAR(engine::Evaluate(e, 1), 1, 1e-6);
  }
}

}  // namespace
}  // namespace enginetest
