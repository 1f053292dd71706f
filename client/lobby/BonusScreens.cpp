// The daily bonus panel and its day tiles.
#include <string>

#include "client/lobby/DailyBonusController.h"
#include "client/lobby/DailyBonusItemView.h"
#include "client/lobby/LobbyScreens.h"
#include "client/lobby/LobbyWidgets.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"

namespace lobbyui {
namespace {

using screenkit::Box;
using screenkit::kCream;
using screenkit::Placed;
using screenkit::Stretched;
using screenkit::Text;

constexpr float kTileW = 136, kTileH = 176;

// Fixes only what is the same for each day. The texts stay empty and the sideways position stays 0
// until DailyBonusController fills the tile in.
DailyBonusItemView& Tile(engine::Engine& engine, engine::Object& container) {
  engine::Object& o = Placed(engine, container, "Tile", 0, 0, kTileW, kTileH);
  // With the pivot halfway across, a tile's x is its centre line, which is what the controller's
  // centring sum works out.
  o.transform.pivot = {0.5f, 0};
  auto& tile = o.AddComponent<DailyBonusItemView>();
  tile.imgBackground = &Box(engine, o, "imgBackground", 0, 0, kTileW, kTileH, engine::kWhite, 16);
  tile.txtDay = &Text(engine, o, "txtDay", 0, 8, kTileW, 34, "", 22, kCream);
  // The icon is 68 wide, so starting at 136 / 2 - 34 = 34 leaves 34 free on both sides.
  tile.imgChips = &ChipIcon(engine, o, "imgChips", kTileW / 2 - 34, 48, 68);
  tile.txtPrice = &Text(engine, o, "txtPrice", 0, 124, kTileW, 40, "", 26, kCream);
  tile.txtPrice->Block().SetBold(true);
  return tile;
}

}  // namespace

DailyBonusController& BuildDailyBonus(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "DailyBonus");
  auto& bonus = root.AddComponent<DailyBonusController>();
  engine::Object& panel =
      Modal(engine, root, 1120, 460, "title_daily_bonus", "Daily Bonus", [&bonus] { bonus.Close(); });
  bonus.panel = &panel;
  bonus.description = &Text(engine, panel, "Description", 180, 212, 920, 70, "", 24, kCream);
  bonus.description->Block().SetWrap(true);
  bonus.container = &Placed(engine, panel, "Days", 80, 292, 1120, kTileH);
  // The pitch is 136 + 12 = 148, a gap of 12 between tiles. Seven tiles take 6 * 148 + 136 = 1024
  // of the container's 1120; eight would need 1172.
  bonus.tilePitch = kTileW + 12;
  bonus.tileTemplate = [&engine](engine::Object& container) -> DailyBonusItemView& {
    return Tile(engine, container);
  };
  auto& close = LocalButton(engine, panel, "btnClose", 520, 496, 240, 60, "btn_collect", "Collect");
  close.onClick.AddListener([&bonus] { bonus.Close(); });
  // The controller sits on the root, not on the panel, so it can still receive an answer while the
  // panel is hidden.
  panel.SetActive(false);
  return bonus;
}

}  // namespace lobbyui
