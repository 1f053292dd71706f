// The lobby's main view against the real server: the carousel, the way into a contest, the top bar,
// the last game, the ticker, and lobby answers the client cannot read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "client/ecs/AdsContext.h"
#include "client/lobby/ContestInfoController.h"
#include "client/lobby/GameCell.h"
#include "client/lobby/GameScrollView.h"
#include "client/lobby/ScrollingTextManager.h"
#include "client/lobby/SettingDialog.h"
#include "platform/engine/Carousel.h"
#include "platform/engine/Image.h"
#include "platform/netlib/User.h"
#include "platform/netlib/UserVariable.h"
#include "protocol/ParamObject.h"
#include "server/avatar/AvatarServer.h"
#include "tests/client/lobby/LobbyFixture.h"
#include "tests/support/LogCapture.h"

namespace lobbytest {
namespace {

using server::lobby::ContestConfig;

constexpr std::int64_t kDay = 24 * 3600;

class DashboardTest : public LobbyFixture {
 protected:
  void SetUp() override {
    // Start times are shown in local time: pin the zone so that the expected texts hold anywhere.
    setenv("TZ", "UTC", 1);
    tzset();
    LobbyFixture::SetUp();
  }
  void Configure(server::lobby::LobbyConfig& c) override {
    const std::int64_t now = std::time(nullptr);
    auto contest = [](std::int64_t id, const char* name, std::int64_t start, std::int64_t end, int order) {
      ContestConfig k;
      k.id = id;
      k.name = name;
      k.startUtc = start;
      k.endUtc = end;
      k.order = order;
      k.rules = {{"1st", 1, 1, 900}, {"2nd - 5th", 2, 5, 100}};
      return k;
    };
    // Listed out of order; three share the order 2 and must keep this order.
    c.contests = {contest(11, "Evening Cup", now - kDay, now + kDay, 2),
                  contest(12, "Monday Open", 1893596640 /* 2030-01-02 15:04 UTC */, 1893596640 + kDay, 1),
                  contest(13, "Old Cup", now - 3 * kDay, now - 2 * kDay, 2),
                  contest(14, "Night Cup", now - kDay, now + kDay, 2)};
  }
  GameScrollView& Carousel() { return *Find("Canvas/GameScrollView")->GetComponent<GameScrollView>(); }
  bool ContestsShown() { return Carousel().Items().size() == 4; }
};

TEST_F(DashboardTest, TheCarouselListsTheContestsByTheirOrderWithEachStatesTexts) {
  ASSERT_TRUE(Until([&] { return ContestsShown(); }));
  Frames(2);
  struct Row {
    const char* title;
    const char* bottom;
  };
  const Row rows[] = {
      {"Monday Open<color=green><br><font=NotoSans>Coming Soon", "Start At 01/02/2030 03:04 PM"},
      {"Evening Cup", "Running - tap to play"},
      {"Old Cup", "Finished"},
      {"Night Cup", "Running - tap to play"},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::string cell = "Canvas/GameScrollView/Cell" + std::to_string(i);
    EXPECT_EQ(TextAt(cell + "/txtTitle"), rows[i].title);
    EXPECT_EQ(TextAt(cell + "/StatusBand/txtBottomLine"), std::string("<font=NotoSans>") + rows[i].bottom);
  }
}

TEST_F(DashboardTest, ARunningContestSetsContestIdOpensItsPanelAndPlayLoadsTheTable) {
  ASSERT_TRUE(Until([&] { return ContestsShown(); }));
  CloseDailyBonus();
  Carousel().carousel->ScrollTo(1, false);
  Frames(3);
  Tap("Canvas/GameScrollView/Cell1");
  // The server keeps the variable and tells the client; the panel asks for the contest's details.
  ASSERT_TRUE(Until([&] {
    auto me = Client().MySelf();
    auto v = me ? me->GetVariable("contest_id") : nullptr;
    return v && v->Value().AsDouble() == 11;
  }));
  EXPECT_TRUE(Shown("Canvas/ContestInfo/Panel"));
  ASSERT_TRUE(Until([&] {
    return Find("Canvas/ContestInfo/Panel/Pages/Content/Rules/Viewport/Content")->Children().size() == 2;
  }));
  EXPECT_EQ(TextAt("Canvas/ContestInfo/Panel/yourRankText"), "<font=NotoSans>Your Rank<br>--");
  EXPECT_EQ(TextAt("Canvas/ContestInfo/Panel/Pages/Content/Rules/Viewport/Content/Rule0/priceText"), "₹ 900");
  EXPECT_EQ(service->ContestFor(*server->GetZone().FindUserByName("asha")), 11);

  Tap("Canvas/ContestInfo/Panel/btnRules");
  EXPECT_EQ(Find("Canvas/ContestInfo/Panel/Pages")->GetComponent<engine::PagedView>()->CurrentPage(), 1);
  Tap("Canvas/ContestInfo/Panel/btnPlay");
  EXPECT_TRUE(Until([&] { return eng->ActiveSceneName() == scenes::kTeenPatti; }));
}

TEST_F(DashboardTest, AnUpcomingOrFinishedContestOnlyShowsThatItHasNotStarted) {
  ASSERT_TRUE(Until([&] { return ContestsShown(); }));
  CloseDailyBonus();
  for (int index : {0, 2}) {
    SCOPED_TRACE(index);
    Carousel().carousel->ScrollTo(index, false);
    Frames(3);
    Tap("Canvas/GameScrollView/Cell" + std::to_string(index));
    EXPECT_TRUE(ToastShown());
    EXPECT_EQ(ToastText(), "<font=NotoSans>Contest is not started yet.");
    EXPECT_FALSE(Shown("Canvas/ContestInfo/Panel"));
  }
  Settle();
  EXPECT_EQ(Client().MySelf()->GetVariable("contest_id"), nullptr);
}

TEST_F(DashboardTest, TheTopBarShowsTheServersChipsNameAndVersion) {
  ASSERT_TRUE(Until([&] { return TextAt("Canvas/TopBar/UserName") != ""; }));
  const auto account = store->EnsureAccount("asha").value();
  EXPECT_EQ(TextAt("Canvas/TopBar/UserName"), account.displayName);
  // 5,000 granted plus day one's bonus of 100.
  EXPECT_TRUE(Until([&] { return TextAt("Canvas/TopBar/ChipsBox/Chips") == "5,100"; }))
      << TextAt("Canvas/TopBar/ChipsBox/Chips");
  EXPECT_EQ(TextAt("Canvas/TopBar/Version").rfind("v", 0), 0u);
  EXPECT_TRUE(Until([&] { return TextAt("Canvas/NewsTicker/Text") == "Fresh news from the server"; }));
}

// Long values the server sends by name: only "chips" reaches the balance and every one is used up.
TEST_F(DashboardTest, ChipValuesAndTheLastGameSummary) {
  // Every chip answer has come before the cases, or a late one would undo a case's balance: one that the
  // day's bonus pushes and two that the lobby asks for, a second apart, after it opens.
  ASSERT_TRUE(Until([&] { return answers.counts["chips"] == 3 && answers.counts["chips_diff"] == 1; }))
      << answers.counts["chips"] << " chip answers";
  EXPECT_EQ(TextAt("Canvas/TopBar/ChipsBox/Chips"), "5,100");
  EXPECT_FALSE(Shown("Canvas/LastGameSummary/Panel")) << "a new player's last game changed nothing";
  struct Case {
    const char* name;
    std::int64_t value;
    const char* chips;
    const char* summary;  // empty: hidden
  };
  const Case cases[] = {
      {"coins", 777, "5,100", ""},
      {"chips", 1234567, "1,234,567", ""},
      {"chips_diff", 0, "1,234,567", ""},
      {"chips_diff", -1500, "1,234,567",
       "<font=NotoSans>You have lose <sprite=0> <color=red>1,500</color> points!"},
      {"chips_diff", 25000, "1,234,567",
       "<font=NotoSans>You have won <sprite=0> <color=green>25,000</color> points!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
    Find("Canvas/LastGameSummary/Panel")->SetActive(false);
    NetworkEntity* e = contexts->network.CreateEntity();
    e->AddLongVar(c.name, c.value);
    Frames(1);
    EXPECT_FALSE(e->isEnabled()) << "destroyed after the listeners";
    EXPECT_EQ(TextAt("Canvas/TopBar/ChipsBox/Chips"), c.chips);
    EXPECT_EQ(Shown("Canvas/LastGameSummary/Panel"), c.summary[0] != '\0');
    if (c.summary[0] != '\0') EXPECT_EQ(TextAt("Canvas/LastGameSummary/Panel/MessageText"), c.summary);
  }
}

TEST_F(DashboardTest, TheTickerRunsThroughItsStripAndReentersFromTheRight) {
  auto* ticker = Find("Canvas/NewsTicker")->GetComponent<ScrollingTextManager>();
  ASSERT_TRUE(Until([&] { return TextAt("Canvas/NewsTicker/Text") == "Fresh news from the server"; }));
  const float width = ticker->TextWidth();
  ASSERT_GT(width, 100);
  float previous = ticker->Offset();
  bool wrapped = false;
  for (int i = 0; i < 6000 && !wrapped; ++i) {
    Frames(1);
    if (ticker->Offset() < previous) {
      wrapped = true;
      EXPECT_FLOAT_EQ(ticker->Offset(), -1280);
      Frames(1);
      EXPECT_FLOAT_EQ(Find("Canvas/NewsTicker/Text")->transform.position.x, 1280);
    }
    previous = ticker->Offset();
  }
  EXPECT_TRUE(wrapped);
  // A preference other than the news changes nothing.
  auto other = protocol::ParamObject::Create();
  other->PutUtfString("value", R"({"key":"motd","value":"Something else"})");
  contexts->network.CreateEntity()->AddObjectVar("fetch_preference", other);
  Frames(1);
  EXPECT_EQ(TextAt("Canvas/NewsTicker/Text"), "Fresh news from the server");
}

// What the server got wrong fills nothing, says which answer it was, and the lobby goes on.
TEST_F(DashboardTest, AnAnswerTheLobbyCannotReadFillsNothingAndIsLoggedByName) {
  ASSERT_TRUE(Until([&] { return ContestsShown(); }));
  struct Case {
    const char* answer;
    const char* value;  // nullptr: no "value"; "#int": an integer instead of text
    const char* panel;  // a panel that must stay closed, or ""
  };
  const Case cases[] = {
      {"contests", nullptr, ""},
      {"contests", "#int", ""},
      {"contests", "[{\"name\": 5}]", ""},
      {"contests", "[{\"id\": 1,", ""},
      {"contests", "{\"id\": 1}", ""},
      {"contests_info", "{\"yourRank\": \"first\"}", ""},
      {"fetch_daily_bonus", "{\"dayWiseBonus\": [1, \"two\"]}", "Canvas/DailyBonus/Panel"},
      {"check_my_contest", "not json", "Canvas/WonContestDialog/Panel"},
      {"fetch_preference", "{\"key\": [\"news\"]}", ""},
  };
  // The server's own answer opens today's bonus for a new player: it must have come before the panel is
  // closed, or it would open the panel in the middle of the cases.
  ASSERT_TRUE(Until([&] { return Shown("Canvas/DailyBonus/Panel"); }));
  Find("Canvas/DailyBonus/Panel")->SetActive(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + " " + (c.value ? c.value : "(none)"));
    testsupport::LogCapture log;
    auto payload = protocol::ParamObject::Create();
    if (c.value != nullptr && std::string(c.value) == "#int")
      payload->PutInt("value", 3);
    else if (c.value != nullptr)
      payload->PutUtfString("value", c.value);
    contexts->network.CreateEntity()->AddObjectVar(c.answer, payload);
    Frames(1);
    EXPECT_EQ(Carousel().Items().size(), 4u);
    if (c.panel[0] != '\0') EXPECT_FALSE(Shown(c.panel));
    int named = 0;
    for (const std::string& line : log.Lines())
      named += line.find("\"" + std::string(c.answer) + "\"") != std::string::npos;
    EXPECT_EQ(named, 1);
  }
  EXPECT_EQ(TextAt("Canvas/NewsTicker/Text"), "Fresh news from the server");
  // The lobby still takes the next good answer.
  auto good = protocol::ParamObject::Create();
  good->PutUtfString("value", R"([{"id": 7, "name": "Late Cup", "status": "RUNNING"}])");
  contexts->network.CreateEntity()->AddObjectVar("contests", good);
  Frames(2);
  ASSERT_EQ(Carousel().Items().size(), 1u);
  EXPECT_EQ(TextAt("Canvas/GameScrollView/Cell0/txtTitle"), "Late Cup");

  // An empty list empties the carousel; a profile without a name empties the name.
  auto none = protocol::ParamObject::Create();
  none->PutUtfString("value", "[]");
  contexts->network.CreateEntity()->AddObjectVar("contests", none);
  auto nameless = protocol::ParamObject::Create();
  nameless->PutLong("profileId", 1);
  contexts->network.CreateEntity()->AddObjectVar("fetch_profile", nameless);
  Frames(2);
  EXPECT_TRUE(Carousel().Items().empty());
  EXPECT_FALSE(Shown("Canvas/GameScrollView/Cell0"));
  EXPECT_EQ(TextAt("Canvas/TopBar/UserName"), "");
}

TEST_F(DashboardTest, AnAdvertRequestIsHandedToTheAdvertsAndTheBackKeyQuits) {
  auto shown = [&] { return contexts->ads.GetEntities(AdsMatcher::ShowVideo()).size(); };
  Settle();  // the server's own request at lobby entry is shown and used up
  const auto before = shown();
  contexts->network.CreateEntity()->AddObjectVar("video_request", protocol::ParamObject::Create());
  Frames(1);
  EXPECT_EQ(shown(), before + 1);
  // The back key closes the dialogs opened last first (the day's bonus opened with the lobby), then quits.
  ASSERT_TRUE(Shown("Canvas/DailyBonus/Panel"));
  Find("Canvas/SettingDialog")->GetComponent<SettingDialog>()->ShowSettingDialog();
  for (const char* dialog : {"Canvas/SettingDialog/Panel", "Canvas/DailyBonus/Panel"}) {
    SCOPED_TRACE(dialog);
    ASSERT_TRUE(Shown(dialog));
    eng->GetInput().InjectKey(SDLK_ESCAPE);
    Frames(1);
    EXPECT_FALSE(Shown(dialog));
    EXPECT_FALSE(eng->Quitting());
  }
  eng->GetInput().InjectKey(SDLK_ESCAPE);
  Frames(1);
  EXPECT_TRUE(eng->Quitting());
}

}  // namespace
}  // namespace lobbytest

