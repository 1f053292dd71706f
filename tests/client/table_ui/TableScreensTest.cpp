// Pictures of the table in each state it goes through, in English and Hindi, for people to look at. Runs only
// when TP_SCREENSHOT_DIR names a folder; the server keeps a pace a person can follow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "client/services/language/LanguageManager.h"
#include "client/table/Cards.h"
#include "client/table_ui/TeenPattiConfigs.h"
#include "platform/engine/Image.h"
#include "tests/support/TableFixture.h"

namespace {

using common::language::Language;

// Walks a live table through its states and saves a picture of each, once per language. SetUp
// reads the output folder and either skips the test or starts the table fixture; the tests then
// run frames until the wanted state shows on screen and call Shot. The waits look at the same
// views a person would see, such as cards in flight, turned faces or a turn's progress, so a
// picture is taken mid-state rather than after a fixed delay. The folder kept in out_ also tells
// TearDown whether there is anything to take down.
class TableScreensTest : public testsupport::TableFixture, public ::testing::WithParamInterface<Language> {
 protected:
  // These are set before SetUp runs; a derived fixture's constructor runs afterwards and can still
  // change them.
  TableScreensTest() {
    game.tick = std::chrono::milliseconds(200);
    game.botThink = std::chrono::milliseconds(600);
    game.table.countdownSeconds = 10;
    game.table.dealSeconds = 10;
    game.table.resultSeconds = 15;
    game.table.turnSeconds = 150;
    servePictures = true;
  }
  void SetUp() override {
    const char* folder = std::getenv("TP_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0') GTEST_SKIP() << "TP_SCREENSHOT_DIR is not set";
    out_ = folder;
    TableFixture::SetUp();
    LanguageManager::SetLanguage(GetParam());
  }
  // GoogleTest calls TearDown even after a skip in SetUp; an empty out_ means the base SetUp never
  // ran.
  void TearDown() override {
    if (!out_.empty()) TableFixture::TearDown();
  }
  // The state and language make the file name, as in "table-dealing-hi.png"; a repeated state
  // overwrites its picture.
  void Shot(const std::string& state) {
    eng->RenderFrame();
    const std::string suffix = GetParam() == Language::Hindi ? "-hi" : "-en";
    std::string error;
    EXPECT_TRUE(eng->SaveScreenshot(out_ + "/table-" + state + suffix + ".png", &error)) << error;
  }
  int FlightCount() {
    int n = 0;
    // rfind from position 0 matches only a name that begins with the prefix.
    for (engine::Object* child : Find("Canvas/Table")->Children())
      n += child->Name().rfind("FlyingCard", 0) == 0 && child->ActiveSelf() ? 1 : 0;
    return n;
  }
  bool FacesShown() {
    const auto& back = Table().teenPattiConfigs().value->backCard;
    for (TeenPattiEntity* p : Seated())
      for (engine::Image* card : PlayerViewHolder::Of(p->playerView().value)->cards)
        if (card->GetObject().ActiveSelf() && card->sprite.texture != back.texture) return true;
    return false;
  }
  std::string out_;
};

TEST_P(TableScreensTest, EachStateOfAHand) {
  OpenTable();
  Frames(10);
  Shot("boot-selection");
  BootAmountManager::Instance->OnEnter();
  ASSERT_TRUE(FramesUntil([&] { return Self() && Self()->hasPlayerView(); }));
  ASSERT_TRUE(FramesUntil([&] { return Find("Canvas/CountDown")->ActiveSelf(); }));
  Frames(20);
  Shot("countdown");
  ASSERT_TRUE(FramesUntil(
      [&] {
        // One card still flying and the first seat's second card already down: the picture shows
        // both.
        return FlightCount() > 0 &&
               PlayerViewHolder::Of(Seated().front()->playerView().value)->cards[1]->GetObject().ActiveSelf();
      },
      InFrames(20)));
  Shot("dealing");
  ASSERT_TRUE(FramesUntil(
      [&] {
        for (TeenPattiEntity* p : Seated())
          if (p->isPlayerTurn() && !p->isPlayerSelf() &&
              PlayerViewHolder::Of(p->playerView().value)->progress->fillAmount < 0.97f)
            return true;
        return false;
      },
      InFrames(30)));
  Shot("running-turn");
  // The hand may end before the local turn comes, so this picture is optional and its wait is not
  // asserted.
  if (FramesUntil(
          [&] {
            return Self()->isPlayerTurn() &&
                   PlayerViewHolder::Of(Self()->playerView().value)->progress->fillAmount < 0.9f;
          },
          InFrames(30)))
    Shot("running-local-turn");
  bool sideShow = false;
  ASSERT_TRUE(FramesUntil(
      [&] {
        // The side show is caught while waiting for the result, as it may pass or never come; the
        // flag keeps it to one picture.
        for (TeenPattiEntity* p : Seated())
          if (p->isSideShowPlayer() && !sideShow) {
            sideShow = true;
            Shot("side-show");
          }
        return RoomState() == "Result" && FacesShown();
      },
      InFrames(90)));
  Frames(30);
  Shot("result");
  // Side shows come when the bots ask for them: later hands get a chance to show one.
  if (!sideShow)
    FramesUntil(
        [&] {
          for (TeenPattiEntity* p : Seated())
            if (p->isSideShowPlayer()) {
              // Running frames may change who is seated, so the loop returns right after the
              // picture.
              Frames(10);
              Shot("side-show");
              return true;
            }
          return false;
        },
        InFrames(120));
}

INSTANTIATE_TEST_SUITE_P(Languages, TableScreensTest, ::testing::Values(Language::English, Language::Hindi),
                         [](const auto& info) {
                           return info.param == Language::Hindi ? "Hindi" : "English";
                         });

// The whole deck and the back at the size the seats show them.
TEST_P(TableScreensTest, TheDeck) {
  if (GetParam() != Language::English) GTEST_SKIP() << "cards carry no words";
  OpenTable();
  engine::Object& sheet = eng->CreateObject("DeckSheet", Find("Canvas"));
  sheet.transform.Stretch();
  sheet.AddComponent<engine::Image>().color = engine::Color::Rgb(0x0b3d2a);
  const auto& deck = Table().cards().value->cards;
  // One step past the deck draws the back. With 52 cards it lands at column 0, row 4: x 60, y 510.
  for (std::size_t i = 0; i <= deck.size(); ++i) {
    engine::Object& o = eng->CreateObject("Card", &sheet);
    o.transform.Place(60 + static_cast<float>(i % 13) * 90, 70 + static_cast<float>(i / 13) * 110, 64, 90);
    o.AddComponent<engine::Image>().SetSprite(i < deck.size() ? deck[i].image
                                                              : Table().teenPattiConfigs().value->backCard);
  }
  Frames(2);
  Shot("deck");
}

class WaitingScreenTest : public TableScreensTest {
 protected:
  WaitingScreenTest() { game.bots = 0; }
};

TEST_P(WaitingScreenTest, AloneAtTheTable) {
  SitDown();
  ASSERT_TRUE(FramesUntil([&] { return Find("Canvas/WaitingPanel")->ActiveSelf(); }));
  Frames(10);
  Shot("waiting");
}

// Parameter values belong to one suite, so the derived fixture needs its own list.
INSTANTIATE_TEST_SUITE_P(Languages, WaitingScreenTest, ::testing::Values(Language::English, Language::Hindi),
                         [](const auto& info) {
                           return info.param == Language::Hindi ? "Hindi" : "English";
                         });

}  // namespace
