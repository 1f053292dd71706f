/*
 * Turns a ParamObject tree into MessagePack bytes appended to the caller's string. EncodeObject
 * has a Writer walk the tree twice: Measure sums the size, then Write fills the grown string
 * through a raw pointer that each helper advances and returns. The size arithmetic of the first
 * walk must therefore match the second byte for byte. EncodeFrame puts a length header in front,
 * reserved first and filled in once the body's size is known.
 */
#include "protocol/Encoder.h"

#include <fmt/format.h>
#include <bit>
#include <cstring>

#include "protocol/Frame.h"
#include "protocol/ParamArray.h"
#include "protocol/ParamObject.h"

namespace protocol {
namespace {

// Encodes in two passes over the tree: the first checks every limit and counts the bytes, the second
// writes them into space made once, with no checks and no growth left on the way.
class Writer {
 public:
  explicit Writer(const Limits& limits) : limits_(limits) {}

  // Bytes of the object's encoding, or false when it breaks a limit (Error() says which).
  bool Measure(const ParamObject& object, std::uint32_t depth, std::size_t& bytes) {
    // The outermost object is depth 1, so with a maximum of 16 the 17th nested container fails.
    // This also bounds the recursion of Write, which runs only on a tree that passed here.
    if (depth > limits_.maxDepth) return Fail(fmt::format("nesting deeper than {}", limits_.maxDepth));
    if (object.Size() > limits_.maxObjectSize) {
      return Fail(fmt::format("object with {} keys exceeds {}", object.Size(), limits_.maxObjectSize));
    }
    // The sum runs on through the recursion, so the caller starts it at zero. A map of "op" to an
    // int takes 1 (header) + 3 (key) + 5 (value) = 9 bytes.
    bytes += HeaderBytes(object.Size());
    for (const auto& [key, value] : object) {
      if (key.size() > limits_.maxKeyBytes) {
        return Fail(fmt::format("key of {} bytes exceeds {}", key.size(), limits_.maxKeyBytes));
      }
      bytes += StringBytes(key.size());
      if (!MeasureValue(value, depth, bytes)) return false;
    }
    return true;
  }

  // Cannot fail: p needs as much room as Measure counted for the same, unchanged tree. Returns the
  // position after the last byte written.
  static char* Write(const ParamObject& object, char* p) {
    p = Header(p, object.Size(), 0x80, 0xde);
    for (const auto& [key, value] : object) {
      p = String(p, key);
      p = WriteValue(value, p);
    }
    return p;
  }

  const std::string& Error() const { return error_; }

 private:
  bool MeasureValue(const ParamValue& value, std::uint32_t depth, std::size_t& bytes) {
    switch (value.Type()) {
      case ValueType::kNull:
      case ValueType::kBool:
        bytes += 1;
        return true;
      case ValueType::kInt:
        bytes += 5;
        return true;
      case ValueType::kLong:
      case ValueType::kDouble:
        bytes += 9;
        return true;
      case ValueType::kUtfString: {
        const std::size_t size = std::get<std::string>(value.Raw()).size();
        if (size > limits_.maxStringBytes) {
          return Fail(fmt::format("string of {} bytes exceeds {}", size, limits_.maxStringBytes));
        }
        bytes += StringBytes(size);
        return true;
      }
      case ValueType::kObject:
        return Measure(*std::get<std::shared_ptr<ParamObject>>(value.Raw()), depth + 1, bytes);
      case ValueType::kArray: {
        const ParamArray& array = *std::get<std::shared_ptr<ParamArray>>(value.Raw());
        // An array is a level of its own, as an object is, but has no Measure call to check it. An
        // object inside it is measured at depth + 2.
        if (depth + 1 > limits_.maxDepth)
          return Fail(fmt::format("nesting deeper than {}", limits_.maxDepth));
        if (array.Size() > limits_.maxArrayLength) {
          return Fail(fmt::format("array of {} elements exceeds {}", array.Size(), limits_.maxArrayLength));
        }
        bytes += HeaderBytes(array.Size());
        for (const auto& element : array) {
          if (!MeasureValue(element, depth + 1, bytes)) return false;
        }
        return true;
      }
    }
    // WriteValue emits nothing for a type without a case, so such a value has to be stopped here.
    return Fail("unknown value type");
  }

  static char* WriteValue(const ParamValue& value, char* p) {
    const ParamValue::Storage& raw = value.Raw();
    switch (value.Type()) {
      case ValueType::kNull:
        *p = static_cast<char>(0xc0);
        return p + 1;
      case ValueType::kBool:
        *p = static_cast<char>(std::get<bool>(raw) ? 0xc3 : 0xc2);
        return p + 1;
      case ValueType::kInt:
        *p = static_cast<char>(0xd2);
        // The cast keeps the two's complement bits: -2 goes out as d2 ff ff ff fe.
        return Big(p + 1, static_cast<std::uint32_t>(std::get<std::int32_t>(raw)));
      case ValueType::kLong:
        *p = static_cast<char>(0xd3);
        return Big(p + 1, static_cast<std::uint64_t>(std::get<std::int64_t>(raw)));
      case ValueType::kDouble:
        // Whole numbers too keep the double's width on the wire.
        *p = static_cast<char>(0xcb);
        return Big(p + 1, std::bit_cast<std::uint64_t>(std::get<double>(raw)));
      case ValueType::kUtfString:
        return String(p, std::get<std::string>(raw));
      case ValueType::kObject:
        return Write(*std::get<std::shared_ptr<ParamObject>>(raw), p);
      case ValueType::kArray: {
        const ParamArray& array = *std::get<std::shared_ptr<ParamArray>>(raw);
        p = Header(p, array.Size(), 0x90, 0xdc);
        for (const auto& element : array)
          p = WriteValue(element, p);
        return p;
      }
    }
    return p;
  }

