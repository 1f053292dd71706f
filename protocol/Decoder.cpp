#include "protocol/Decoder.h"

#include <fmt/format.h>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "protocol/ParamArray.h"
#include "protocol/ParamObject.h"

namespace protocol {

bool IsValidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* end = s + text.size();
  while (s < end) {
    // Most of the wire is ASCII: skip it 32 bytes at a time, then eight.
    while (end - s >= 32) {
      std::uint64_t words[4];
      std::memcpy(words, s, 32);
      if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) break;
      s += 32;
    }
    while (end - s >= 8) {
      std::uint64_t word;
      std::memcpy(&word, s, 8);
      if (word & 0x8080808080808080ull) break;
      s += 8;
    }
    if (s >= end) break;
    std::uint8_t c = *s;
    if (c < 0x80) {
      ++s;
      continue;
    }
    int extra;
    std::uint32_t cp;
    if ((c & 0xe0) == 0xc0) {
      extra = 1;
      cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      extra = 2;
      cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (end - s <= extra) return false;
    for (int i = 1; i <= extra; ++i) {
      if ((s[i] & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (s[i] & 0x3f);
    }
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    s += extra + 1;
  }
  return true;
}

bool Decoder::Fail(std::string_view what) {
  error_ = fmt::format("at byte {}: {}", p_ - begin_, what);
  return false;
}

inline bool Decoder::Need(std::size_t bytes) {
  if (static_cast<std::size_t>(end_ - p_) < bytes) return Fail("truncated value");
  return true;
}

inline std::uint64_t Decoder::ReadBig(int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v = (v << 8) | p_[i];
  p_ += bytes;
  return v;
}

bool Decoder::Start(std::string_view bytes) {
  begin_ = p_ = reinterpret_cast<const std::uint8_t*>(bytes.data());
  end_ = p_ + bytes.size();
  error_.clear();
  if (bytes.size() > limits_.maxFrameBytes) {
    return Fail(fmt::format("{} bytes exceed the frame limit of {}", bytes.size(), limits_.maxFrameBytes));
  }
  return true;
}

bool Decoder::DecodeObject(std::string_view bytes, ParamObject& out) {
  out.Clear();
  if (!Start(bytes)) return false;
  std::uint32_t count = 0;
  if (!ReadMapHeader(count) || !CheckMap(count, 1)) return false;
  out.Reserve(count);
  if (!ReadEntries(count, out, 1)) return false;
  if (p_ != end_) return Fail(fmt::format("{} trailing bytes after the message", end_ - p_));
  return true;
}

std::shared_ptr<ParamObject> Decoder::Decode(std::string_view bytes) {
  if (!Start(bytes)) return nullptr;
  std::uint32_t count = 0;
  if (!ReadMapHeader(count) || !CheckMap(count, 1)) return nullptr;
  auto out = ParamObject::Create(count);
  if (!ReadEntries(count, *out, 1)) return nullptr;
  if (p_ != end_) {
    Fail(fmt::format("{} trailing bytes after the message", end_ - p_));
    return nullptr;
  }
  return out;
}

inline bool Decoder::ReadMapHeader(std::uint32_t& count) {
  if (!Need(1)) return false;
  const std::uint8_t b = *p_;
  if ((b & 0xf0) == 0x80) {
    ++p_;
    count = b & 0x0f;
    return true;
  }
  if (b == 0xde || b == 0xdf) {
    const int width = b == 0xde ? 2 : 4;
    if (!Need(1 + width)) return false;
    ++p_;
    count = static_cast<std::uint32_t>(ReadBig(width));
    return true;
  }
  return Fail("expected an object (msgpack map)");
}

namespace {

// True when no byte has its top bit set: the common case of keys and texts, checked a word at a time.
inline bool AllAscii(const std::uint8_t* s, std::size_t n) {
  std::uint64_t high = 0;
  for (; n >= 8; s += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, s, 8);
    high |= word;
  }
  for (; n > 0; ++s, --n)
    high |= *s;
  return (high & 0x8080808080808080ull) == 0;
}

}  // namespace

inline bool Decoder::ReadText(std::uint32_t length, std::uint32_t limit, std::string_view& out) {
  if (length > limit) return Fail(fmt::format("string of {} bytes exceeds the limit of {}", length, limit));
  if (!Need(length)) return false;
  std::string_view text(reinterpret_cast<const char*>(p_), length);
  // Short texts skip the full check when they are plain ASCII; long ones go straight to it, which skips
  // ASCII runs itself.
  if (!(length <= 64 && AllAscii(p_, length)) && !IsValidUtf8(text)) return Fail("string is not valid UTF-8");
  out = text;
  p_ += length;
  return true;
}

inline bool Decoder::CheckMap(std::uint32_t count, std::uint32_t depth) {
  if (depth > limits_.maxDepth) return Fail(fmt::format("nesting deeper than {}", limits_.maxDepth));
  if (count > limits_.maxObjectSize) {
    return Fail(fmt::format("object of {} keys exceeds the limit of {}", count, limits_.maxObjectSize));
  }
  // Each entry needs at least two bytes, so a count the remaining input cannot hold is refused before the
  // reservation for it trusts it.
  if (count > static_cast<std::size_t>(end_ - p_) / 2) return Fail("object count larger than its bytes");
  return true;
}

inline bool Decoder::CheckArray(std::uint32_t count, std::uint32_t depth) {
  if (depth > limits_.maxDepth) return Fail(fmt::format("nesting deeper than {}", limits_.maxDepth));
  if (count > limits_.maxArrayLength) {
    return Fail(fmt::format("array of {} elements exceeds the limit of {}", count, limits_.maxArrayLength));
  }
  if (count > static_cast<std::size_t>(end_ - p_)) return Fail("array length larger than its bytes");
  return true;
}

bool Decoder::ReadEntries(std::uint32_t count, ParamObject& out, std::uint32_t depth) {
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!Need(1)) return false;
    const std::uint8_t b = *p_;
    std::uint32_t length;
    if ((b & 0xe0) == 0xa0) {
      ++p_;
      length = b & 0x1f;
    } else if (b == 0xd9 || b == 0xda || b == 0xdb) {
      const int width = b == 0xd9 ? 1 : b == 0xda ? 2 : 4;
      if (!Need(1 + width)) return false;
      ++p_;
      length = static_cast<std::uint32_t>(ReadBig(width));
    } else {
      return Fail("object key is not a string");
    }
    std::string_view key;
    if (!ReadText(length, limits_.maxKeyBytes, key)) return false;
    if (count <= kLinearKeyCheck && out.ContainsKey(key)) {
      return Fail(fmt::format("duplicate key \"{}\"", key));
    }
    if (!ReadValue(out.AppendSlot(key), depth)) return false;
  }
  return count <= kLinearKeyCheck || CheckUniqueKeys(out);
}

