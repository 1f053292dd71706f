// Frames and payloads as any peer may send them: the stream is cut into frames, each body decoded into a
// message, and whatever decodes must re-encode to bytes that decode to the same encoding again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/Decoder.h"
#include "protocol/Encoder.h"
#include "protocol/FrameDecoder.h"
#include "protocol/Message.h"
#include "protocol/ParamObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  protocol::Limits limits;
  limits.maxFrameBytes = 64 * 1024;
  protocol::FrameDecoder frames(limits);
  frames.Append(data, size);
  protocol::Decoder decoder(limits);
  protocol::Encoder encoder(limits);
  std::string_view body;
  while (frames.Next(body) == protocol::FrameDecoder::Status::kFrame) {
    protocol::Message message;
    std::string error;
    (void)protocol::DecodeMessage(body, decoder, message, error);
    protocol::ParamObject object;
    if (!decoder.DecodeObject(body, object)) continue;
    (void)object.ToString();
    std::string once;
    if (!encoder.EncodeObject(object, once)) continue;
    protocol::ParamObject again;
    if (!decoder.DecodeObject(once, again)) __builtin_trap();
    std::string twice;
    if (!encoder.EncodeObject(again, twice) || twice != once) __builtin_trap();
  }
  // The same bytes as one bare payload.
  protocol::ParamObject whole;
  (void)decoder.DecodeObject(std::string_view(reinterpret_cast<const char*>(data), size), whole);
  return 0;
}
