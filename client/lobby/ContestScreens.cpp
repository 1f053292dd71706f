// The contest panel (ranking and rules pages) and the won-contest dialog.
#include "client/lobby/ContestInfoController.h"
#include "client/lobby/ContestRulesView.h"
#include "client/lobby/LobbyScreens.h"
#include "client/lobby/LobbySettings.h"
#include "client/lobby/LobbyWidgets.h"
#include "client/lobby/PlayerRankView.h"
#include "client/lobby/WonContestDialog.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/PagedView.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/VerticalLayout.h"

namespace lobbyui {
namespace {

using screenkit::Box;
using screenkit::kCream;
using screenkit::kGold;
using screenkit::Placed;
using screenkit::Stretched;
using screenkit::Text;

// The panel's frame on the 1280 by 720 canvas: (1280 - 960) / 2 = 160 and (720 - 620) / 2 = 50
// centre it. The controls in BuildContestPanel add kX and kY to their offsets, as they are placed
// from the canvas corner and not the panel's.
constexpr float kX = 160, kY = 50, kW = 960, kH = 620;

// A page of the paged view: a scrolling list whose rows stack from the top. Returns the rows' container.
engine::Object& ListPage(engine::Engine& engine, engine::Object& pages, const char* name) {
  engine::Object& page = engine.CreateObject(name, &pages);
  engine::Object& viewport = Stretched(engine, page, "Viewport");
  auto& scroll = viewport.AddComponent<engine::ScrollView>();
  engine::Object& content = engine.CreateObject("Content", &viewport);
  // The anchors span the viewport's full width and the size adds nothing to it, so the content is
  // as wide as the viewport. Its height starts at 0 because there are no rows yet.
  content.transform.anchorMin = {0, 0};
  content.transform.anchorMax = {1, 0};
  content.transform.pivot = {0.5f, 0};
  content.transform.size = {0, 0};
  auto& layout = content.AddComponent<engine::VerticalLayout>();
  layout.spacing = 8;
  layout.paddingTop = 4;
  scroll.content = &content;
  return content;
}

PlayerRankView& RankRow(engine::Engine& engine, engine::Object& container) {
  // A row is 960 - 80 = 880 wide, 20 less than the 900 of the box around the pages.
  const float w = kW - 80;
  engine::Image& back =
      Box(engine, container, "Rank" + std::to_string(container.Children().size()), 0, 0, w, 84, kRow, 14);
  // The view goes on the background's own object, so the row's background, texts and view belong
  // to one object and are cleared together.
  engine::Object& o = back.GetObject();
  auto& row = o.AddComponent<PlayerRankView>();
  row.background = &back;
  // The ring is 68 wide and the picture 60, set 4 further in, which leaves a gold rim of 4 on each
  // side.
  Box(engine, o, "PicRing", 16, 8, 68, 68, kGold, 12);
  row.imgProfile = &Box(engine, o, "imgProfile", 20, 12, 60, 60, engine::Color::Rgb(0x24483a), 8);
  row.imgProfile->preserveAspect = true;
  // The initial is a child of the picture, so it is placed from the picture's corner and covers it
  // exactly.
  row.initial = &Text(engine, row.imgProfile->GetObject(), "Initial", 0, 0, 60, 60, "", 28, kGold);
  row.playerName = &Text(engine, o, "playerName", 100, 0, 360, 84, "", 24, kCream, engine::HAlign::Left);
  // With w = 880 the name takes 100 to 460, the rank 540 to 690 and the reward 700 to 860.
  row.playerRank = &Text(engine, o, "playerRank", w - 340, 0, 150, 84, "", 16, kCream);
  row.playerReward = &Text(engine, o, "playerReward", w - 180, 0, 160, 84, "", 16, kCream);
  for (engine::Label* label : {row.playerRank, row.playerReward})
    label->Block().SetLineSpacing(0.85f);
  return row;
}

ContestRulesView& RuleRow(engine::Engine& engine, engine::Object& container) {
  const float w = kW - 80;
  engine::Image& back =
      Box(engine, container, "Rule" + std::to_string(container.Children().size()), 0, 0, w, 56, kRow, 12);
  engine::Object& o = back.GetObject();
  auto& row = o.AddComponent<ContestRulesView>();
  // The name starts 24 from the left edge and the price ends at 440 + 416 = 856, 24 from the right
  // one.
  row.ruleNameText = &Text(engine, o, "ruleNameText", 24, 0, w / 2, 56, "", 24, kCream, engine::HAlign::Left);
  row.priceText =
      &Text(engine, o, "priceText", w / 2, 0, w / 2 - 24, 56, "", 24, kGold, engine::HAlign::Right);
  return row;
}

}  // namespace

ContestInfoController& BuildContestPanel(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "ContestInfo");
  auto& info = root.AddComponent<ContestInfoController>();
  engine::Object& panel = Modal(engine, root, kW, kH, "title_contest", "Contest", [&info] { info.Hide(); });
  info.panel = &panel;

