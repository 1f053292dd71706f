/*
 * Exercises lazy creation, removal of duplicates and the quitting state of a singleton component
 * through a small Keeper type. The fixture supplies the engine and its frames, and a LogCapture is
 * set up before the calls whose messages are checked. The static Quitting flag is shared by all
 * the tests, so it has to be put back after each one.
 */
#include <gtest/gtest.h>

#include "client/core/Singleton.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProgramFixture.h"

namespace {

class Keeper final : public Singleton<Keeper> {
 public:
  int created = 0;

 protected:
  void OnCreated() override { ++created; }
};

class SingletonTest : public testsupport::ProgramFixture {
 protected:
  void TearDown() override {
    ProgramFixture::TearDown();
    // Left true, the flag would make Instance() return null in whichever test runs next.
    SingletonBase::Quitting = false;
  }
};

TEST_F(SingletonTest, MakesOneInstanceThatSurvivesSceneLoads) {
  testsupport::LogCapture log;
  eng->RegisterScene("A", [](engine::Engine&) {});
  Keeper* made = Keeper::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetObject().Name(), "(Singleton)Keeper");
  EXPECT_TRUE(
      log.Contains("info [Singleton<Keeper>] An instance is needed in the scene and no existing instances "
                   "were found, so a new instance will be created."));
  EXPECT_EQ(Keeper::Instance(), made);
  eng->LoadScene("A");
  Frames(2);
  EXPECT_EQ(Keeper::Instance(), made);
  // Three Instance() calls and a scene load still leave the counter at 1, so OnCreated ran once on
  // this object.
  EXPECT_EQ(made->created, 1);
}

TEST_F(SingletonTest, WithThreeLiveObjectsKeepsTheFirstAndDestroysTheOthers) {
  testsupport::LogCapture log;
  Keeper* first = &eng->CreateObject("k1").AddComponent<Keeper>();
  eng->CreateObject("k2").AddComponent<Keeper>();
  eng->CreateObject("k3").AddComponent<Keeper>();
  EXPECT_EQ(Keeper::Instance(), first);
  EXPECT_TRUE(
      log.Contains("warning [Singleton<Keeper>] There should never be more than one Singleton of type "
                   "Keeper in the scene, but 3 were found. The first instance found will be used, and all "
                   "others will be destroyed."));
  // The count is taken after a frame has run, so k2 and k3 need not be gone yet when Instance()
  // returns.
  Frames(1);
  EXPECT_EQ(eng->FindAllOfType<Keeper>().size(), 1u);
}

TEST_F(SingletonTest, ReturnsNoneOnceTheApplicationQuits) {
  testsupport::LogCapture log;
  Keeper::Instance();
  SingletonBase::Quitting = true;
  EXPECT_EQ(Keeper::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(
      "warning [Singleton<Keeper>] Instance will not be returned because the application is quitting."));
}

}  // namespace
