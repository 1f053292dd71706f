#include "protocol/Encoder.h"

#define MSGPACK_NO_BOOST 1
#include <msgpack/pack.hpp>

#include <fmt/format.h>
#include <bit>
#include <cstring>

#include "protocol/Frame.h"
#include "protocol/ParamArray.h"
#include "protocol/ParamObject.h"

namespace protocol {
namespace {

struct StringSink {
  std::string& out;
  void write(const char* data, std::size_t size) { out.append(data, size); }
};

class Writer {
 public:
  Writer(std::string& out, const Limits& limits) : sink_{out}, packer_(sink_), limits_(limits) {}

  bool Object(const ParamObject& object, std::uint32_t depth) {
    if (depth > limits_.maxDepth) return Fail(fmt::format("nesting deeper than {}", limits_.maxDepth));
    if (object.Size() > limits_.maxObjectSize) {
      return Fail(fmt::format("object with {} keys exceeds {}", object.Size(), limits_.maxObjectSize));
    }
    packer_.pack_map(static_cast<std::uint32_t>(object.Size()));
    for (const auto& [key, value] : object) {
      if (key.size() > limits_.maxKeyBytes) {
        return Fail(fmt::format("key of {} bytes exceeds {}", key.size(), limits_.maxKeyBytes));
      }
      packer_.pack_str(static_cast<std::uint32_t>(key.size()));
      packer_.pack_str_body(key.data(), static_cast<std::uint32_t>(key.size()));
      if (!Value(value, depth)) return false;
    }
    return true;
  }

  bool Array(const ParamArray& array, std::uint32_t depth) {
    if (depth > limits_.maxDepth) return Fail(fmt::format("nesting deeper than {}", limits_.maxDepth));
    if (array.Size() > limits_.maxArrayLength) {
      return Fail(fmt::format("array of {} elements exceeds {}", array.Size(), limits_.maxArrayLength));
    }
    packer_.pack_array(static_cast<std::uint32_t>(array.Size()));
    for (const auto& value : array) {
      if (!Value(value, depth)) return false;
    }
    return true;
  }

  const std::string& Error() const { return error_; }

 private:
  bool Value(const ParamValue& value, std::uint32_t depth) {
    switch (value.Type()) {
      case ValueType::kNull:
        packer_.pack_nil();
        return true;
      case ValueType::kBool:
        if (value.AsBool()) {
          packer_.pack_true();
        } else {
          packer_.pack_false();
        }
        return true;
      case ValueType::kInt:
        packer_.pack_fix_int32(value.AsInt());
        return true;
      case ValueType::kLong:
        packer_.pack_fix_int64(value.AsLong());
        return true;
      case ValueType::kDouble: {
        char buf[9];
        buf[0] = static_cast<char>(0xcb);
        std::uint64_t bits = std::bit_cast<std::uint64_t>(value.AsDouble());
        for (int i = 0; i < 8; ++i)
          buf[1 + i] = static_cast<char>(bits >> (56 - 8 * i));
        sink_.write(buf, sizeof buf);
        return true;
      }
      case ValueType::kUtfString: {
        const std::string& s = value.AsUtfString();
        if (s.size() > limits_.maxStringBytes) {
          return Fail(fmt::format("string of {} bytes exceeds {}", s.size(), limits_.maxStringBytes));
        }
        packer_.pack_str(static_cast<std::uint32_t>(s.size()));
        packer_.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
        return true;
      }
      case ValueType::kObject:
        return Object(*value.AsObject(), depth + 1);
      case ValueType::kArray:
        return Array(*value.AsArray(), depth + 1);
    }
    return Fail("unknown value type");
  }

  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  StringSink sink_;
  msgpack::packer<StringSink> packer_;
  const Limits& limits_;
  std::string error_;
};

}  // namespace

bool Encoder::EncodeObject(const ParamObject& object, std::string& out) {
  const std::size_t start = out.size();
  Writer writer(out, limits_);
  if (!writer.Object(object, 1)) {
    out.resize(start);
    error_ = writer.Error();
    return false;
  }
  return true;
}

bool Encoder::EncodeFrame(const ParamObject& message, std::string& out) {
  const std::size_t start = out.size();
  out.append(kFrameHeaderBytes, '\0');
  if (!EncodeObject(message, out)) {
    out.resize(start);
    return false;
  }
  const std::size_t body = out.size() - start - kFrameHeaderBytes;
  if (body > limits_.maxFrameBytes) {
    out.resize(start);
    error_ = fmt::format("frame of {} bytes exceeds {}", body, limits_.maxFrameBytes);
    return false;
  }
  WriteFrameLength(static_cast<std::uint32_t>(body), reinterpret_cast<std::uint8_t*>(out.data() + start));
  return true;
}

}  // namespace protocol
