// The client's side of the verifiable shuffle and the hand history, through the real pipeline against the
// real server with bots and a seeded deck: the player's contribution goes into the deal and the hand's
// proof checks against what he saw; the panel at the table and in the lobby shows the hand, verified;
// a tampered proof raises the warning and marks the hand. With TP_SCREENSHOT_DIR set it also takes the
// panel's pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "client/history/HandHistoryPanel.h"
#include "client/history/ShuffleVerdicts.h"
#include "client/history/WitnessFile.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Button.h"
#include "platform/engine/Label.h"
#include "platform/engine/Preferences.h"
#include "platform/netlib/RoomVariable.h"
#include "protocol/fairness/ShuffleProof.h"
#include "tests/support/PlainText.h"
#include "tests/support/TableFixture.h"

namespace {

namespace fair = protocol::fairness;
using json = nlohmann::json;

class HandHistoryPanelTest : public testsupport::TableFixture {
 protected:
  // The contribution goes out when the client sees the countdown and counts only if it is in before the
  // deal: ten seconds of the quick clock, however slowly the client's frames come.
  HandHistoryPanelTest() {
    contributeToShuffle = true;
    game.table.countdownSeconds = 250;
  }

  static constexpr int kHandFrames = 60 * 60 * 3;

  std::string RoomText(const char* name) {
    const auto room = Client().LastJoinedRoom();
    const auto v = room ? room->GetVariable(name) : nullptr;
    return v && v->Type() == protocol::ValueType::kUtfString ? v->GetStringValue() : std::string();
  }
  // Plays at the boot-10 table until the first hand's proof is out; returns it.
  fair::ShuffleProof FirstProof() {
    SitDown();
    EXPECT_TRUE(FramesUntil([&] { return !RoomText("deckProof").empty(); }, kHandFrames));
    std::string error;
    auto proof = fair::ShuffleProof::FromJson(RoomText("deckProof"), error);
    EXPECT_TRUE(proof) << error;
    return proof.value_or(fair::ShuffleProof{});
  }
  HandHistoryPanel* Panel() {
    engine::Object* o = Find("Canvas/HandHistory");
    return o != nullptr ? o->GetComponent<HandHistoryPanel>() : nullptr;
  }
  void Click(const std::string& path) {
    engine::Object* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::Button>()->OnClick();
  }
  std::string MarkOf(int row) { return Plain(Panel()->rows[static_cast<std::size_t>(row)].markText->Text()); }
  // The mark of the hand with id `hand`, turning to its page first (a page holds only a few rows).
  std::string MarkOfHand(std::int64_t hand) {
    const auto& hands = Panel()->Hands();
    for (std::size_t i = 0; i < hands.size(); ++i) {
      if (hands[i].hand != hand) continue;
      const int at = static_cast<int>(i);
      Panel()->Turn(at / HandHistoryPanel::kRowsPerPage - Panel()->Page());
      return MarkOf(at % HandHistoryPanel::kRowsPerPage);
    }
    return "(no such hand)";
  }
  void Shot(const std::string& name) {
    const char* folder = std::getenv("TP_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0') return;
    eng->RenderFrame();
    std::string error;
    EXPECT_TRUE(eng->SaveScreenshot(std::string(folder) + "/" + name, &error)) << error;
  }
};

TEST_F(HandHistoryPanelTest, APlayedHandIsVerifiedAndShownAtTheTableAndInTheLobby) {
  const fair::ShuffleProof proof = FirstProof();
  const std::string table = Client().LastJoinedRoom()->Name();
  ShuffleVerdicts* verdicts = ShuffleVerdicts::Instance();
  ASSERT_NE(verdicts, nullptr);
  const auto verdict = verdicts->VerdictOf(table, proof.hand);
  ASSERT_TRUE(verdict);
  EXPECT_TRUE(verdict->ok) << verdict->reason;
  // The player saw the commitment before the deal and his contribution went into it.
  const auto* witness = verdicts->FindWitness(table, proof.hand);
  ASSERT_NE(witness, nullptr);
  ASSERT_TRUE(witness->commitment);
  EXPECT_EQ(*witness->commitment, proof.commitment);
  ASSERT_TRUE(witness->contribution);
  EXPECT_EQ(proof.contributions.at(witness->contribution->first), witness->contribution->second);

  // For the pictures, a page of several hands.
  if (const char* folder = std::getenv("TP_SCREENSHOT_DIR"); folder != nullptr && *folder != '\0')
    ASSERT_TRUE(FramesUntil([&] { return module_.store->LatestHands(4).size() >= 4; }, 4 * kHandFrames));

  // The table's menu opens the player's hands; the tab the table's.
  Shot("history-table-menu.png");
  for (const auto& [tab, picture] :
       {std::pair{"Canvas/TableMenu/btnHistory", "history-table.png"},
        std::pair{"Canvas/HandHistory/Panel/Dialog/tabTable", "history-table-tab.png"}}) {
    SCOPED_TRACE(tab);
    Click(tab);
    ASSERT_TRUE(FramesUntil([&] { return !Panel()->Hands().empty(); }));
    const HistoryHand& hand = Panel()->Hands().back();
    EXPECT_EQ(hand.hand, proof.hand);
    EXPECT_EQ(hand.table, table);
    EXPECT_EQ(MarkOfHand(proof.hand), "Verified");
    // Only what was shown at the result: a packed hand never, a hand ended without a show none at all.
    std::int64_t net = 0;
    for (const auto& seat : hand.seats) {
      if (seat.packed || proof.openings.empty()) EXPECT_EQ(seat.cards, "") << seat.name;
      net += seat.won - seat.paid;
    }
    EXPECT_EQ(net, 0);
    Shot(picture);
  }
  Click("Canvas/HandHistory/Panel/Dialog/btnClose");
  Frames(2);
  EXPECT_FALSE(Find("Canvas/HandHistory/Panel")->ActiveSelf());

  // In the lobby, from the action row: his own hands, still verified by what he saw at the table.
  eng->LoadScene(scenes::kDashboard);
  ASSERT_TRUE(FramesUntil([&] { return Find("Canvas/TopBar/btnHandHistory") != nullptr; }));
  Frames(30);
  Shot("history-lobby-button.png");
  Click("Canvas/TopBar/btnHandHistory");
  ASSERT_TRUE(FramesUntil([&] { return Panel() != nullptr && !Panel()->Hands().empty(); }));
  EXPECT_EQ(Panel()->Hands().back().hand, proof.hand);
  EXPECT_EQ(MarkOfHand(proof.hand), "Verified");
  Frames(5);
  Shot("history-lobby.png");
}

TEST_F(HandHistoryPanelTest, ATamperedProofRaisesTheWarningAndMarksTheHand) {
  const fair::ShuffleProof proof = FirstProof();
  const std::string table = Client().LastJoinedRoom()->Name();
  ASSERT_TRUE(ShuffleVerdicts::Instance()->VerdictOf(table, proof.hand)->ok);

  // The same hand's proof again, with the player's contribution swapped for another: the check must not
  // take the server's word for it.
  auto tampered = proof;
  for (auto& [seat, value] : tampered.contributions)
    value[0] = value[0] == '0' ? '1' : '0';
  auto vars = protocol::ParamObject::Create();
  vars->PutUtfString("deckProof", tampered.ToJson());
  Client().LastJoinedRoom()->UpdateVariables(*vars);
  ASSERT_TRUE(
      FramesUntil([&] { return !ShuffleVerdicts::Instance()->VerdictOf(table, proof.hand)->ok; }, 10));
  ASSERT_NE(Toast::Instance, nullptr);
  EXPECT_TRUE(Toast::Instance->panel->ActiveSelf());
  EXPECT_NE(testsupport::WithoutFontTags(Toast::Instance->message->Text()).find("could not be verified"),
            std::string::npos);

  // A history answer carrying the tampered proof is marked, not verified.
  Click("Canvas/TableMenu/btnHistory");
  ASSERT_TRUE(FramesUntil([&] { return !Panel()->Hands().empty(); }));
  EXPECT_EQ(MarkOf(0), "Verified");
  const auto& hand = Panel()->Hands().front();
  json answer = json::array();
  json seats = json::array();
  for (const auto& s : hand.seats)
    seats.push_back({{"slot", s.slot},
                     {"name", s.name},
                     {"paid", s.paid},
                     {"won", s.won},
                     {"cards", s.cards},
                     {"packed", s.packed},
                     {"you", s.you}});
  answer.push_back({{"id", hand.id},
                    {"table", hand.table},
                    {"hand", hand.hand},
                    {"at", hand.at},
                    {"pot", hand.pot},
                    {"seats", seats},
                    {"winners", hand.winners},
                    {"proof", tampered.ToJson()}});
  auto params = protocol::ParamObject::Create();
  params->PutUtfString("scope", "player");
  params->PutUtfString("value", answer.dump());
  contexts->network.CreateEntity()->AddObjectVar("hand_history", params);
  ASSERT_TRUE(FramesUntil([&] { return MarkOf(0) == "Not verified!"; }, 10));
  Shot("history-table-failed.png");
}

TEST_F(HandHistoryPanelTest, WhatThisDeviceWitnessedStillVerifiesAfterARestartAndATamperedCopyFails) {
  const fair::ShuffleProof proof = FirstProof();
  const std::string table = Client().LastJoinedRoom()->Name();
  // His own cards' openings came to him alone and checked.
  ASSERT_TRUE(FramesUntil(
      [&] { return ShuffleVerdicts::Instance()->OwnVerdictOf(table, proof.hand).has_value(); }, 60 * 10));
  const auto own = ShuffleVerdicts::Instance()->OwnVerdictOf(table, proof.hand);
  EXPECT_TRUE(own->ok) << own->reason;

  const auto file = WitnessFile::PathFor(eng->Prefs().File().parent_path(), Client().MySelf()->Name());
  const auto stored = [&] {
    std::string error;
    for (const auto& hand : WitnessFile::Load(file, Client().MySelf()->Name(), error)) {
      if (hand.table == table && hand.hand == proof.hand && hand.ownVerdict) return true;
    }
    return false;
  };
  ASSERT_TRUE(FramesUntil(stored, 10)) << file;
  // For the pictures, a page of several hands.
  if (const char* folder = std::getenv("TP_SCREENSHOT_DIR"); folder != nullptr && *folder != '\0')
    ASSERT_TRUE(FramesUntil([&] { return module_.store->LatestHands(3).size() >= 3; }, 3 * kHandFrames));
  // A restart, as far as the witness goes: the run's object goes, a fresh one reads the profile.
  const auto restart = [&] {
    eng->Destroy(ShuffleVerdicts::Instance()->GetObject());
    Frames(1);
    ASSERT_FALSE(ShuffleVerdicts::Instance()->VerdictOf(table, proof.hand)) << "not read yet";
    ShuffleVerdicts::Instance()->UseSignedInProfile();
  };
  restart();
  EXPECT_TRUE(ShuffleVerdicts::Instance()->VerdictOf(table, proof.hand));

  Click("Canvas/TableMenu/btnHistory");
  ASSERT_TRUE(FramesUntil([&] { return !Panel()->Hands().empty(); }));
  EXPECT_EQ(MarkOfHand(proof.hand), "Verified");
  Shot("history-table-after-restart.png");
  Click("Canvas/HandHistory/Panel/Dialog/btnClose");

  // In the lobby, after another restart: still verified. Then the stored commitment is changed on disk.
  eng->LoadScene(scenes::kDashboard);
  ASSERT_TRUE(FramesUntil([&] { return Find("Canvas/TopBar/btnHandHistory") != nullptr; }));
  restart();
  Click("Canvas/TopBar/btnHandHistory");
  ASSERT_TRUE(FramesUntil([&] { return Panel() != nullptr && !Panel()->Hands().empty(); }));
  EXPECT_EQ(MarkOfHand(proof.hand), "Verified");
  Frames(5);
  Shot("history-lobby-after-restart.png");
  Click("Canvas/HandHistory/Panel/Dialog/btnClose");

  std::string error;
  auto hands = WitnessFile::Load(file, Client().MySelf()->Name(), error);
  for (auto& hand : hands) {
    if (hand.table == table && hand.hand == proof.hand) (*hand.witness.commitment)[0] ^= 1;
  }
  ASSERT_TRUE(WitnessFile::Save(file, Client().MySelf()->Name(), hands, error)) << error;
  restart();
  Click("Canvas/TopBar/btnHandHistory");
  ASSERT_TRUE(FramesUntil([&] { return Panel() != nullptr && !Panel()->Hands().empty(); }));
  EXPECT_EQ(MarkOfHand(proof.hand), "Not verified!");
  ASSERT_NE(Toast::Instance, nullptr);
  EXPECT_TRUE(Toast::Instance->panel->ActiveSelf());
}

}  // namespace
