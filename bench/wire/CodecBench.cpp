// Encoding and decoding the messages a table sends most, each beside msgpack-cxx doing the same with the same
// bytes in the same run, and beside a memcpy of them. "allocs" counts heap allocations per message (the whole
// malloc family and operator new). The DecodeSize rows decode objects of 5 to 1,000 keys and strings of 1 KiB
// to 512 KiB: bytes_per_second stays about level when the decode is linear in the message size.
#include <benchmark/benchmark.h>

#define MSGPACK_NO_BOOST 1
#include <msgpack.hpp>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "protocol/Decoder.h"
#include "protocol/Encoder.h"
#include "protocol/Fields.h"
#include "protocol/Message.h"
#include "protocol/ParamArray.h"
#include "protocol/ParamObject.h"

namespace {

namespace fd = protocol::field;
using Make = std::shared_ptr<protocol::ParamObject> (*)();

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
  if (!encoder.EncodeObject(m, out)) {
    std::fprintf(stderr, "cannot encode the payload: %s\n", encoder.Error().c_str());
    std::abort();
  }
  return out;
}

// The peer's packer walking the same tree and writing the same bytes as our encoder: fixed-width ints and
// doubles, str keys and values, maps and arrays.
class PeerWriter {
 public:
  explicit PeerWriter(msgpack::sbuffer& out) : out_(out), packer_(out) {}

  void Object(const protocol::ParamObject& object) {
    packer_.pack_map(static_cast<std::uint32_t>(object.Size()));
    for (const auto& [key, value] : object) {
      packer_.pack_str(static_cast<std::uint32_t>(key.size()));
      packer_.pack_str_body(key.data(), static_cast<std::uint32_t>(key.size()));
      Value(value);
    }
  }

 private:
  void Value(const protocol::ParamValue& value) {
    using protocol::ValueType;
    switch (value.Type()) {
      case ValueType::kNull:
        packer_.pack_nil();
        return;
      case ValueType::kBool:
        if (value.AsBool()) {
          packer_.pack_true();
        } else {
          packer_.pack_false();
        }
        return;
      case ValueType::kInt:
        packer_.pack_fix_int32(value.AsInt());
        return;
      case ValueType::kLong:
        packer_.pack_fix_int64(value.AsLong());
        return;
      case ValueType::kDouble: {
        // The packer's pack_double may shrink a whole number to an integer; the wire keeps the width.
        char buf[9];
        buf[0] = static_cast<char>(0xcb);
        const auto bits = std::bit_cast<std::uint64_t>(value.AsDouble());
        for (int i = 0; i < 8; ++i)
          buf[1 + i] = static_cast<char>(bits >> (56 - 8 * i));
        out_.write(buf, sizeof buf);
        return;
      }
      case ValueType::kUtfString: {
        const std::string& s = value.AsUtfString();
        packer_.pack_str(static_cast<std::uint32_t>(s.size()));
        packer_.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
        return;
      }
      case ValueType::kObject:
        Object(*value.AsObject());
        return;
      case ValueType::kArray:
        packer_.pack_array(static_cast<std::uint32_t>(value.AsArray()->Size()));
        for (const auto& element : *value.AsArray())
          Value(element);
        return;
    }
  }

  msgpack::sbuffer& out_;
  msgpack::packer<msgpack::sbuffer> packer_;
};

// Both encoders must write the same bytes, or the comparison says nothing.
void CheckPeerWritesOurBytes(const protocol::ParamObject& m, const std::string& ours) {
  msgpack::sbuffer peer;
  PeerWriter(peer).Object(m);
  if (std::string_view(peer.data(), peer.size()) != ours) {
    std::fprintf(stderr, "the peer's packer and our encoder write different bytes\n");
    std::abort();
  }
}

// Allocations per iteration of the loop just run, from a count taken before it.
void ReportAllocations(benchmark::State& state, std::size_t before) {
  const double made = static_cast<double>(bench::AllocationCount() - before);
  state.counters["allocs"] = made / static_cast<double>(state.iterations());
}

void ReportBytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}

void Encode(benchmark::State& state, Make make) {
  const auto message = make();
  protocol::Encoder encoder;
  std::string out;
  encoder.EncodeObject(*message, out);
  const std::size_t before = bench::AllocationCount();
  for (auto _ : state) {
    out.clear();
    encoder.EncodeObject(*message, out);
    benchmark::DoNotOptimize(out.data());
  }
  ReportAllocations(state, before);
  ReportBytes(state, out.size());
}

void PeerPack(benchmark::State& state, Make make) {
  const auto message = make();
  CheckPeerWritesOurBytes(*message, Encoded(*message));
  msgpack::sbuffer out;
  const std::size_t before = bench::AllocationCount();
  for (auto _ : state) {
    out.clear();
    PeerWriter(out).Object(*message);
    benchmark::DoNotOptimize(out.data());
  }
  ReportAllocations(state, before);
  ReportBytes(state, out.size());
}

// What a connection does with each frame: decode and check the message's fields.
void Decode(benchmark::State& state, Make make) {
  const std::string bytes = Encoded(*make());
  protocol::Decoder decoder;
  protocol::Message message;
  std::string error;
  const std::size_t before = bench::AllocationCount();
  for (auto _ : state) {
    if (!protocol::DecodeMessage(bytes, decoder, message, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(message.body.get());
  }
  ReportAllocations(state, before);
  ReportBytes(state, bytes.size());
}

// msgpack-cxx's unpack of the same bytes into its own object tree (strings point into the input).
void PeerUnpack(benchmark::State& state, const std::string& bytes) {
  const std::size_t before = bench::AllocationCount();
  for (auto _ : state) {
    msgpack::object_handle handle = msgpack::unpack(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(handle.get().via.map.ptr);
  }
  ReportAllocations(state, before);
  ReportBytes(state, bytes.size());
}

void PeerUnpackMessage(benchmark::State& state, Make make) {
  PeerUnpack(state, Encoded(*make()));
}

// Baseline: copying the encoded bytes, the least any codec must do.
void Memcpy(benchmark::State& state, Make make) {
  const std::string bytes = Encoded(*make());
  std::string copy(bytes.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  ReportBytes(state, bytes.size());
}

// Ns per call of fn over one slice of calls.
template <class Fn>
double Slice(Fn& fn) {
  constexpr int kCalls = 2000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCalls; ++i)
    fn();
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  return took.count() / kCalls;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Ours and the peer's in alternating slices of about a millisecond, so that both meet the same load on a
// shared machine; reports the median ns per message of each and their ratio.
template <class Ours, class Peer>
void Paired(benchmark::State& state, Ours ours, Peer peer) {
  std::vector<double> oursNs, peerNs;
  for (auto _ : state) {
    oursNs.push_back(Slice(ours));
    peerNs.push_back(Slice(peer));
  }
  state.counters["ours_ns"] = Median(oursNs);
  state.counters["peer_ns"] = Median(peerNs);
  state.counters["ratio"] = Median(oursNs) / Median(peerNs);
}

void DecodeVsPeer(benchmark::State& state, Make make) {
  const std::string bytes = Encoded(*make());
  protocol::Decoder decoder;
  protocol::Message message;
  std::string error;
  Paired(
      state,
      [&] {
        if (!protocol::DecodeMessage(bytes, decoder, message, error)) std::abort();
        benchmark::DoNotOptimize(message.body.get());
      },
      [&] {
        msgpack::object_handle handle = msgpack::unpack(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(handle.get().via.map.ptr);
      });
}

void EncodeVsPeer(benchmark::State& state, Make make) {
  const auto message = make();
  CheckPeerWritesOurBytes(*message, Encoded(*message));
  protocol::Encoder encoder;
  std::string ours;
  msgpack::sbuffer peer;
  Paired(
      state,
      [&] {
        ours.clear();
        encoder.EncodeObject(*message, ours);
        benchmark::DoNotOptimize(ours.data());
      },
      [&] {
        peer.clear();
        PeerWriter(peer).Object(*message);
        benchmark::DoNotOptimize(peer.data());
      });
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
  ReportBytes(state, bytes.size());
}

// The size table's messages: an object of N variables like a table's ("seat12Chips": long), or one string
// value of N KiB.
std::string SizedPayload(bool strings, int n) {
  protocol::ParamObject o;
  if (strings) {
    std::string text(static_cast<std::size_t>(n) * 1024, 'x');
    for (std::size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char>('a' + i % 26);
    o.PutUtfString("text", std::move(text));
  } else {
    for (int i = 0; i < n; ++i)
      o.PutLong("seat" + std::to_string(i) + "Chips", 125000 + i);
  }
  return Encoded(o);
}

void DecodeSize(benchmark::State& state, bool strings) {
  const std::string bytes = SizedPayload(strings, static_cast<int>(state.range(0)));
  protocol::Decoder decoder;
  const std::size_t before = bench::AllocationCount();
  for (auto _ : state) {
    // A new tree each time, as every message gets and as the peer builds.
    protocol::ParamObject out;
    if (!decoder.DecodeObject(bytes, out)) state.SkipWithError(decoder.Error().c_str());
    benchmark::DoNotOptimize(out.Size());
  }
  ReportAllocations(state, before);
  ReportBytes(state, bytes.size());
}

void PeerUnpackSize(benchmark::State& state, bool strings) {
  PeerUnpack(state, SizedPayload(strings, static_cast<int>(state.range(0))));
}

BENCHMARK_CAPTURE(DecodeVsPeer, Notification, Notification)->Iterations(300);
BENCHMARK_CAPTURE(EncodeVsPeer, Notification, Notification)->Iterations(300);
BENCHMARK_CAPTURE(DecodeVsPeer, RoomUpdate20, RoomUpdate20)->Iterations(300);
BENCHMARK_CAPTURE(EncodeVsPeer, RoomUpdate20, RoomUpdate20)->Iterations(300);
BENCHMARK_CAPTURE(Encode, Notification, Notification);
BENCHMARK_CAPTURE(PeerPack, Notification, Notification);
BENCHMARK_CAPTURE(Decode, Notification, Notification);
BENCHMARK_CAPTURE(PeerUnpackMessage, Notification, Notification);
BENCHMARK_CAPTURE(Memcpy, Notification, Notification);
BENCHMARK_CAPTURE(Encode, RoomUpdate20, RoomUpdate20);
BENCHMARK_CAPTURE(PeerPack, RoomUpdate20, RoomUpdate20);
BENCHMARK_CAPTURE(Decode, RoomUpdate20, RoomUpdate20);
BENCHMARK_CAPTURE(PeerUnpackMessage, RoomUpdate20, RoomUpdate20);
BENCHMARK_CAPTURE(Memcpy, RoomUpdate20, RoomUpdate20);
BENCHMARK_CAPTURE(DecodeKeys, Map, false)->Arg(16)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(DecodeKeys, ArrayBaseline, true)->Arg(16)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(DecodeSize, Keys, false)->Arg(5)->Arg(20)->Arg(100)->Arg(300)->Arg(1000);
BENCHMARK_CAPTURE(PeerUnpackSize, Keys, false)->Arg(5)->Arg(20)->Arg(100)->Arg(300)->Arg(1000);
BENCHMARK_CAPTURE(DecodeSize, StringKiB, true)->Arg(1)->Arg(8)->Arg(64)->Arg(256)->Arg(512);
BENCHMARK_CAPTURE(PeerUnpackSize, StringKiB, true)->Arg(1)->Arg(8)->Arg(64)->Arg(256)->Arg(512);

}  // namespace

BENCHMARK_MAIN();
