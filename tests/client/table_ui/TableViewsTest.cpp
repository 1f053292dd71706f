// The table's views through the real pipeline against the real server: dealt cards landing after the
// server has revealed their faces, the pot's pill while the pot is empty, and the countdown banner's place
// beside the seats in every language and at every count.
#include <gtest/gtest.h>

#include <string>

#include "client/services/language/LanguageManager.h"
#include "client/table/Cards.h"
#include "client/table/TableTexts.h"
#include "client/table_ui/ChipAmount.h"
#include "client/table_ui/StartDistributeCardManager.h"
#include "client/table_ui/TeenPattiConfigs.h"
#include "platform/engine/Image.h"
#include "tests/client/table_ui/TablePlayFixture.h"

namespace {

using common::language::Language;

// The server ends its deal at once while the client's deal takes its full time, so the local player's
// cards are seen while most dealt cards are still on their way.
class QuickDealTest : public testsupport::TablePlayFixture {
 protected:
  QuickDealTest() { game.table.dealSeconds = 1; }
  static bool SameSprite(const engine::Sprite& a, const engine::Sprite& b) {
    return a.texture == b.texture && a.source.x == b.source.x && a.source.y == b.source.y;
  }
};

// Faces seen before the deal is over stay face up when their cards land, whether the cards were seen
// before any of them landed or after the first.
TEST_F(QuickDealTest, FacesSeenDuringTheDealStayUpWhenTheirCardsLand) {
  SitDown();
  for (const bool afterFirstLanding : {false, true}) {
    SCOPED_TRACE(afterFirstLanding ? "seen after the first card landed" : "seen before any card landed");
    PlayerViewHolder& seat = *PlayerViewHolder::Of(Self()->playerView().value);
    // A hand the local player is dealt into, with his last card not landed yet. One whose cards all
    // landed first (slow frames) is packed on his turn: the next hand comes without its turn's clock.
    ASSERT_TRUE(FramesUntil(
        [&] {
          if (RoomState() != "Running" || !Self()->isPlayerActive() || Self()->isPlayerPack()) return false;
          if (!Self()->isPlayerSeen() && !seat.cards[2]->GetObject().ActiveSelf()) return true;
          if (Self()->isPlayerTurn() && PanelShown()) Press(PackButton());
          return false;
        },
        kPatientFrames));
    if (afterFirstLanding)
      ASSERT_TRUE(FramesUntil([&] { return seat.cards[0]->GetObject().ActiveSelf(); }, InFrames(5)));
    engine::Button* see = seat.seeCardButton->GetComponent<engine::Button>();
    ASSERT_TRUE(FramesUntil([&] { return Press(see); }, InFrames(5)));
    // The slots still waiting for their cards in the frame before the faces arrived.
    int waiting = 0;
    ASSERT_TRUE(FramesUntil(
        [&] {
          if (Self()->isPlayerSeen()) return true;
          waiting = 0;
          for (engine::Image* card : seat.cards)
            waiting += card->GetObject().ActiveSelf() ? 0 : 1;
          return false;
        },
        InFrames(5)));
    ASSERT_GT(waiting, 0) << "the faces came after the deal; this hand shows nothing";
    const std::vector<Card> faces = Table().cards().value->GetCards(Self()->playerCards().value);
    ASSERT_EQ(faces.size(), 3u);
    ASSERT_TRUE(FramesUntil(
        [&] {
          for (engine::Image* card : seat.cards)
            if (!card->GetObject().ActiveSelf()) return false;
          return true;
        },
        InFrames(5)));
    // Landed, and still face up once the deal's last flights are over.
    Seconds(StartDistributeCardManager::kLeadIn + StartDistributeCardManager::kPassSeconds * 3);
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_TRUE(SameSprite(seat.cards[k]->sprite, faces[k].image)) << "card " << k << " is not its face";
    // Done with this hand: pack on the turn, and wait for the next.
    ASSERT_TRUE(FramesUntil(
        [&] {
          if (Self()->isPlayerTurn() && PanelShown()) Press(PackButton());
          return RoomState() == "Result";
        },
        kPatientFrames));
  }
}

// Alone at the table nothing is dealt, and the room's state is the test's to set.
class EmptyTableTest : public testsupport::TablePlayFixture {
 protected:
  EmptyTableTest() { game.bots = 0; }
  // Seated, and told the state the table waits in: the server's "Stop" comes after the seat, and would
  // reset what a test set before it arrived.
  void SitDown() {
    TablePlayFixture::SitDown();
    ASSERT_TRUE(FramesUntil([&] { return Find("Canvas/WaitingPanel")->ActiveSelf(); }));
  }
  engine::Object& Pot() { return *Find("Canvas/Table/PotAmount"); }
  // The pill is drawn; and its text with it, or nothing at all.
  bool PillShown() {
    const bool pill = Pot().ActiveInHierarchy() && Pot().GetComponent<engine::Image>()->IsActiveAndEnabled();
    auto* label = Pot().GetComponent<engine::Label>();
    EXPECT_EQ(pill, label->IsActiveAndEnabled() && !label->Text().empty()) << label->Text();
    return pill;
  }
};

// An empty pot shows no pill: not before the first hand, not between hands; an amount shows in it.
TEST_F(EmptyTableTest, AnEmptyPotShowsNoPill) {
  SitDown();
  Frames(2);
  EXPECT_FALSE(PillShown()) << "no hand yet";
  struct Step {
    std::int64_t pot;
    bool shown;
  };
  for (const Step step : {Step{120, true}, Step{0, false}, Step{1500, true}, Step{0, false}}) {
    SCOPED_TRACE(step.pot);
    Room().ReplaceRoomPotAmount(step.pot);
    Frames(1);
    EXPECT_EQ(PillShown(), step.shown);
    if (step.shown) EXPECT_EQ(Pot().GetComponent<engine::Label>()->Text(), ChipAmount(step.pot));
  }
  // The amounts flying to the pot fly inside it, and show while its pill is hidden.
  EXPECT_TRUE(Pot().ActiveInHierarchy());
}

class CountDownBannerTest : public EmptyTableTest, public ::testing::WithParamInterface<Language> {};

// The banner stays clear of every seat, and its text fits it, at every count the table may show.
TEST_P(CountDownBannerTest, ClearOfTheSeatsAtEveryCount) {
  LanguageManager::SetLanguage(GetParam());
  SitDown();
  engine::Object& banner = *Find("Canvas/CountDown");
  auto& text = *Find("Canvas/CountDown/Text")->GetComponent<engine::Label>();
  const engine::Rect box = banner.WorldRect();
  for (int seat = 0; seat < 5; ++seat) {
    const engine::Rect place = Find("Canvas/Table/Seats/Seat" + std::to_string(seat))->WorldRect();
    const engine::Rect common = box.Intersect(place);
    EXPECT_TRUE(common.w <= 0 || common.h <= 0) << "the banner overlaps seat " << seat;
  }
  for (int count = 1; count <= 99; ++count) {
    SCOPED_TRACE(count);
    Room().ReplaceGameState("CountDown").ReplaceTime(count);
    Frames(1);
    ASSERT_TRUE(banner.ActiveSelf());
    ASSERT_NE(text.Text().find(std::to_string(count)), std::string_view::npos) << text.Text();
    // Clear of the rounded ends.
    EXPECT_LE(text.PreferredSize().x, box.w - box.h) << text.Text();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, CountDownBannerTest,
                         ::testing::Values(Language::English, Language::Hindi), [](const auto& info) {
                           return info.param == Language::Hindi ? "Hindi" : "English";
                         });

}  // namespace
