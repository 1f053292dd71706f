/*
 * Builds the local player's controls over a table whose seats and panels already stand, and ties
 * them to the game. TablePlayControls makes one InputManager and one TableShortcuts and hands both
 * down by reference. Taps on the game buttons end in a call on that shared InputManager, while
 * keys are bound to the buttons themselves. Pointers to the finished parts go into the
 * GameController. The controller's seat slots, configs and win particle panel have to be filled in
 * beforehand, because the helpers here read them and add to them.
 */
#include "client/scenes/TablePlayControls.h"

#include <string>

#include "client/frame/GameController.h"
#include "client/scenes/SceneKit.h"
#include "client/services/language/LanguageText.h"
#include "client/table/TableTexts.h"
#include "client/table_ui/BetPanelHandler.h"
#include "client/table_ui/BetPlusMinusHandler.h"
#include "client/table_ui/DeveloperHandler.h"
#include "client/table_ui/InputManager.h"
#include "client/table_ui/PlayerViewHolder.h"
#include "client/table_ui/SideShowPanel.h"
#include "client/table_ui/SitOutHandler.h"
#include "client/table_ui/TableShortcuts.h"
#include "client/table_ui/TeenPattiConfigs.h"
#include "client/table_ui/TipsHandler.h"
#include "platform/engine/AnimationPlayer.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/Toggle.h"

