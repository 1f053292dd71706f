#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Limits.h"

namespace protocol {

// Cuts a byte stream into frame bodies. The length is checked as soon as the 4 header bytes are in, so an
// oversized frame is refused before its body is buffered; the buffer never holds more than one frame plus
// the last chunk appended.
class FrameDecoder {
 public:
  enum class Status { kNeedMore, kFrame, kError };

  explicit FrameDecoder(const Limits& limits = Limits{}) : limits_(limits) {}

  void Append(const std::uint8_t* data, std::size_t size);
  // kFrame: body points at the next frame's body, valid until the next Append or Next. kError is final.
  Status Next(std::string_view& body);

  const std::string& Error() const { return error_; }
  // Bytes buffered and not yet returned as a frame (for "truncated frame" reports at end of stream).
  std::size_t Pending() const { return buffer_.size() - offset_; }

 private:
  Limits limits_;
  std::vector<std::uint8_t> buffer_;
  std::size_t offset_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace protocol
