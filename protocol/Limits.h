#pragma once

#include <cstddef>
#include <cstdint>

namespace protocol {

// Bounds on what a peer may send. Every decoder checks them before it allocates, so a hostile length
// field costs nothing but a closed connection.
struct Limits {
  std::uint32_t maxFrameBytes = 1024 * 1024;  // body bytes after the 4-byte length
  std::uint32_t maxDepth = 16;                // nesting of objects and arrays; the message itself is depth 1
  std::uint32_t maxStringBytes = 512 * 1024;  // one UTF string value
  std::uint32_t maxKeyBytes = 255;            // one object key
  std::uint32_t maxArrayLength = 10000;       // elements of one array
  std::uint32_t maxObjectSize = 1000;         // keys of one object
};

}  // namespace protocol