  auto& ranking =
      LocalButton(engine, panel, "btnRanking", kX + 40, kY + 96, 200, 50, "tab_ranking", "Ranking");
  auto& rules = LocalButton(engine, panel, "btnRules", kX + 256, kY + 96, 200, 50, "tab_rules", "Rules");
  // The tabs' colours are those of the buttons' own images, which ColourTabs repaints to mark the
  // chosen page.
  info.rankingToggle = ranking.GetObject().GetComponent<engine::Image>();
  info.rulesToggle = rules.GetObject().GetComponent<engine::Image>();
  ranking.onClick.AddListener([&info] { info.RankingToggleClick(); });
  rules.onClick.AddListener([&info] { info.RulesToggleClick(); });

  // The box runs from 720 to 1080, 40 short of the panel's right edge at 1120. The two texts below
  // share it in halves of 180.
  Box(engine, panel, "YourBox", kX + kW - 400, kY + 88, 360, 70, engine::Color::Rgb(0x021109), 14);
  info.yourRankText = &Text(engine, panel, "yourRankText", kX + kW - 400, kY + 88, 180, 70, "", 20, kCream);
  info.yourRewardText =
      &Text(engine, panel, "yourRewardText", kX + kW - 220, kY + 88, 180, 70, "", 20, kGold);
  info.errorText =
      &Text(engine, panel, "errorText", kX + 40, kY + 162, kW - 80, 30, "", 20, kMuted, engine::HAlign::Left);

  engine::Image& pagesBox =
      Box(engine, panel, "Pages", kX + 30, kY + 198, kW - 60, 310, engine::Color::Rgb(0x0a2a1d), 16);
  auto& paged = pagesBox.GetObject().AddComponent<engine::PagedView>();
  engine::Object& pages = Stretched(engine, pagesBox.GetObject(), "Content");
  paged.content = &pages;
  info.pagedView = &paged;
  // The order of these two calls sets the page numbers: ranking is 0 and rules is 1, as the toggle
  // methods and OnPageChange expect.
  info.rankingContent = &ListPage(engine, pages, "Ranking");
  info.rulesContent = &ListPage(engine, pages, "Rules");
  // The template runs later, once for each ranked player in an answer, so the engine it holds by
  // reference must outlive the controller.
  info.rankTemplate = [&engine](engine::Object& container) -> PlayerRankView& {
    return RankRow(engine, container);
  };
  info.ruleTemplate = [&engine](engine::Object& container) -> ContestRulesView& {
    return RuleRow(engine, container);
  };

  // Play covers 390 to 630 and Close 650 to 890, a gap of 20 around the canvas centre at 640.
  auto& play =
      LocalButton(engine, panel, "btnPlay", kX + kW / 2 - 250, kY + kH - 84, 240, 60, "btn_play", "Play");
  play.onClick.AddListener([&info] { info.PlayButtonClick(); });
  auto& close = LocalButton(engine, panel, "btnClose", kX + kW / 2 + 10, kY + kH - 84, 240, 60, "lobby_close",
                            "Close", kSecondary);
  close.onClick.AddListener([&info] { info.Hide(); });
  // Gives the tabs their first colours. It has to follow the setting of pagedView and both
  // toggles, since the controller silently skips whichever is still null.
  info.RankingToggleClick();
  panel.SetActive(false);
  return info;
}

WonContestDialog& BuildWonContestDialog(engine::Engine& engine, engine::Object& canvas,
                                        const LobbySettings& settings) {
  engine::Object& root = Stretched(engine, canvas, "WonContestDialog");
  auto& dialog = root.AddComponent<WonContestDialog>();
  // Set while the dialog is being built, so the host is in place before the Share button can be
  // tapped.
  dialog.shareHost = settings.shareHost;
  engine::Object& panel = Modal(engine, root, 720, 380, "won_contest_title", "You won a contest!",
                                [&dialog] { dialog.HideDialog(); });
  ChipIcon(engine, panel, "ChipIcon", 600, 250, 80);
  dialog.txtDescriptions = &Text(engine, panel, "txtDescriptions", 320, 340, 640, 110, "", 22, kCream);
  dialog.txtDescriptions->Block().SetWrap(true);
  auto& share = LocalButton(engine, panel, "btnShare", 390, 462, 240, 60, "won_contest_share", "Share");
  share.onClick.AddListener([&dialog] { dialog.PostOnFB(); });
  auto& close = LocalButton(engine, panel, "btnClose", 650, 462, 240, 60, "lobby_close", "Close", kSecondary);
  close.onClick.AddListener([&dialog] { dialog.HideDialog(); });
  dialog.panel = &panel;
  // Only the panel is hidden; the dialog component on the root stays active.
  panel.SetActive(false);
  return dialog;
}

}  // namespace lobbyui
