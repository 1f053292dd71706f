/*
 * Collects stream chunks in one buffer and hands out complete bodies as views into it, advancing
 * an offset instead of erasing; a bad length sets a flag that stops both methods for good.
 */
#include "protocol/FrameDecoder.h"

#include <fmt/format.h>

#include "protocol/Frame.h"

namespace protocol {

void FrameDecoder::Append(const std::uint8_t* data, std::size_t size) {
  if (failed_) return;
  // Drop what was consumed before growing, so a long session does not keep old frames around.
  if (offset_ > 0 && (offset_ == buffer_.size() || offset_ > buffer_.size() / 2)) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(offset_));
    offset_ = 0;
  }
  buffer_.insert(buffer_.end(), data, data + size);
}

FrameDecoder::Status FrameDecoder::Next(std::string_view& body) {
  if (failed_) return Status::kError;
  const std::size_t available = buffer_.size() - offset_;
  if (available < kFrameHeaderBytes) return Status::kNeedMore;
  const std::uint32_t length = ReadFrameLength(buffer_.data() + offset_);
  // Even an empty map takes one byte, so no valid body has length zero.
  if (length == 0) {
    failed_ = true;
    error_ = "empty frame";
    return Status::kError;
  }
  if (length > limits_.maxFrameBytes) {
    failed_ = true;
    error_ = fmt::format("frame of {} bytes exceeds the limit of {}", length, limits_.maxFrameBytes);
    return Status::kError;
  }
  // The subtraction cannot wrap after the header check above. offset_ stays put, so the next call
  // reads this header again.
  if (available - kFrameHeaderBytes < length) return Status::kNeedMore;
  body =
      std::string_view(reinterpret_cast<const char*>(buffer_.data() + offset_ + kFrameHeaderBytes), length);
  offset_ += kFrameHeaderBytes + length;
  return Status::kFrame;
}

}  // namespace protocol
