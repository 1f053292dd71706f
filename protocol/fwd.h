#pragma once
// Forward declarations of the wire codec's public types.

#include <cstdint>

namespace protocol {

enum class ValueType : std::uint8_t;
enum class MessageType : std::int32_t;
enum class ErrorCode : std::int32_t;
class ParamValue;
class ParamObject;
class ParamArray;
class ParamError;
struct Limits;
struct Message;
class FrameDecoder;
class Decoder;
class Encoder;

}  // namespace protocol
