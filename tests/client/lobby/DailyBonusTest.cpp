// The daily bonus panel: opened by the server's answer once a day, one tile per day of the schedule.
#include <gtest/gtest.h>

#include "client/lobby/DailyBonusItemView.h"
#include "platform/engine/Image.h"
#include "protocol/ParamObject.h"
#include "tests/client/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

// The tiles are the direct children of this object, named Day1, Day2 and so on, so a tile's texts
// are found by adding to this path.
constexpr const char* kDays = "Canvas/DailyBonus/Panel/Days";

class DailyBonusTest : public LobbyFixture {
 protected:
  std::vector<DailyBonusItemView*> Tiles() {
    std::vector<DailyBonusItemView*> tiles;
    // Tiles replaced by a newer answer can still be among the children while they wait to be
    // destroyed; counting them would spoil the sizes and the order the tests compare.
    for (engine::Object* child : Find(kDays)->Children())
      if (!child->PendingDestroy()) tiles.push_back(child->GetComponent<DailyBonusItemView>());
    return tiles;
  }
  // Puts an answer straight into the client's network context, as if the server had sent it, so a
  // test can choose days and amounts the real schedule would not give.
  void Answer(const std::string& value) {
    auto payload = protocol::ParamObject::Create();
    payload->PutUtfString("value", value);
    contexts->network.CreateEntity()->AddObjectVar("fetch_daily_bonus", payload);
    Frames(2);
  }
};

TEST_F(DailyBonusTest, TheFirstEntryOfTheDayOpensThePanelAndTheNextOneDoesNot) {
  ASSERT_TRUE(Until([&] { return Shown("Canvas/DailyBonus/Panel"); }));
  EXPECT_EQ(
      TextAt("Canvas/DailyBonus/Panel/Description"),
      "<font=NotoSans>Congratulations!! You earned daily bonus of 100 chips. Come back tomorrow for more "
      "bonus!");
  ASSERT_EQ(Tiles().size(), 7u);
  EXPECT_EQ(TextAt(std::string(kDays) + "/Day1/txtDay"), "<font=NotoSans>Day 1");
  EXPECT_EQ(TextAt(std::string(kDays) + "/Day7/txtPrice"), "700");
  Tap("Canvas/DailyBonus/Panel/btnClose");
  EXPECT_FALSE(Shown("Canvas/DailyBonus/Panel"));

  eng->LoadScene(scenes::kDashboard);
  Frames(2);
  // The starting 5,000 chips plus day one's 100, paid once.
  ASSERT_TRUE(Until([&] { return TextAt("Canvas/TopBar/ChipsBox/Chips") == "5,100"; }));
  // That the panel stays closed means something only after a late answer has had time to open it.
  Settle();
  EXPECT_FALSE(Shown("Canvas/DailyBonus/Panel")) << "today's bonus was paid already";
  Tap("Canvas/Actions/btnDailyBonus");
  EXPECT_TRUE(ToastShown());
  EXPECT_EQ(ToastText(), "<font=NotoSans>Today's bonus is already collected. Come back tomorrow!");
}

TEST_F(DailyBonusTest, TilesArePastTodayOrComingAndComingDaysAreGrey) {
  // The server's own answer must come first, or it could replace the tiles in the middle of the
  // cases.
  ASSERT_TRUE(Until([&] { return Shown("Canvas/DailyBonus/Panel"); }));
  struct Case {
    const char* value;
    const char* styles;  // per tile: p past, c current, g coming (grey)
    const char* bonus;
  };
  // Tiles are judged by their place against currentDay: with 3 of 7, days 1 and 2 are past, 3 is
  // current and 4 to 7 are coming. Day 0 leaves all three coming, day 9 puts all three in the
  // past, and an empty schedule still opens the panel.
  const Case cases[] = {
      {R"({"bonus": 300, "currentDay": 3, "dayWiseBonus": [1, 2, 3, 4, 5, 6, 7]})", "ppcgggg", "300"},
      {R"({"bonus": 0, "currentDay": 0, "dayWiseBonus": [1, 2, 3]})", "ggg", "0"},
      {R"({"bonus": 5, "currentDay": 9, "dayWiseBonus": [1, 2, 3]})", "ppp", "5"},
      {R"({"bonus": 7, "currentDay": 1, "dayWiseBonus": []})", "", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Closed first, so that finding it open proves this case's answer opened it.
    Find("Canvas/DailyBonus/Panel")->SetActive(false);
    Answer(c.value);
    EXPECT_TRUE(Shown("Canvas/DailyBonus/Panel"));
    // The words around the number make it match whole: a bare "0" would also be found in "300".
    EXPECT_NE(TextAt("Canvas/DailyBonus/Panel/Description").find(std::string(" of ") + c.bonus + " chips"),
              std::string::npos);
    const auto tiles = Tiles();
    ASSERT_EQ(tiles.size(), std::string(c.styles).size());
    std::string seen;
    for (DailyBonusItemView* tile : tiles) {
      const bool grey = tile->imgBackground->material == engine::Material::GrayScale;
      EXPECT_EQ(grey, tile->imgChips->material == engine::Material::GrayScale);
      const bool pastColour = tile->imgBackground->color == engine::Color::Rgb(0x24483a);
      // Grey is decided first, then the past colour; a tile with neither counts as the current
      // day.
      seen += grey ? 'g' : (pastColour ? 'p' : 'c');
    }
    EXPECT_EQ(seen, c.styles);
  }
}

}  // namespace
}  // namespace lobbytest
