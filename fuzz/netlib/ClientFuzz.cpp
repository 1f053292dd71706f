// What the client library does with bytes from a server: frames cut and decoded as the network thread does,
// then applied to the client's rooms and users as ProcessEvents does, reading every event the program could.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/netlib/ClientModel.h"
#include "platform/netlib/ErrorMessages.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/User.h"
#include "protocol/Decoder.h"
#include "protocol/FrameDecoder.h"
#include "protocol/Message.h"
#include "protocol/ParamObject.h"

#include <spdlog/spdlog.h>

// libFuzzer calls this once before the first input; logging is switched off so that messages about
// bad input do not slow the run or flood its output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  spdlog::set_level(spdlog::level::off);
  return 0;
}

// The frame cutter, decoder and model are built anew for each input, so no rooms or users carry
// over to the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  protocol::Limits limits;
  protocol::FrameDecoder frames(limits);
  frames.Append(data, size);
  protocol::Decoder decoder(limits);
  netlib::ClientModel model;
  // Adds up something from every value read, which gives each read a use.
  std::size_t seen = 0;
  auto emit = [&](const netlib::ServerEvent& e) {
    seen += e.changedVars.size() + e.errorMessage.size();
    if (e.room) {
      for (const auto& v : e.room->GetVariables())
        seen += v->ValueText().size();
      for (const auto& u : e.room->GetUserList())
        seen += u->IsJoinedInRoom(e.room);
    }
    if (e.user) {
      for (const auto& v : e.user->GetVariables())
        seen += v->IsNull();
    }
    if (e.params) seen += e.params->Size();
  };
  std::string_view body;
  // Ends at the first status other than a complete frame, so a truncated tail is never decoded.
  while (frames.Next(body) == protocol::FrameDecoder::Status::kFrame) {
    protocol::Message message;
    std::string error;
    // A body that fails to decode costs only itself; later frames are still tried.
    if (!protocol::DecodeMessage(body, decoder, message, error)) continue;
    // Messages that only a client sends are dropped before they reach the model.
    if (protocol::MessageDirection(message.type) == protocol::Direction::kToServer) continue;
    model.Apply(message, emit);
  }
  for (const auto& room : model.GetJoinedRooms())
    seen += room->UserCount();
  // The raw input also serves as a message template, filled with two fixed arguments.
  if (size > 0) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    seen += netlib::ErrorMessages::Substitute(text, {"a", "b"}).size();
  }
  // Both branches give 0, the normal result for libFuzzer; the comparison is there to read `seen`.
  return seen == 0 ? 0 : 0;
}