namespace {

// A cheap summary of a key (its length and its first and last eight bytes) that orders most keys without
// looking at their text. Two keys with the same summary are compared by text, so a sender who picks keys
// that collide only makes the comparisons longer, never more numerous.
std::uint64_t KeySummary(std::string_view key) {
  const std::size_t n = key.size();
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  if (n >= 8) {
    std::memcpy(&head, key.data(), 8);
    std::memcpy(&tail, key.data() + n - 8, 8);
  } else if (n > 0) {
    std::memcpy(&head, key.data(), n);
  }
  std::uint64_t h = (head ^ (n << 56)) * 0x9e3779b97f4a7c15ull;
  h ^= (tail + (h >> 29)) * 0xbf58476d1ce4e5b9ull;
  return h ^ (h >> 31);
}

}  // namespace

bool Decoder::CheckUniqueKeys(const ParamObject& object) {
  // Sorted once rather than searched per key: a map of n keys costs n log n comparisons whatever keys a
  // sender picks (a hash set's worst case would be the sender's to choose). The keys are sorted by their
  // summaries, integers; only keys whose summaries are equal are then sorted by their text, so a sender
  // who makes every summary the same gets one sort of the texts and no more. Both lists are the decoder's
  // own and keep their capacity, so a big map costs no allocation once one has been seen.
  const auto& entries = object.Entries();
  keys_.clear();
  keys_.reserve(entries.size());
  for (std::uint32_t i = 0; i < entries.size(); ++i)
    keys_.push_back({KeySummary(entries[i].first), i});
  std::sort(keys_.begin(), keys_.end(),
            [](const SortedKey& a, const SortedKey& b) { return a.summary < b.summary; });
  for (auto run = keys_.begin(); run != keys_.end();) {
    auto next = run + 1;
    while (next != keys_.end() && next->summary == run->summary)
      ++next;
    if (next - run > 1) {
      texts_.clear();
      for (auto k = run; k != next; ++k)
        texts_.push_back(entries[k->index].first);
      std::sort(texts_.begin(), texts_.end());
      const auto twice = std::adjacent_find(texts_.begin(), texts_.end());
      if (twice != texts_.end()) return Fail(fmt::format("duplicate key \"{}\"", *twice));
    }
    run = next;
  }
  return true;
}

bool Decoder::ReadElements(std::uint32_t count, ParamArray& out, std::uint32_t depth) {
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!ReadValue(out.AppendSlot(), depth)) return false;
  }
  return true;
}