namespace lobbytest {
namespace {

// The player's picture from the server's picture service.
class ProfilePictureTest : public LobbyFixture {
 protected:
  void Configure(server::lobby::LobbyConfig& c) override {
    std::string error;
    avatars = server::avatar::AvatarServer::Start("127.0.0.1", 0, error);
    ASSERT_TRUE(avatars) << error;
    base = "http://127.0.0.1:" + std::to_string(avatars->Port()) + "/avatars/";
    c.avatarUrl = base + "{id}.png";
  }
  engine::Image& Picture() { return *Find("Canvas/TopBar/ProfilePic")->GetComponent<engine::Image>(); }
  std::unique_ptr<server::avatar::AvatarServer> avatars;
  std::string base;
};

TEST_F(ProfilePictureTest, TheProfilesPictureIsShownAndAFailedDownloadKeepsIt) {
  ASSERT_TRUE(Until([&] { return Picture().sprite.texture != nullptr; }));
  const auto shown = Picture().sprite.texture;
  testsupport::LogCapture log;
  auto profile = protocol::ParamObject::Create();
  profile->PutUtfString("displayName", "Asha");
  profile->PutUtfString("imageUrl", base + "no-such-picture!.png");
  contexts->network.CreateEntity()->AddObjectVar("fetch_profile", profile);
  ASSERT_TRUE(Until([&] { return log.Contains("not downloaded"); }));
  EXPECT_EQ(Picture().sprite.texture, shown);
  EXPECT_EQ(TextAt("Canvas/TopBar/UserName"), "Asha");
}

}  // namespace
}  // namespace lobbytest
