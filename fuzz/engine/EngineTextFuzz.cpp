// Feeds arbitrary bytes to the engine's text decoders: rich-text parsing and script splitting with
// shaping, JSON records and the automation language. Any crash or sanitizer report is a bug.
#include <SDL2/SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Automation.h"
#include "platform/engine/Color.h"
#include "platform/engine/FontLibrary.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/RichText.h"
#include "platform/engine/TextBlock.h"

namespace enginefuzz {
struct Record {
  long long id = 0;
  std::string sender;
  double amount = 0;
  std::vector<int> days;
};
ENGINE_JSON_RECORD(Record, id, sender, amount, days)
}  // namespace enginefuzz

namespace {

engine::FontLibrary& Fonts() {
  static bool ttf = TTF_Init() == 0;
  (void)ttf;
  static engine::FontLibrary fonts;
  return fonts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<engine::TextSpan> spans;
  engine::RichText::Parse(text, engine::TextSpan{}, spans);
  engine::RichText::KeepSyllablesWhole(spans);
  (void)engine::Color::Parse(text.substr(0, 12));

  if (size < 512) {
    engine::TextBlock block;
    block.SetWrap(true);
    block.SetText(text);
    block.Layout(Fonts(), 200);
  }

  enginefuzz::Record r;
  std::string error;
  engine::ReadJson(text, r, &error);

  engine::Automation script;
  script.Load(text, &error);
  return 0;
}
