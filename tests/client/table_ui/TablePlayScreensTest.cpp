// Pictures of playing at the table, in English and Hindi, for people to look at: the local turn with the
// bet panel open, before and after seeing; a side-show request; amounts flying to the pot; the result with
// the crown and particles. Runs only when TP_SCREENSHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "client/services/language/LanguageManager.h"
#include "tests/client/table_ui/TablePlayFixture.h"

namespace {

using common::language::Language;

class TablePlayScreensTest : public testsupport::TablePlayFixture,
                             public ::testing::WithParamInterface<Language> {
 protected:
  // The deal lasts as long as its animation and the result long enough to be seen.
  TablePlayScreensTest() {
    game.table.dealSeconds = 60;
    game.table.resultSeconds = 40;
    servePictures = true;
  }
  void SetUp() override {
    const char* folder = std::getenv("TP_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0') GTEST_SKIP() << "TP_SCREENSHOT_DIR is not set";
    out_ = folder;
    TablePlayFixture::SetUp();
    LanguageManager::SetLanguage(GetParam());
  }
  void TearDown() override {
    if (!out_.empty()) TablePlayFixture::TearDown();
  }
  void Shot(const std::string& state) {
    if (!taken_.insert(state).second) return;
    eng->RenderFrame();
    const std::string suffix = GetParam() == Language::Hindi ? "-hi" : "-en";
    std::string error;
    EXPECT_TRUE(eng->SaveScreenshot(out_ + "/table-play-" + state + suffix + ".png", &error)) << error;
  }
  std::string out_;
  std::set<std::string> taken_;
};

TEST_P(TablePlayScreensTest, PlayingAHand) {
  SitDown();
  bool seenTurn = false;
  double resultSince = -1, flightSince = -1, seenSince = -1;
  const auto now = [&] { return eng->Time().time; };
  const auto watch = [&] {
    TeenPattiEntity* me = Self();
    if (me == nullptr) return;
    if (Flying() >= 3 && flightSince < 0) flightSince = now();
    if (flightSince >= 0 && now() - flightSince >= 0.45) Shot("chips-in-flight");
    // Seen cards turn face up one after another: the picture waits for them.
    if (!me->isPlayerSeen())
      seenSince = -1;
    else if (seenSince < 0)
      seenSince = now();
    if (me->isPlayerTurn() && Panel().canvasGroup->alpha > 0.99f) {
      if (!me->isPlayerSeen())
        Shot("turn-blind");
      else if (now() - seenSince > 1.0)
        Shot("turn-seen");
    }
    if (me->isPlayerSideShowTurn() && Table().sideShowPanel().value->canvasGroup->alpha > 0.99f)
      Shot("side-show-request");
    bool winner = false;
    for (TeenPattiEntity* p : Seated())
      winner = winner || p->isWinner();
    if (!winner || RoomState() != "Result") {
      resultSince = -1;
    } else if (resultSince < 0) {
      resultSince = now();
    } else if (now() - resultSince >= 0.9) {
      EXPECT_LT(Panel().canvasGroup->alpha, 0.01f);
      Shot(me->isWinner() ? "result-won" : "result");
    }
    seenTurn = seenTurn || me->isPlayerTurn();
  };
  for (int i = 0; i < 12 && taken_.size() < 6; ++i) {
    PlayHand(
        [&](TeenPattiEntity*) -> engine::Button* {
          if (Usable(Panel().btnSideShow)) return Panel().btnSideShow;
          return Usable(Panel().btnShow) ? Panel().btnShow : Panel().btnChaal;
        },
        true, watch, i > 0);
  }
  EXPECT_TRUE(seenTurn);
  EXPECT_TRUE(taken_.count("side-show-request"));
}

INSTANTIATE_TEST_SUITE_P(Languages, TablePlayScreensTest,
                         ::testing::Values(Language::English, Language::Hindi));

}  // namespace
