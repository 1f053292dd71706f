/*
 * Fetches the text under "value" from a payload and logs when it is absent; the Read templates
 * build on this and log parse errors the same way.
 */
#include "client/lobby/LobbyAnswer.h"

#include "platform/engine/Log.h"
#include "protocol/ParamObject.h"

namespace lobbyanswer {

void LogBad(std::string_view answer, std::string_view why) {
  engine::Log::Warning("Lobby answer \"{}\" ignored: {}", answer, why);
}

const std::string* ValueText(std::string_view answer, const ParamObjectPtr& payload) {
  const std::string* text = payload ? payload->FindUtfString("value") : nullptr;
  if (text == nullptr) LogBad(answer, "no text \"value\"");
  return text;
}

}  // namespace lobbyanswer
