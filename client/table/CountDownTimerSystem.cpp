/*
 * Turns the room's state and remaining time into the countdown banner: shown with fresh text while
 * time is left, hidden otherwise. The format is fetched once in the constructor, so each pass only
 * fills in the number.
 */
#include "client/table/CountDownTimerSystem.h"

#include <charconv>

#include "client/ecs/Contexts.h"
#include "client/ecs/Refs.h"
#include "client/services/language/LanguageManager.h"
#include "client/table/ICountDownView.h"
#include "client/table/TableTexts.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
}  // namespace

CountDownTimerSystem::CountDownTimerSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(M::AllOf({L::Room, L::GameState, L::Time}))),
      _contexts(contexts),
      _format(LanguageManager::GetString("game_start_count_down", "Game will start in {0} seconds..")) {}

void CountDownTimerSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  TeenPattiContext& table = _contexts.teenPatti;
  if (!table.hasTeenPattiRefs() || table.teenPattiRefs().value.countDownView == nullptr) return;
  ICountDownView& view = *table.teenPattiRefs().value.countDownView;
  for (TeenPattiEntity* e : entities) {
    // With the default text, a time of 5 reads "Game will start in 5 seconds.."; a time of 0 hides
    // the banner even in "CountDown".
    if (e->gameState().value == "CountDown" && e->time().value > 0) {
      view.Show();
      // Made in a kept text: the count changes every second.
      char count[16];
      // No terminating zero is written, so the length comes from the returned pointer.
      const auto written = std::to_chars(count, count + sizeof count, e->time().value);
      tabletexts::FormatInto(_text, _format,
                             std::string_view(count, static_cast<std::size_t>(written.ptr - count)));
      view.SetText(_text);
    } else {
      view.Hide();
    }
  }
}
