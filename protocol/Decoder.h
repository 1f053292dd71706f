#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Limits.h"
#include "protocol/fwd.h"

namespace protocol {

// Reads one MessagePack map into a ParamObject in a single pass over the bytes. The integer type comes from
// the encoding byte, not the value: 0xd2 is an int and 0xd3 a long whatever the number. Compact integer
// encodings (fixint, int8/16, uint8/16/32) written by other implementations are read as int when the value
// fits 32 bits and as long otherwise; float32 is read as double.
//
// Refused: trailing bytes, non-string keys, duplicate keys, invalid UTF-8, bin and ext values, and anything
// beyond the limits, which are checked before anything is allocated for the value.
class Decoder {
 public:
  // Maps up to this many keys look each key up as it arrives; bigger ones are checked once, sorted.
  static constexpr std::uint32_t kLinearKeyCheck = 16;

  explicit Decoder(const Limits& limits = Limits{}) : limits_(limits) {}

  // Fills out (cleared first). On failure Error() holds the reason and the byte offset.
  bool DecodeObject(std::string_view bytes, ParamObject& out);
  // A new object for the bytes, as a message body: every object and array in it holds its entries in its
  // own allocation. Null on failure, with the reason in Error().
  std::shared_ptr<ParamObject> Decode(std::string_view bytes);

  const std::string& Error() const { return error_; }

 private:
  // Points the reader at bytes and checks the frame limit.
  bool Start(std::string_view bytes);
  bool ReadValue(ParamValue& out, std::uint32_t depth);
  // The limits on a map or array of count entries at depth, checked before anything is allocated for it.
  [[gnu::always_inline]] bool CheckMap(std::uint32_t count, std::uint32_t depth);
  [[gnu::always_inline]] bool CheckArray(std::uint32_t count, std::uint32_t depth);
  bool ReadEntries(std::uint32_t count, ParamObject& out, std::uint32_t depth);
  // Duplicate keys of a map too big for the per-key scan that small maps get.
  bool CheckUniqueKeys(const ParamObject& object);
  bool ReadElements(std::uint32_t count, ParamArray& out, std::uint32_t depth);
  [[gnu::always_inline]] bool ReadText(std::uint32_t length, std::uint32_t limit, std::string_view& out);
  [[gnu::always_inline]] bool ReadMapHeader(std::uint32_t& count);
  [[gnu::always_inline]] bool Need(std::size_t bytes);
  [[gnu::always_inline]] std::uint64_t ReadBig(int bytes);
  [[gnu::cold, gnu::noinline]] bool Fail(std::string_view what);

  // The keys of a big map while its duplicates are looked for: each key's summary and place, and the texts
  // of keys that share a summary.
  struct SortedKey {
    std::uint64_t summary;
    std::uint32_t index;
  };

  Limits limits_;
  std::vector<SortedKey> keys_;
  std::vector<std::string_view> texts_;
  const std::uint8_t* begin_ = nullptr;
  const std::uint8_t* p_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::string error_;
};

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace protocol
