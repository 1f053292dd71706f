#include "client/table/NotificationSystem.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "client/ecs/Contexts.h"
#include "client/ecs/Refs.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/netlib/LoggableText.h"
#include "protocol/ParamObject.h"

NotificationSystem::NotificationSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(TeenPattiMatcher::Notification())),
      _contexts(contexts),
      _countDowns(contexts.teenPatti.GetGroup(TeenPattiMatcher::StartCountDown())) {}

void NotificationSystem::ShowWaitingPanel(bool shown) {
  TeenPattiContext& table = _contexts.teenPatti;
  if (!table.hasTeenPattiRefs()) return;
  if (engine::Object* panel = table.teenPattiRefs().value.waitingForPlayerPanel) panel->SetActive(shown);
}

void NotificationSystem::GameState(const std::string& state, const protocol::ParamObject& params) {
  TeenPattiContext& table = _contexts.teenPatti;
  // One line a state, a few a hand: what a headless run prints as the table plays. The states the table
  // knows are printed as they are; anything else is the server's text, escaped.
  static constexpr std::string_view kKnown[] = {"Stop",    "CountDown",       "Start", "CollectBootAmount",
                                                "Running", "DistributeCards", "Result"};
  if (std::find(std::begin(kKnown), std::end(kKnown), state) != std::end(kKnown)) {
    engine::Log::Info("Table: {}", state);
  } else {
    engine::Log::Info("Table: {}", netlib::LoggableText(state));
  }
  const auto reset = [&] { table.CreateEntity()->isResetGame(true).isDestroy(true); };
  if (state == "Stop") {
    reset();
    ShowWaitingPanel(true);
  } else if (state == "CountDown") {
    reset();
    // A countdown's entity stays after its pass, until the next countdown takes its place: one is kept
    // however many hands the table plays.
    for (TeenPattiEntity* previous : _countDowns.GetEntities(_snapshot))
      previous->isDestroy(true);
    table.CreateEntity()->AddStartCountDown(params.FindInt("time").value_or(0));
    ShowWaitingPanel(false);
  } else if (state == "Start") {
    reset();
    ShowWaitingPanel(false);
  } else if (state == "CollectBootAmount") {
    table.CreateEntity()->AddCollectBootCommand(params.FindLong("boot").value_or(0)).isDestroy(true);
    ShowWaitingPanel(false);
  } else if (state == "DistributeCards") {
    table.CreateEntity()->isDistributeCard(true);
    ShowWaitingPanel(false);
  } else if (state == "Running") {
    table.CreateEntity()->isGameRunning(true).isDestroy(true);
    ShowWaitingPanel(false);
  } else if (state == "Result") {
    table.CreateEntity()
        ->AddResultDeclareCommand(params.FindBool("game_over").value_or(false))
        .isDestroy(true);
    table.CreateEntity()->isGameOver(true).isDestroy(true);
    ShowWaitingPanel(false);
  }
}

void NotificationSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  TeenPattiContext& table = _contexts.teenPatti;
  // One state a pass: a state's resets reach the views at the end of the pass that took it, so a later
  // state of the same batch (a slow frame may read Start to Running at once) would be undone by them. It
  // waits for the next pass, and what came after it with it, in order.
  bool stateTaken = false, deferring = false;
  for (TeenPattiEntity* e : entities) {
    const auto params = e->notification().value;
    if (!params) {
      e->isDestroy(true);
      continue;
    }
    if (!deferring && stateTaken && params->ContainsKey("game-state")) deferring = true;
    if (deferring) {
      e->ReplaceNotification(params);
      continue;
    }
    if (params->ContainsKey("game-state")) {
      stateTaken = true;
      if (const std::string* state = params->FindUtfString("game-state")) {
        GameState(*state, *params);
      } else {
        engine::Log::Error("A notification's \"game-state\" is not a string; ignored");
      }
    } else if (params->ContainsKey("side_show_accept")) {
      const std::string* from = params->FindUtfString("from_id");
      const std::string* to = params->FindUtfString("to_id");
      table.CreateEntity()->AddSideShowAccept(from ? *from : std::string(), to ? *to : std::string());
    } else if (params->ContainsKey("place_bet")) {
      const std::string* id = params->FindUtfString("id");
      table.CreateEntity()->AddPlayerBetCommand(id ? *id : std::string(),
                                                params->FindLong("bet").value_or(0));
    }
    e->isDestroy(true);
  }
}
