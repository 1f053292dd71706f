#pragma once

#include <cstdint>

namespace protocol {

// Sent in the handshake. A server refuses clients below its minimum with ErrorCode::kVersionTooOld.
inline constexpr std::int32_t kProtocolVersion = 1;
inline constexpr std::int32_t kMinimumProtocolVersion = 1;
inline constexpr std::uint16_t kDefaultPort = 9933;

}  // namespace protocol