  // A map's or an array's count: the fix form below 16, then 16 or 32 bits after its tag.
  static std::size_t HeaderBytes(std::size_t count) { return count < 16 ? 1 : count < 0x10000 ? 3 : 5; }
  // Has to choose the same form as HeaderBytes. 15 map entries give the single byte 8f, 16 give de
  // 00 10. The 32-bit tag directly follows the 16-bit one for maps and arrays alike, hence tag16 +
  // 1.
  static char* Header(char* p, std::size_t count, int fix, int tag16) {
    if (count < 16) {
      *p = static_cast<char>(fix | static_cast<int>(count));
      return p + 1;
    }
    if (count < 0x10000) {
      *p = static_cast<char>(tag16);
      return Big(p + 1, static_cast<std::uint16_t>(count));
    }
    *p = static_cast<char>(tag16 + 1);
    return Big(p + 1, static_cast<std::uint32_t>(count));
  }

  // A str: fixstr below 32 bytes, then str8, str16 and str32.
  static std::size_t StringBytes(std::size_t size) {
    return size + (size < 32 ? 1 : size < 0x100 ? 2 : size < 0x10000 ? 3 : 5);
  }
  // Serves keys and values; the thresholds have to stay those of StringBytes. 31 bytes get the
  // header bf, 32 get d9 20, and 256 get da 01 00.
  static char* String(char* p, const std::string& s) {
    const std::size_t size = s.size();
    if (size < 32) {
      *p++ = static_cast<char>(0xa0 | static_cast<int>(size));
    } else if (size < 0x100) {
      *p++ = static_cast<char>(0xd9);
      *p++ = static_cast<char>(size);
    } else if (size < 0x10000) {
      *p = static_cast<char>(0xda);
      p = Big(p + 1, static_cast<std::uint16_t>(size));
    } else {
      *p = static_cast<char>(0xdb);
      p = Big(p + 1, static_cast<std::uint32_t>(size));
    }
    std::memcpy(p, s.data(), size);
    return p + size;
  }

  // U sets the number of bytes written, so the casts at the call sites are part of the format: 300
  // as uint16_t becomes 01 2c. memcpy is used because p may have any alignment.
  template <class U>
  static char* Big(char* p, U v) {
    if constexpr (std::endian::native == std::endian::little) {
      if constexpr (sizeof(U) == 2) v = __builtin_bswap16(v);
      if constexpr (sizeof(U) == 4) v = __builtin_bswap32(v);
      if constexpr (sizeof(U) == 8) v = __builtin_bswap64(v);
    }
    std::memcpy(p, &v, sizeof v);
    return p + sizeof v;
  }

  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // A reference, so the limits must outlive the Writer; EncodeObject's Writer lives only for the
  // call.
  const Limits& limits_;
  std::string error_;
};

}  // namespace

bool Encoder::EncodeObject(const ParamObject& object, std::string& out) {
  Writer writer(limits_);
  std::size_t bytes = 0;
  if (!writer.Measure(object, 1, bytes)) {
    error_ = writer.Error();
    return false;
  }
  // out is first touched after measuring succeeded, which is how a refused object leaves it
  // unchanged.
  const std::size_t start = out.size();
  out.resize(start + bytes);
  // data() is taken after the resize, which may have moved the buffer.
  Writer::Write(object, out.data() + start);
  return true;
}

bool Encoder::EncodeFrame(const ParamObject& message, std::string& out) {
  const std::size_t start = out.size();
  out.append(kFrameHeaderBytes, '\0');
  if (!EncodeObject(message, out)) {
    // EncodeObject leaves the reserved header bytes in place when it fails, so they are dropped
    // here.
    out.resize(start);
    return false;
  }
  const std::size_t body = out.size() - start - kFrameHeaderBytes;
  // The limits on single values do not bound their sum: two strings of 524288 bytes each pass, yet
  // with their headers they exceed the default frame of 1048576. Passing this check also means the
  // length fits the 32-bit header.
  if (body > limits_.maxFrameBytes) {
    out.resize(start);
    error_ = fmt::format("frame of {} bytes exceeds {}", body, limits_.maxFrameBytes);
    return false;
  }
  WriteFrameLength(static_cast<std::uint32_t>(body), reinterpret_cast<std::uint8_t*>(out.data() + start));
  return true;
}

}  // namespace protocol
