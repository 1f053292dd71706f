#pragma once

#include <cstddef>
#include <cstdint>

namespace protocol {

// A frame is a 4-byte big-endian body length followed by the body, one MessagePack map.
inline constexpr std::size_t kFrameHeaderBytes = 4;

inline std::uint32_t ReadFrameLength(const std::uint8_t* header) {
  return (std::uint32_t{header[0]} << 24) | (std::uint32_t{header[1]} << 16) |
         (std::uint32_t{header[2]} << 8) | std::uint32_t{header[3]};
}

inline void WriteFrameLength(std::uint32_t length, std::uint8_t* header) {
  header[0] = static_cast<std::uint8_t>(length >> 24);
  header[1] = static_cast<std::uint8_t>(length >> 16);
  header[2] = static_cast<std::uint8_t>(length >> 8);
  header[3] = static_cast<std::uint8_t>(length);
}

}  // namespace protocol