namespace scenes {
namespace {

using engine::Color;

// The scene builder's file has a constant of the same name with another value. Both sit in unnamed
// namespaces, so they don't clash, and changing one leaves the other as it is.
constexpr Color kPanel = Color::Rgb(0x0d3324, 235);
constexpr Color kRed = Color::Rgb(0xd9534f);
constexpr Color kGreen = Color::Rgb(0x3ddc84);
constexpr Color kBlue = Color::Rgb(0x5bc0de);

// Returns the button so that a caller can chain its listener or bind a key to it. The key picks
// the text from the language list and the English is its fallback; a call without a colour gives a
// gold button.
engine::Button& Control(engine::Engine& engine, engine::Object& parent, const char* name, float x, float y,
                        float w, float h, const char* key, const char* english,
                        Color color = scenekit::kGold) {
  return scenekit::LocalButton(engine, parent, name, x, y, w, h, key, english, color);
}

// Lays out two rows in a 496 by 148 panel, wires the taps, then passes the buttons to the two
// handlers that work on them. The panel ends at x 1266 and y 708.
void BetPanel(engine::Engine& engine, engine::Object& canvas, GameController& controller, InputManager& input,
              TableShortcuts& keys) {
  engine::Object& panel =
      scenekit::Box(engine, canvas, "BetPanel", 770, 560, 496, 148, kPanel, 18).GetObject();
  // The group starts with taps off, so a tap in this area goes to what lies beneath until
  // blocksInput is turned on.
  panel.AddComponent<engine::CanvasGroup>().blocksInput = false;
  // The stepper: the amount the next bet carries, or twice it.
  engine::Button& minus =
      scenekit::TextButton(engine, panel, "btnMinus", 14, 12, 52, 52, "−", scenekit::kGold);
  scenekit::Box(engine, panel, "AmountFrame", 74, 12, 196, 52, Color::Rgb(0x000000, 150), 12);
  engine::Label& amount =
      scenekit::Text(engine, panel, "txtBetAmount", 74, 12, 196, 52, "", 26, scenekit::kGold);
  engine::Button& plus =
      scenekit::TextButton(engine, panel, "btnPlus", 278, 12, 52, 52, "+", scenekit::kGold);
  // The stepper component only receives the label and the two buttons here. The clicks themselves
  // go to the InputManager, like those of the other bet controls.
  auto& stepper = panel.AddComponent<BetPlusMinusHandler>();
  stepper.betAmountText = &amount;
  stepper.btnPlus = &plus;
  stepper.btnMinus = &minus;
  minus.onClick.AddListener([&input] { input.OnBetMinusClick(); });
  plus.onClick.AddListener([&input] { input.OnBetPlusClick(); });
  engine::Button& tableShow =
      Control(engine, panel, "btnTableShow", 340, 12, 142, 52, "btn_table_show", "Table Show", kBlue);

  // Blind and Chaal share one rectangle, and so do Show and Side Show, so of each pair only one
  // can usefully be visible at a time. The row runs 14 to 124, 134 to 304 and 314 to 482, which
  // leaves the same margin of 14 at the right edge of the panel.
  engine::Button& pack = Control(engine, panel, "btnPack", 14, 80, 110, 56, "btn_pack", "Pack", kRed);
  engine::Button& blind = Control(engine, panel, "btnBlind", 134, 80, 170, 56, "btn_blind", "Blind", kGreen);
  engine::Button& chaal = Control(engine, panel, "btnChaal", 134, 80, 170, 56, "btn_chaal", "Chaal", kGreen);
  engine::Button& show = Control(engine, panel, "btnShow", 314, 80, 168, 56, "btn_show", "Show");
  engine::Button& sideShow =
      Control(engine, panel, "btnSideShow", 314, 80, 168, 56, "btn_side_show", "Side Show");
  pack.onClick.AddListener([&input] { input.OnPackClick(); });
  blind.onClick.AddListener([&input] { input.OnBlindClick(); });
  chaal.onClick.AddListener([&input] { input.OnChaalClick(); });
  show.onClick.AddListener([&input] { input.OnShowClick(); });
  sideShow.onClick.AddListener([&input] { input.OnSideShowClick(); });
  tableShow.onClick.AddListener([&input] { input.OnTableShowClick(); });

  // The handler gets the five buttons that depend on the state of the hand; Pack isn't among them.
  // It is published on the controller once its pointers are set.
  auto& handler = panel.AddComponent<BetPanelHandler>();
  handler.btnBlind = &blind;
  handler.btnChaal = &chaal;
  handler.btnShow = &show;
  handler.btnSideShow = &sideShow;
  handler.btnTableShow = &tableShow;
  controller.betPanel = &handler;

  // A key is bound to a button, not to an InputManager method, so both ways in share one listener.
  // Blind and Chaal keep separate keys although they share a place. The equals key stands in for
  // plus, which needs Shift on many layouts.
  keys.Bind(SDLK_b, &blind);
  keys.Bind(SDLK_c, &chaal);
  keys.Bind(SDLK_s, &show);
  keys.Bind(SDLK_d, &sideShow);
  keys.Bind(SDLK_t, &tableShow);
  keys.Bind(SDLK_p, &pack);
  keys.Bind(SDLK_UP, &plus);
  keys.Bind(SDLK_EQUALS, &plus);
  keys.Bind(SDLK_DOWN, &minus);
  keys.Bind(SDLK_MINUS, &minus);
}

// Built like the bet panel, with taps off at first. Its two buttons span 60 to 220 and 260 to 420,
// so both sides of the 480 wide panel keep a margin of 60.
void SideShowRequest(engine::Engine& engine, engine::Object& canvas, GameController& controller,
                     InputManager& input, TableShortcuts& keys) {
  engine::Object& panel =
      scenekit::Box(engine, canvas, "SideShowPanel", 400, 380, 480, 160, kPanel, 18).GetObject();
  panel.AddComponent<engine::CanvasGroup>().blocksInput = false;
  scenekit::LocalText(engine, panel, "Title", 0, 10, 480, 32, "title_side_show_request", "Side Show Request",
                      24, scenekit::kGold);
  scenekit::LocalText(engine, panel, "Message", 20, 44, 440, 30, "msg_side_show_request",
                      "A player wants a side show with you.", 19);
  engine::Button& accept =
      Control(engine, panel, "btnAccept", 60, 90, 160, 52, "btn_accept", "Accept", kGreen);
  engine::Button& reject =
      Control(engine, panel, "btnReject", 260, 90, 160, 52, "btn_reject", "Reject", kRed);
  accept.onClick.AddListener([&input] { input.OnAcceptClick(); });
  reject.onClick.AddListener([&input] { input.OnRejectClick(); });
  controller.sideShowPanel = &panel.AddComponent<SideShowPanel>();
  keys.Bind(SDLK_a, &accept);
  keys.Bind(SDLK_r, &reject);
}

// The local seat's seen marker is its see-cards button; every seat gets its particles and, in development
// builds, the reveal button.
void SeatControls(engine::Engine& engine, GameController& controller, InputManager& input,
                  TableShortcuts& keys) {
  // Relies on the slots being filled in seat order, with the local seat at index 0. Each slot must
  // carry a PlayerViewHolder, since the result is used at once.
  for (std::size_t i = 0; i < controller.slots.size(); ++i) {
    PlayerViewHolder* view = PlayerViewHolder::Of(controller.slots[i]);
    if (view->winningParticles != nullptr) {
      // Sparks rising from behind the winner's picture.
      auto& emitter = scenekit::Placed(engine, *view->winningParticles, "Emitter", 49, 49, 20, 20)
                          .AddComponent<engine::ParticleEmitter>();
      // A different seed for each seat, 11 for the first and 15 for the fifth, keeps their sparks
      // from moving in step. Emission is left on, because the WinParticles object above it is
      // hidden until it is wanted.
      emitter.seed = 11 + static_cast<unsigned>(i);
      emitter.emitting = true;
      emitter.rate = 40;
      emitter.maxParticles = 96;
      emitter.lifetime = 1.1f;
      emitter.speedMin = 90;
      emitter.speedMax = 230;
      emitter.spread = 150;
      emitter.gravity = 180;
      emitter.sizeStart = 12;
      emitter.sizeEnd = 4;
      // Siblings are drawn in order, so index 0 puts the sparks beneath even the glow, which the
      // seat builder created first.
      view->winningParticles->SetSiblingIndex(0);
    }
    if (i == 0 && view->seeCardButton != nullptr) {
      engine::Object& see = *view->seeCardButton;
      if (engine::Object* text = see.Find("Text")) {
        if (auto* label = text->GetComponent<engine::Label>())
          label->SetText(tabletexts::Get("btn_see_cards", "See Cards"));
        // The language component has to change along with the label. It sets the text from its own
        // key when the scene starts, so with the old key the button would go back to "Seen".
        if (auto* localised = text->GetComponent<LanguageText>()) {
          localised->key = "btn_see_cards";
          localised->defaultValue = "See Cards";
        }
      }
      // This turns the plain marker pill into a button; on the other seats it stays a marker that
      // can't be tapped.
      auto& button = see.AddComponent<engine::Button>();
      button.onClick.AddListener([&input] { input.OnSeeCardClick(); });
      keys.Bind(SDLK_v, &button);
    }
    if (DeveloperHandler::IsDevelopmentBuild()) {
      // A tap on a seat's cards shows them for a while; nothing marks it on screen.
      engine::Object& seat = view->GetObject();
      // The reveal button covers the same rectangle as the seat's Cards object, 118, 6, 112 by 90.
      // The two have to be moved together.
      auto& reveal = seat.AddComponent<DeveloperHandler>();
      reveal.button =
          &scenekit::Placed(engine, seat, "btnReveal", 118, 6, 112, 90).AddComponent<engine::Button>();
    }
  }
}

// Stacks the menu in rows of 40 with gaps of 8, at y 0, 48, 96 and 144. The scene builder later
// finds this object by the name "TableMenu" and adds the history button at 186, below the tip row
// that ends at 178.
void TableMenu(engine::Engine& engine, engine::Object& canvas, InputManager& input) {
  engine::Object& menu = scenekit::Placed(engine, canvas, "TableMenu", 1142, 40, 126, 330);
  Control(engine, menu, "btnLobby", 0, 0, 126, 40, "btn_back_to_lobby", "Lobby", scenekit::kCream)
      .onClick.AddListener([&input] { input.OnBackToLobbyClick(); });
  Control(engine, menu, "btnChangeTable", 0, 48, 126, 40, "btn_change_table", "Change Table",
          scenekit::kCream)
      .onClick.AddListener([&input] { input.OnChangeTable(); });

  engine::Object& sitOut =
      scenekit::Box(engine, menu, "SitOut", 0, 96, 126, 40, Color::Rgb(0x000000, 150), 12).GetObject();
  engine::Image& mark = scenekit::Box(engine, sitOut, "Box", 8, 10, 20, 20, scenekit::kCream, 4);
  engine::Image& check = scenekit::Box(engine, mark.GetObject(), "Checkmark", 4, 4, 12, 12, kGreen, 2);
  scenekit::LocalText(engine, sitOut, "Text", 32, 0, 92, 40, "label_sit_out", "Sit Out", 16, scenekit::kCream,
                      engine::HAlign::Left);
  auto& toggle = sitOut.AddComponent<engine::Toggle>();
  toggle.checkmark = &check.GetObject();
  sitOut.AddComponent<SitOutHandler>().toggle = &toggle;

  // The tip row shows the amounts; the tip button sends the tip.
  engine::Object& tipRow = scenekit::Placed(engine, menu, "Tips", 0, 144, 126, 34);
  // The chip is a hidden template with its own label and button, so that copies of it have both.
  // It hangs on the canvas and not in the row it serves.
  engine::Object& chip =
      scenekit::Box(engine, canvas, "TipChip", 0, 0, 60, 30, scenekit::kGold, 15).GetObject();
  scenekit::Text(engine, chip, "Text", 0, 0, 60, 30, "", 14, scenekit::kFeltDark);
  chip.AddComponent<engine::Button>();
  chip.SetActive(false);
  engine::Object& container = scenekit::Placed(engine, tipRow, "Container", 0, 0, 126, 34);
  auto& tips = tipRow.AddComponent<TipsHandler>();
  // With one amount there is one chip of width 60, and the tip button starts at 66. The container
  // is as wide as the whole row, so its right part lies under that button; more amounts would need
  // a new layout.
  tips.tips = {10};
  tips.chipTemplate = &chip;
  tips.Container = &container;
  Control(engine, menu, "btnSendTips", 66, 144, 60, 34, "btn_send_tips", "Tip").onClick.AddListener([&input] {
    input.OnSendTipsClick();
  });
}

void Effects(engine::Engine& engine, engine::Object& canvas, GameController& controller) {
  // The template of every amount in flight, copied under the pot or the winner's chips.
  engine::Object& popup =
      scenekit::Box(engine, canvas, "BootAmountPopup", 0, 0, 120, 32, Color::Rgb(0x000000, 170), 16)
          .GetObject();
  // An amount in flight must not catch taps meant for the controls it passes over.
  popup.GetComponent<engine::Image>()->raycastTarget = false;
  scenekit::Text(engine, popup, "Text", 0, 0, 120, 32, "", 18, scenekit::kGold);
  popup.SetActive(false);
  if (controller.configs != nullptr) controller.configs->bootAmountPopup = &popup;

  // The local win: the panel's own art carries the message; its first label is left empty.
  engine::Object* panel = controller.refs.winParticlePanel;
  // Without a panel there is nothing to decorate, but the popup template is already registered by
  // then.
  if (panel == nullptr) return;
  // This must be created before the banner's title to stay the first label in the panel.
  scenekit::Text(engine, *panel, "Text", 0, 0, 10, 10, "", 10);
  // Sparks from both ends of the banner, behind it.
  for (const float x : {450.f, 810.f}) {
    // The emitters centre on x 460 and 820, 20 inside the ends of the banner at 440 and 840, and
    // on its middle height of 417. Their angles mirror each other about -90, and different seeds
    // keep the two bursts from looking alike.
    auto& burst = scenekit::Placed(engine, *panel, x < 640 ? "BurstLeft" : "BurstRight", x, 397, 20, 40)
                      .AddComponent<engine::ParticleEmitter>();
    burst.emitting = true;
    burst.rate = 40;
    burst.maxParticles = 120;
    burst.angle = x < 640 ? -120.f : -60.f;
    burst.spread = 70;
    burst.speedMin = 160;
    burst.speedMax = 380;
    burst.sizeStart = 10;
    burst.sizeEnd = 3;
    burst.seed = x < 640 ? 3 : 5;
  }
  engine::Object& banner =
      scenekit::Box(engine, *panel, "Banner", 440, 382, 400, 70, Color::Rgb(0x000000, 190), 35).GetObject();
  scenekit::LocalText(engine, banner, "Title", 0, 0, 400, 70, "title_you_won", "You Won!", 34,
                      scenekit::kGold);
  auto& animation = panel->AddComponent<engine::AnimationPlayer>();
  engine::AnimationClip zoom;
  zoom.length = 0.6f;
  // Each pair is a time and a value. The panel grows from 0.3 to 1.12 at 0.35 and settles at 1 at
  // 0.6, the clip's length, while it fades in over the first 0.25.
  zoom.tracks.push_back({engine::AnimationClip::Property::Scale, {{0, 0.3f}, {0.35f, 1.12f}, {0.6f, 1}}});
  zoom.tracks.push_back({engine::AnimationClip::Property::Alpha, {{0, 0}, {0.25f, 1}}});
  animation.AddState("zoom_normal", zoom);
  // Taps pass through to the table beneath.
  panel->AddComponent<engine::CanvasGroup>().blocksInput = false;
}

}  // namespace

// The input object comes first because the helpers store references to its components in their
// listeners. It hangs under the same canvas as the buttons that use it.
void TablePlayControls(engine::Engine& engine, engine::Object& canvas, GameController& controller) {
  engine::Object& object = engine.CreateObject("TableInput", &canvas);
  auto& input = object.AddComponent<InputManager>();
  auto& keys = object.AddComponent<TableShortcuts>();
  BetPanel(engine, canvas, controller, input, keys);
  SideShowRequest(engine, canvas, controller, input, keys);
  SeatControls(engine, controller, input, keys);
  TableMenu(engine, canvas, input);
  Effects(engine, canvas, controller);
}

}  // namespace scenes
