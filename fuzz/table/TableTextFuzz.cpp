// The server's readers of text it did not write: card text (support commands, hands in requests) and the
// game's configuration file. Every input must end in a value or a clear error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/lobby/LobbyConfig.h"
#include "server/table/CardText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = server::CardText::Parse(text);
  if (parsed.ok()) {
    // What was read is written back the same way.
    auto again = server::CardText::Parse(server::CardText::Format(parsed.cards));
    if (!again.ok() || again.cards.size() != parsed.cards.size()) __builtin_trap();
  }
  std::string error;
  (void)server::lobby::LobbyConfig::FromJson(text, 1'700'000'000, error);
  return 0;
}