bool Decoder::ReadValue(ParamValue& out, std::uint32_t depth) {
  if (!Need(1)) return false;
  const std::uint8_t b = *p_;
  auto compactInt = [&](std::int64_t v) {
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
      out.storage_.emplace<std::int32_t>(static_cast<std::int32_t>(v));
    } else {
      out.storage_.emplace<std::int64_t>(v);
    }
    return true;
  };
  if (b <= 0x7f) {
    ++p_;
    return compactInt(b);
  }
  if (b >= 0xe0) {
    ++p_;
    return compactInt(static_cast<std::int8_t>(b));
  }
  if ((b & 0xe0) == 0xa0) {
    ++p_;
    std::string_view text;
    if (!ReadText(b & 0x1f, limits_.maxStringBytes, text)) return false;
    out.storage_.emplace<std::string>(text.data(), text.size());
    return true;
  }
  if ((b & 0xf0) == 0x80 || b == 0xde || b == 0xdf) {
    std::uint32_t count = 0;
    if (!ReadMapHeader(count) || !CheckMap(count, depth + 1)) return false;
    auto& object = out.storage_.emplace<std::shared_ptr<ParamObject>>(ParamObject::Create(count));
    return ReadEntries(count, *object, depth + 1);
  }
  if ((b & 0xf0) == 0x90 || b == 0xdc || b == 0xdd) {
    std::uint32_t count;
    if ((b & 0xf0) == 0x90) {
      ++p_;
      count = b & 0x0f;
    } else {
      const int width = b == 0xdc ? 2 : 4;
      if (!Need(1 + width)) return false;
      ++p_;
      count = static_cast<std::uint32_t>(ReadBig(width));
    }
    if (!CheckArray(count, depth + 1)) return false;
    auto& array = out.storage_.emplace<std::shared_ptr<ParamArray>>(ParamArray::Create(count));
    return ReadElements(count, *array, depth + 1);
  }
  // Fixed-size types: the byte after the tag starts the payload.
  auto payload = [&](int bytes) {
    if (!Need(1 + static_cast<std::size_t>(bytes))) return false;
    ++p_;
    return true;
  };
  switch (b) {
    case 0xc0:
      ++p_;
      out.storage_.emplace<std::monostate>();
      return true;
    case 0xc2:
      ++p_;
      out.storage_.emplace<bool>(false);
      return true;
    case 0xc3:
      ++p_;
      out.storage_.emplace<bool>(true);
      return true;
    case 0xcc:
      if (!payload(1)) return false;
      return compactInt(static_cast<std::int64_t>(ReadBig(1)));
    case 0xcd:
      if (!payload(2)) return false;
      return compactInt(static_cast<std::int64_t>(ReadBig(2)));
    case 0xce:
      if (!payload(4)) return false;
      return compactInt(static_cast<std::int64_t>(ReadBig(4)));
    case 0xcf: {
      if (!payload(8)) return false;
      const std::uint64_t v = ReadBig(8);
      if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return Fail("unsigned integer above the long range");
      }
      out.storage_.emplace<std::int64_t>(static_cast<std::int64_t>(v));
      return true;
    }
    case 0xd0:
      if (!payload(1)) return false;
      return compactInt(static_cast<std::int8_t>(ReadBig(1)));
    case 0xd1:
      if (!payload(2)) return false;
      return compactInt(static_cast<std::int16_t>(ReadBig(2)));
    case 0xd2:
      if (!payload(4)) return false;
      out.storage_.emplace<std::int32_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadBig(4))));
      return true;
    case 0xd3:
      if (!payload(8)) return false;
      out.storage_.emplace<std::int64_t>(static_cast<std::int64_t>(ReadBig(8)));
      return true;
    case 0xca:
      if (!payload(4)) return false;
      out.storage_.emplace<double>(std::bit_cast<float>(static_cast<std::uint32_t>(ReadBig(4))));
      return true;
    case 0xcb:
      if (!payload(8)) return false;
      out.storage_.emplace<double>(std::bit_cast<double>(ReadBig(8)));
      return true;
    case 0xd9:
    case 0xda:
    case 0xdb: {
      const int width = b == 0xd9 ? 1 : b == 0xda ? 2 : 4;
      if (!payload(width)) return false;
      std::string_view text;
      if (!ReadText(static_cast<std::uint32_t>(ReadBig(width)), limits_.maxStringBytes, text)) return false;
      out.storage_.emplace<std::string>(text.data(), text.size());
      return true;
    }
    case 0xc4:
    case 0xc5:
    case 0xc6:
      return Fail("binary values are not part of the protocol");
    default:
      return Fail(fmt::format("unsupported msgpack type 0x{:02x}", b));
  }
}

}  // namespace protocol
