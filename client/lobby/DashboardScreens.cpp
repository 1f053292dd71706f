// The lobby's main view and the order in which the lobby's screens are built.
#include <string>

#include "client/ads/AdsUiController.h"
#include "client/lobby/ChipsTextBinder.h"
#include "client/lobby/ContestInfoController.h"
#include "client/lobby/DailyBonusController.h"
#include "client/lobby/DashboardUI.h"
#include "client/lobby/GameCell.h"
#include "client/lobby/GameListController.h"
#include "client/lobby/GameScrollView.h"
#include "client/lobby/LastGameSummary.h"
#include "client/lobby/LobbyScreens.h"
#include "client/lobby/LobbySettings.h"
#include "client/lobby/LobbyWidgets.h"
#include "client/lobby/PendingRequests.h"
#include "client/lobby/PrivateTablePanel.h"
#include "client/lobby/ScrollingTextManager.h"
#include "client/lobby/SendPointsHandler.h"
#include "client/lobby/SettingDialog.h"
#include "client/lobby/UserNameTextBinder.h"
#include "client/lobby/UserProfilePicBinder.h"
#include "client/lobby/VersionTextBinder.h"
#include "client/services/audio/AudioService.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/language/TextSetter.h"
#include "platform/engine/AnimationPlayer.h"
#include "platform/engine/Button.h"
#include "platform/engine/Carousel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"

