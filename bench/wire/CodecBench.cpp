// Encoding and decoding the messages a table sends most, each beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "protocol/Decoder.h"
#include "protocol/Encoder.h"
#include "protocol/Fields.h"
#include "protocol/Message.h"
#include "protocol/ParamArray.h"
#include "protocol/ParamObject.h"

namespace {

namespace fd = protocol::field;

// The "notification" extension response of a game state, as a table broadcasts it.
std::shared_ptr<protocol::ParamObject> Notification() {
  auto state = protocol::ParamObject::Create();
  state->PutUtfString("game-state", "PlaceBet");
  state->PutInt("id", 1042);
  state->PutDouble("bet", 40.0);
  state->PutDouble("amount", 1240.0);
  state->PutBool("isBlind", false);
  state->PutInt("time", 30);
  auto params = protocol::ParamObject::Create();
  params->PutParamObject("place_bet", state);
  auto m = protocol::NewMessage(protocol::MessageType::kExtensionResponse);
  m->PutUtfString(fd::kCmd, "notification");
  m->PutParamObject(fd::kParams, params);
  m->PutInt(fd::kRoom, 12);
  return m;
}

// A RoomVariablesUpdate of 20 table variables of mixed types.
std::shared_ptr<protocol::ParamObject> RoomUpdate20() {
  auto vars = protocol::ParamObject::Create();
  vars->PutDouble("boot", 100.0);
  vars->PutDouble("maxBet", 3200.0);
  vars->PutDouble("potLimit", 102400.0);
  vars->PutDouble("lastBet", 200.0);
  vars->PutBool("lastBlind", false);
  vars->PutDouble("amount", 5400.0);
  vars->PutDouble("handId", 981234.0);
  vars->PutInt("time", 30);
  vars->PutUtfString("gameState", "PlaceBet");
  vars->PutInt("dealerImageNumber", 2);
  vars->PutBool("isShowAvailable", true);
  for (int i = 0; i < 9; ++i)
    vars->PutLong("seat" + std::to_string(i) + "Chips", 125000 + i);
  auto m = protocol::NewMessage(protocol::MessageType::kRoomVariablesUpdate);
  m->PutInt(fd::kRoom, 12);
  m->PutParamObject(fd::kVars, vars);
  return m;
}

std::string Encoded(const protocol::ParamObject& m) {
  std::string out;
  protocol::Encoder encoder;
  encoder.EncodeObject(m, out);
  return out;
}

void Encode(benchmark::State& state, std::shared_ptr<protocol::ParamObject> (*make)()) {
  const auto message = make();
  protocol::Encoder encoder;
  std::string out;
  for (auto _ : state) {
    out.clear();
    encoder.EncodeObject(*message, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
  state.counters["bytes"] = static_cast<double>(out.size());
}

void Decode(benchmark::State& state, std::shared_ptr<protocol::ParamObject> (*make)()) {
  const std::string bytes = Encoded(*make());
  protocol::Decoder decoder;
  protocol::Message message;
  std::string error;
  for (auto _ : state) {
    if (!protocol::DecodeMessage(bytes, decoder, message, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(message.body.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

// Baseline: copying the encoded bytes, the least any codec must do.
void Memcpy(benchmark::State& state, std::shared_ptr<protocol::ParamObject> (*make)()) {
  const std::string bytes = Encoded(*make());
  std::string copy(bytes.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

// A payload of N keys ("key0" .. ), each null, and the same strings and nulls as one array: the array
// decodes the same bytes without a key check, so the difference is what checking N keys costs.
std::string KeysPayload(int keys, bool asArray) {
  protocol::ParamObject o;
  auto list = protocol::ParamArray::Create();
  for (int i = 0; i < keys; ++i) {
    const std::string key = "key" + std::to_string(i);
    if (asArray) {
      list->AddUtfString(key);
      list->AddNull();
    } else {
      o.PutNull(key);
    }
  }
  if (asArray) o.PutParamArray("k", list);
  return Encoded(o);
}

void DecodeKeys(benchmark::State& state, bool asArray) {
  const std::string bytes = KeysPayload(static_cast<int>(state.range(0)), asArray);
  protocol::Decoder decoder;
  protocol::ParamObject out;
  for (auto _ : state) {
    if (!decoder.DecodeObject(bytes, out)) state.SkipWithError(decoder.Error().c_str());
    benchmark::DoNotOptimize(out.Size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK_CAPTURE(DecodeKeys, Map, false)->Arg(16)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(DecodeKeys, ArrayBaseline, true)->Arg(16)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(Encode, Notification, Notification);
BENCHMARK_CAPTURE(Decode, Notification, Notification);
BENCHMARK_CAPTURE(Memcpy, Notification, Notification);
BENCHMARK_CAPTURE(Encode, RoomUpdate20, RoomUpdate20);
BENCHMARK_CAPTURE(Decode, RoomUpdate20, RoomUpdate20);
BENCHMARK_CAPTURE(Memcpy, RoomUpdate20, RoomUpdate20);

}  // namespace

BENCHMARK_MAIN();
