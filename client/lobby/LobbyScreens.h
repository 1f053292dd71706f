#pragma once
// The lobby's screens, built under the "Dashboard" scene's canvas with stable object names (listed in
// docs/scenes.md). BuildLobby makes them all in drawing order and binds their controls.
#include "platform/engine/fwd.h"

class ContestInfoController;
class DailyBonusController;
class DashboardUI;
class PendingRequests;
class PrivateTablePanel;
class SendPointsHandler;
class SettingDialog;
class WonContestDialog;
class ChangeNameDialog;
class RateMyApp;
struct LobbySettings;

namespace lobbyui {

struct LobbyButtons {
  engine::Button* dailyBonus = nullptr;
  engine::Button* freeChips = nullptr;
  engine::Button* sendPoints = nullptr;
  engine::Button* pending = nullptr;   // in the top bar, with the badge
  engine::Button* requests = nullptr;  // the same list from the row of actions
  engine::Button* settings = nullptr;
  engine::Button* play = nullptr;
};

// Background, top bar, carousel, ticker, the last-game banner and the lobby's buttons.
LobbyButtons BuildDashboard(engine::Engine& engine, engine::Object& canvas, DashboardUI& ui);
ContestInfoController& BuildContestPanel(engine::Engine& engine, engine::Object& canvas);
WonContestDialog& BuildWonContestDialog(engine::Engine& engine, engine::Object& canvas,
                                        const LobbySettings& settings);
DailyBonusController& BuildDailyBonus(engine::Engine& engine, engine::Object& canvas);
SendPointsHandler& BuildSendPoints(engine::Engine& engine, engine::Object& canvas);
PendingRequests& BuildPendingRequests(engine::Engine& engine, engine::Object& canvas);
SettingDialog& BuildSettings(engine::Engine& engine, engine::Object& canvas);
ChangeNameDialog& BuildChangeName(engine::Engine& engine, engine::Object& canvas);
RateMyApp& BuildRateMyApp(engine::Engine& engine, engine::Object& canvas, const LobbySettings& settings);
PrivateTablePanel& BuildPrivateTable(engine::Engine& engine, engine::Object& canvas);

// Everything above, in drawing order, with the lobby's buttons bound to the panels.
void BuildLobby(engine::Engine& engine, engine::Object& canvas, const LobbySettings& settings);

}  // namespace lobbyui