namespace lobbyui {
namespace {

using screenkit::Box;
using screenkit::kCream;
using screenkit::kFelt;
using screenkit::kFeltDark;
using screenkit::kGold;
using screenkit::Placed;
using screenkit::Stretched;
using screenkit::Text;

// Shared by MakeCell and Carousel, so the width the carousel reckons with is the width the cells
// are drawn at.
constexpr float kCellW = 280, kCellH = 330;

// The player's picture in a gold frame; a silhouette until the server's picture arrives. Pictures are
// square, so the frame is a rounded square around them.
engine::Image& ProfilePicture(engine::Engine& engine, engine::Object& bar) {
  // The ring is 74 wide and the back 66, set 4 further in, so 4 of gold shows all round.
  Box(engine, bar, "ProfileRing", 18, 8, 74, 74, kGold, 14);
  engine::Image& back = Box(engine, bar, "ProfileBack", 22, 12, 66, 66, engine::Color::Rgb(0x24483a), 10);
  // Head and body are centred in the 66 wide back: 22 + 22 + 22 and 12 + 42 + 12. The body ends at
  // 36 + 30 = 66, the lower edge.
  Box(engine, back.GetObject(), "Head", 22, 10, 22, 22, kSecondary, 11);
  Box(engine, back.GetObject(), "Body", 12, 36, 42, 30, kSecondary, 15);
  // Lies exactly over the back but starts fully transparent, which is why the silhouette shows
  // through at first.
  engine::Image& picture = Box(engine, bar, "ProfilePic", 22, 12, 66, 66, engine::Color::Rgb(0, 0));
  picture.preserveAspect = true;
  return picture;
}

// Besides building the bar, this hands out what others need later: the pending and settings
// buttons go into buttons, the badge counter into ui.
void TopBar(engine::Engine& engine, engine::Object& canvas, DashboardUI& ui, LobbyButtons& buttons) {
  engine::Object& bar = Gradient(engine, canvas, "TopBar", 0, 0, 1280, 90, engine::Color::Rgb(0x06281b),
                                 engine::Color::Rgb(0x041b12), 8);
  Box(engine, bar, "Edge", 0, 88, 1280, 2, kGold);
  engine::Image& picture = ProfilePicture(engine, bar);
  bar.AddComponent<UserProfilePicBinder>().imgProfilePic = &picture;

  engine::Label& name = Text(engine, bar, "UserName", 104, 12, 240, 38, "", 24, kCream, engine::HAlign::Left);
  name.GetObject().AddComponent<TextSetter>().label = &name;
  name.GetObject().AddComponent<UserNameTextBinder>();
  engine::Label& version =
      Text(engine, bar, "Version", 104, 52, 200, 26, "", 16, kMuted, engine::HAlign::Left);
  version.GetObject().AddComponent<TextSetter>().label = &version;
  version.GetObject().AddComponent<VersionTextBinder>();

  // The bar from the chips on: the balance, then the buttons of the player's own things (his hands, a
  // private table, transfers, settings), clear of the carousel and the action row.
  engine::Image& pill = Box(engine, bar, "ChipsBox", 356, 17, 220, 56, engine::Color::Rgb(0x021109), 28);
  Box(engine, pill.GetObject(), "Rim", 0, 0, 220, 2, engine::Color::Rgb(0, 0));
  ChipIcon(engine, pill.GetObject(), "ChipIcon", 8, 4, 48);
  engine::Label& chips =
      Text(engine, pill.GetObject(), "Chips", 62, 0, 150, 56, "0", 28, kGold, engine::HAlign::Left);
  // The binder's own text is left null; its Start looks for a TextSetter on the same object, so
  // both components must sit on the label's object.
  chips.GetObject().AddComponent<TextSetter>().label = &chips;
  chips.GetObject().AddComponent<ChipsTextBinder>();

  buttons.pending =
      &LocalButton(engine, bar, "btnPending", 916, 20, 140, 50, "lobby_requests", "Requests", kSecondary);
  // Placed from the button's corner: it stands 12 above the button and ends at 108 + 34 = 142, 2
  // past its right edge. A radius of 17 on a side of 34 makes it a disc.
  engine::Image& badge = Box(engine, buttons.pending->GetObject(), "Badge", 108, -12, 34, 34, kDanger, 17);
  // Keeps the disc from catching taps meant for the button under it.
  badge.raycastTarget = false;
  // The counter sits on the red disc itself, so hiding the counter hides the disc.
  ui.badgeCounter = &badge.GetObject().AddComponent<engine::Label>();
  ui.badgeCounter->Block().SetFontSize(18);
  ui.badgeCounter->Block().SetColor(engine::kWhite);
  ui.badgeCounter->Block().SetAlignment(engine::HAlign::Center, engine::VAlign::Middle);
  // With the private table button that BuildLobby adds, the bar's buttons run 732 to 902, 916 to
  // 1056 and 1070 to 1210, with gaps of 14.
  buttons.settings = &LocalButton(engine, bar, "btnSettings", 1070, 20, 140, 50, "btn_settings", "Settings");
}

// The number n serves only to name the cell.
GameCell& MakeCell(engine::Engine& engine, engine::Object& parent, int n) {
  engine::Image& rim = Box(engine, parent, "Cell" + std::to_string(n), 0, 0, kCellW, kCellH, kGold, 24);
  engine::Object& o = rim.GetObject();
  auto& cell = o.AddComponent<GameCell>();
  // The button is on the outermost object, so its area is the whole cell, rim included.
  cell.button = &o.AddComponent<engine::Button>();
  auto& anim = o.AddComponent<engine::AnimationPlayer>();
  // Raised and bright in the middle of the carousel, lower and faded towards its edges. No scale: a
  // scaled label is drawn again at each new size, which a scrolling carousel would do every frame.
  engine::AnimationClip clip;
  clip.length = 1;
  // Time 0.5 is the middle of the carousel, 0 and 1 its edges. As y grows downwards, an offset of
  // 24 puts a cell lower than an offset of 0.
  clip.tracks.push_back({engine::AnimationClip::Property::OffsetY, {{0, 24}, {0.5f, 0}, {1, 24}}});

  anim.AddState("GameItem", clip);
  cell.thumbAnimator = &anim;
  // Inset by 4 on each side, it leaves the gold below visible as a rim. The radius shrinks by the
  // same 4, from 24 to 20, so the rim keeps its width around the corners.
  Box(engine, o, "Face", 4, 4, kCellW - 8, kCellH - 8, kFeltDark, 20);
  Box(engine, o, "Sheen", 10, 10, kCellW - 20, 150, engine::Color::Rgb(0x17603f), 16);
  // Half of 140 as radius makes a circle. The glow spans 20 to 160 down the cell and the chip 40
  // to 140, so both are centred on 90.
  Box(engine, o, "Glow", 70, 20, 140, 140, engine::Color::Rgb(0x24845a), 70).raycastTarget = false;
  ChipIcon(engine, o, "Art", 90, 40, 100);
  cell.txtTitle = &Text(engine, o, "txtTitle", 14, 166, kCellW - 28, 102, "", 24, kCream);
  cell.txtTitle->Block().SetWrap(true);
  cell.txtTitle->Block().SetBold(true);
  // The band starts at 330 - 60 = 270, just below the title, which ends at 166 + 102 = 268.
  engine::Image& band = Box(engine, o, "StatusBand", 14, kCellH - 60, kCellW - 28, 44, kRow, 22);
  band.raycastTarget = false;
  // The bottom line is a child of the band, so hiding the band hides the text with it.
  cell.statusBand = &band.GetObject();
  cell.txtBottomLine =
      &Text(engine, band.GetObject(), "txtBottomLine", 8, 0, kCellW - 44, 44, "", 16, engine::kWhite);
  return cell;
}

GameScrollView& Carousel(engine::Engine& engine, engine::Object& canvas) {
  // Fills 104 to 504, between the top bar, which ends at 90, and the action row, which starts at
  // 520.
  engine::Object& area = Placed(engine, canvas, "GameScrollView", 0, 104, 1280, 400);
  auto& carousel = area.AddComponent<engine::Carousel>();
  carousel.cellWidth = kCellW;
  carousel.spacing = 40;
  auto& view = area.AddComponent<GameScrollView>();
  view.carousel = &carousel;
  // The lambda keeps its own counter, hence mutable: cells are named Cell0, Cell1 and so on, and
  // the count goes on rising if more are made later.
  view.cellTemplate = [&engine, n = 0](engine::Object& parent) mutable -> GameCell& {
    return MakeCell(engine, parent, n++);
  };
  area.AddComponent<GameListController>().scrollView = &view;
  return view;
}

void Ticker(engine::Engine& engine, engine::Object& canvas) {
  engine::Image& strip = Box(engine, canvas, "NewsTicker", 0, 680, 1280, 40, engine::Color::Rgb(0x021109));
  // Cuts the moving text off at the strip's ends.
  strip.GetObject().clipChildren = true;
  // Belongs to the canvas and not to the strip, which would clip it, as the line lies 2 above the
  // strip.
  Box(engine, canvas, "NewsEdge", 0, 678, 1280, 2, kGold);
  engine::Label& text =
      Text(engine, strip.GetObject(), "Text", 0, 0, 1280, 40, "", 20, kCream, engine::HAlign::Left);
  auto& ticker = strip.GetObject().AddComponent<ScrollingTextManager>();
  ticker.text = &text;
  ticker.rectTransform = &text.GetObject();
  ticker.parentRectTransform = &strip.GetObject();
  ticker.speed = 4;
}

void Summary(engine::Engine& engine, engine::Object& canvas) {
  // An empty root at the origin lets the panel use canvas coordinates, and keeps the component
  // apart from the panel it is given.
  engine::Object& root = Placed(engine, canvas, "LastGameSummary", 0, 0, 0, 0);
  auto& summary = root.AddComponent<LastGameSummary>();
  // Centred on 640 and reaching over the lower end of the carousel and the start of the action
  // row, so it is built after both to be drawn on top.
  engine::Image& panel = Box(engine, root, "Panel", 340, 488, 600, 52, engine::Color::Rgb(0x021109, 235), 28);
  engine::Label& message = Text(engine, panel.GetObject(), "MessageText", 10, 0, 580, 52, "", 24, kCream);
  // The whole panel is the button, so a tap anywhere on it closes the summary.
  auto& close = panel.GetObject().AddComponent<engine::Button>();
  close.onClick.AddListener([&summary] { summary.Hide(); });
  summary.Panel = &panel.GetObject();
  summary.MessageText = &message;
}

}  // namespace

// Builds the main view but connects none of the returned buttons. BuildLobby does that, since the
// handlers need dialogs that are built afterwards.
LobbyButtons BuildDashboard(engine::Engine& engine, engine::Object& canvas, DashboardUI& ui) {
  LobbyButtons buttons;
  // Built first so that all the rest is drawn over it.
  Gradient(engine, canvas, "Background", 0, 0, 1280, 720, engine::Color::Rgb(0x146b47),
           engine::Color::Rgb(0x04160e), 36);
  TopBar(engine, canvas, ui, buttons);
  ui.games = &Carousel(engine, canvas);
  engine::Object& actions = Placed(engine, canvas, "Actions", 0, 520, 1280, 150);
  // The five buttons run from 70 to 1210 with gaps of 20, which puts Play at the centre. Play is
  // taller, 26 to 106 against 34 to 98, but all share the middle line at 66.
  buttons.dailyBonus = &LocalButton(engine, actions, "btnDailyBonus", 70, 34, 220, 64, "btn_daily_bonus",
                                    "Daily Bonus", kSecondary);
  buttons.freeChips = &LocalButton(engine, actions, "btnFreeChips", 310, 34, 220, 64, "btn_free_chips",
                                   "Free Chips", kSecondary);
  buttons.play = &LocalButton(engine, actions, "btnPlay", 550, 26, 180, 80, "btn_play", "Play");
  buttons.sendPoints = &LocalButton(engine, actions, "btnSendPoints", 750, 34, 220, 64, "lobby_send_chips",
                                    "Send Chips", kSecondary);
  buttons.requests = &LocalButton(engine, actions, "btnRequests", 990, 34, 220, 64, "lobby_requests",
                                  "Requests", kSecondary);
  Ticker(engine, canvas);
  Summary(engine, canvas);
  return buttons;
}

void BuildLobby(engine::Engine& engine, engine::Object& canvas, const LobbySettings& settings) {
  engine::Object& root = Placed(engine, canvas, "DashboardUI", 0, 0, 0, 0);
  auto& ui = root.AddComponent<DashboardUI>();
  // Has to come before the two Find calls below: it creates "TopBar" and "Actions" under exactly
  // these names, and both results are dereferenced at once.
  LobbyButtons buttons = BuildDashboard(engine, canvas, ui);
  // Under the dialogs, which open over it.
  auto& openPrivate = LocalButton(engine, *canvas.Find("TopBar"), "btnPrivateTable", 732, 20, 170, 50,
                                  "private_open", "Private Table", kSecondary);
  // Dialogs built later lie over earlier ones. The references kept here are captured by the click
  // handlers below, so these components must live as long as the buttons.
  DailyBonusController& bonus = BuildDailyBonus(engine, canvas);
  SendPointsHandler& send = BuildSendPoints(engine, canvas);
  PendingRequests& pending = BuildPendingRequests(engine, canvas);
  // The returned controller isn't kept, as no button here opens the panel;
  // ContestInfoController::Instance leads to it.
  BuildContestPanel(engine, canvas);
  BuildWonContestDialog(engine, canvas, settings);
  SettingDialog& setting = BuildSettings(engine, canvas);
  BuildChangeName(engine, canvas);
  BuildRateMyApp(engine, canvas, settings);
  PrivateTablePanel& privateTable = BuildPrivateTable(engine, canvas);

  buttons.dailyBonus->onClick.AddListener([&bonus] {
    AudioService::Singleton().Play(SoundType::ButtonClick, 0);
    bonus.Open();
  });
  // The rewarded video: the adverts' controller keeps the button, its note and the reward panel.
  engine::Label& videoNote =
      Text(engine, *canvas.Find("Actions"), "VideoNote", 310, 102, 220, 30, "", 16, kMuted);
  // Free Chips gets no click handler here; the button is handed over whole. The note starts at
  // 102, just under the button's lower edge at 34 + 64 = 98, and has the same width.
  AdsUiController::Build(engine, canvas, *buttons.freeChips, videoNote);
  buttons.sendPoints->onClick.AddListener([&send] {
    AudioService::Singleton().Play(SoundType::ButtonClick, 0);
    send.Open();
  });
  // The request list has two ways in, the top bar's button with the badge and the one in the
  // action row, and both behave alike.
  for (engine::Button* button : {buttons.pending, buttons.requests})
    button->onClick.AddListener([&pending] {
      AudioService::Singleton().Play(SoundType::ButtonClick, 0);
      pending.OnTransferButtonClick();
    });
  buttons.settings->onClick.AddListener([&setting] {
    AudioService::Singleton().Play(SoundType::ButtonClick, 0);
    setting.ShowSettingDialog();
  });
  openPrivate.onClick.AddListener([&privateTable] { privateTable.Open(); });
  buttons.play->onClick.AddListener([&ui] {
    ui.PlayButtonClick();
    ui.EnterCentredContest();
  });
}

}  // namespace lobbyui
