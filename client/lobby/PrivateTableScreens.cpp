// The private-table dialog of the lobby: a boot and the bots switch to create a table, and a field for a
// friend's table code.
#include "client/lobby/CustomToggle.h"
#include "client/lobby/LobbyScreens.h"
#include "client/lobby/LobbyWidgets.h"
#include "client/lobby/PrivateTablePanel.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/TextInput.h"

namespace lobbyui {
namespace {

using screenkit::Box;
using screenkit::kCream;
using screenkit::kGold;
using screenkit::Stretched;
using screenkit::Text;

constexpr float kW = 720, kH = 480;
// The frame's corner, 280 and 120, worked out as Modal does from the same size. Content is placed
// from it because the panel covers the whole canvas.
constexpr float kX = (1280 - kW) / 2, kY = (720 - kH) / 2;

}  // namespace

PrivateTablePanel& BuildPrivateTable(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "PrivateTable");
  // Lives on the root, not on the panel, so closing the dialog hides only the panel and leaves the
  // view's own object active.
  auto& view = root.AddComponent<PrivateTablePanel>();
  // The view must exist first, as the back key's callback refers to it; view.panel can only be set
  // afterwards, when Modal returns.
  engine::Object& panel =
      Modal(engine, root, kW, kH, "private_title", "Private Table", [&view] { view.Close(); });
  view.panel = &panel;
  LocalText(engine, panel, "Hint", kX + 40, kY + 86, kW - 80, 30, "private_hint",
            "Create a table for your friends, then share its code.", 20, kMuted);

  LocalText(engine, panel, "BootCaption", kX + 60, kY + 136, 200, 52, "private_boot", "Boot", 24, kCream,
            engine::HAlign::Left);
  // The row leaves 8 pixels between its parts: minus ends at 348, the value spans 356 to 556 and
  // plus starts at 564.
  auto& minus = screenkit::TextButton(engine, panel, "btnBootMinus", kX + 300, kY + 138, 48, 48, "−");
  // Empty until Refresh writes the amount when the dialog opens.
  view.txtBoot = &Text(engine, panel, "BootValue", kX + 356, kY + 136, 200, 52, "", 32, kGold);
  auto& plus = screenkit::TextButton(engine, panel, "btnBootPlus", kX + 564, kY + 138, 48, 48, "+");
  minus.onClick.AddListener([&view] { view.Step(-1); });
  plus.onClick.AddListener([&view] { view.Step(1); });

  LocalText(engine, panel, "BotsCaption", kX + 60, kY + 200, 220, 48, "private_bots", "Bots may play", 24,
            kCream, engine::HAlign::Left);
  // The switch is 120 wide from 396, so it is centred at 456, under the boot value.
  view.botsToggle = &Switch(engine, panel, "toggleBots", kX + 396, kY + 202);

  view.btnCreate =
      &LocalButton(engine, panel, "btnCreate", kX + 250, kY + 268, 220, 58, "private_create", "Create");
  view.btnCreate->onClick.AddListener([&view] { view.Create(); });

  Box(engine, panel, "Rule", kX + 40, kY + 348, kW - 80, 2, engine::Color::Rgb(0x2e6b50));
  LocalText(engine, panel, "CodeCaption", kX + 40, kY + 358, kW - 80, 30, "private_have_code",
            "Have a friend's table code?", 20, kCream, engine::HAlign::Left);
  // The field ends at 460 and Join spans 480 to 680, which lines up with the right end of the rule
  // above.
  view.inputCode =
      &Field(engine, panel, "inputCode", kX + 40, kY + 396, 420, 52, "private_enter_code", "Enter code");
  view.inputCode->characterLimit = 16;
  auto& join =
      LocalButton(engine, panel, "btnJoinCode", kX + 480, kY + 396, 200, 52, "btn_join_table", "Join");
  join.onClick.AddListener([&view] { view.JoinByCode(); });

  auto& close =
      screenkit::TextButton(engine, panel, "btnClose", kX + kW - 56, kY + 18, 40, 40, "×", kSecondary);
  close.onClick.AddListener([&view] { view.Close(); });
  // Modal returns the panel visible; it has to stay hidden until Open.
  panel.SetActive(false);
  return view;
}

}  // namespace lobbyui
