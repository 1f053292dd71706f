#pragma once

#include <string>

#include "protocol/Limits.h"
#include "protocol/fwd.h"

namespace protocol {

// Writes ParamObjects as MessagePack. Every value keeps its width: int as 0xd2, long as 0xd3, double as 0xcb
// (also whole numbers, which a general-purpose packer may shrink to an integer), strings as str, objects as
// maps with string keys. The same limits as the decoder's apply, so we never send what a peer of
// ours would refuse.
class Encoder {
 public:
  explicit Encoder(const Limits& limits = Limits{}) : limits_(limits) {}

  // Appends the encoded object to out. On failure out keeps its old size and Error() says why.
  bool EncodeObject(const ParamObject& object, std::string& out);
  // Appends one frame: the 4-byte big-endian body length, then the encoded object.
  bool EncodeFrame(const ParamObject& message, std::string& out);

  const std::string& Error() const { return error_; }

 private:
  Limits limits_;
  std::string error_;
};

}  // namespace protocol
