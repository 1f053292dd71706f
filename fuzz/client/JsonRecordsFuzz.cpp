// The client's readers of JSON it did not write: the language list, the records lobby answers carry
// in their "value" text, and the shuffle witness file kept in the player's profile. Every input must end in a
// value or a clear error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/history/WitnessFile.h"
#include "client/net/BaseResponse.h"
#include "client/services/language/LanguageList.h"
#include "client/services/language/LanguageListError.h"

namespace jsonfuzz {
struct Row {
  std::string name;
  std::int64_t amount = 0;
  double share = 0;
  bool open = false;
};
ENGINE_JSON_RECORD(Row, name, amount, share, open)
}  // namespace jsonfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    LanguageList::Parse(text, "fuzz");
  } catch (const LanguageListError&) {
  }
  std::string error;
  (void)ReadJsonArray<std::vector<jsonfuzz::Row>>(text, "rows", &error);
  (void)ReadJsonRecord<jsonfuzz::Row>(text, "row", &error);
  if (const auto hands = WitnessFile::Parse(text, "fuzz", error)) (void)WitnessFile::Write(*hands, "fuzz");
  return 0;
}
