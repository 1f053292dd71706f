/*
 * Checks the codec in both directions: hand-written bytes go into Decoder, objects go through
 * Encoder, and the results are compared with exact bytes, value types or fragments of the error
 * text. Limits are shrunk or widened per test so that a few bytes are enough to reach a bound.
 * Several tests keep using one Decoder or Encoder after it has refused something, so they also
 * rely on a failure not spoiling the next call.
 */
#include "protocol/Decoder.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "protocol/Encoder.h"
#include "protocol/Frame.h"
#include "protocol/ParamArray.h"
#include "protocol/ParamObject.h"

namespace protocol {
namespace {

// Takes ints so that values above 0x7f can be written without casts, and appends them one by one
// so that zero bytes are kept; a plain string literal would end at its first zero.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes)
    s.push_back(static_cast<char>(b));
  return s;
}

// A refused encode marks the test as failed but does not stop it, so the caller still gets
// whatever out holds.
std::string Encode(const ParamObject& o, const Limits& limits = {}) {
  Encoder enc(limits);
  std::string out;
  EXPECT_TRUE(enc.EncodeObject(o, out)) << enc.Error();
  return out;
}

TEST(DecoderTest, RoundTripKeepsEveryTypeAndOrder) {
  auto cards = ParamArray::Create();
  cards->AddUtfString("Spades King");
  cards->AddInt(3);
  cards->AddParamArray(ParamArray::Create());
  auto seat = ParamObject::Create();
  seat->PutLong("chips", 9'007'199'254'740'993LL);  // not representable as a double
  ParamObject o;
  o.PutUtfString("game-state", "DistributeCards");
  // slot and boot are both zero and differ only in type, so the TypeOf checks below fail if the
  // width is lost on the wire.
  o.PutInt("slot", 0);
  o.PutLong("boot", 0);
  o.PutDouble("amount", 100.0);
  o.PutDouble("lastBet", -0.25);
  o.PutBool("isBlind", true);
  o.PutNull("dealer");
  o.PutParamObject("seat", seat);
  o.PutParamArray("cards", cards);

  ParamObject back;
  Decoder dec;
  ASSERT_TRUE(dec.DecodeObject(Encode(o), back)) << dec.Error();
  EXPECT_EQ(back, o);
  // Order is compared separately through Keys, so the test does not depend on whether equality
  // looks at it.
  EXPECT_EQ(back.Keys(), o.Keys());
  EXPECT_EQ(back.TypeOf("slot"), ValueType::kInt);
  EXPECT_EQ(back.TypeOf("boot"), ValueType::kLong);
  EXPECT_EQ(back.TypeOf("amount"), ValueType::kDouble);
  // Decode returns a new object where DecodeObject fills the caller's. Both run on the same
  // Decoder, so the second call also shows that the first left nothing behind.
  const auto fresh = dec.Decode(Encode(o));
  ASSERT_TRUE(fresh) << dec.Error();
  EXPECT_EQ(*fresh, o);
}

// Each length has its form: the header's width changes at 16 entries and at 32, 256 and 65,536 string
// bytes, and the bytes after it are the content.
TEST(DecoderTest, EncodesEachLengthInItsForm) {
  Limits roomy;
  // 1 MiB leaves room for the longest case, 65,536 bytes, whatever the default limit is.
  roomy.maxStringBytes = 1 << 20;
  struct Case {
    std::size_t size;
    std::string header;
  };
  // Up to 31 bytes the length sits inside the tag: 0xa0 | 31 is 0xbf. Above that a tag is followed
  // by one, two or four length bytes, high byte first, so 256 is 0xda 0x01 0x00.
  const Case strings[] = {{31, Bytes({0xbf})},
                          {32, Bytes({0xd9, 32})},
                          {255, Bytes({0xd9, 0xff})},
                          {256, Bytes({0xda, 0x01, 0x00})},
                          {65535, Bytes({0xda, 0xff, 0xff})},
                          {65536, Bytes({0xdb, 0x00, 0x01, 0x00, 0x00})}};
  for (const Case& c : strings) {
    ParamObject o;
    o.PutUtfString("k", std::string(c.size, 'x'));
    const std::string bytes = Encode(o, roomy);
    // 0x81 opens a map of one entry and 0xa1 a string of one byte, so the three leading bytes are
    // the map and its key "k".
    EXPECT_EQ(bytes, Bytes({0x81, 0xa1, 'k'}) + c.header + std::string(c.size, 'x')) << c.size;
  }
  // Here header holds just the count's bytes, because maps and arrays put different tags before
  // it. The entry for 15 is not used: below 16 the count goes into the tag itself, giving 0x8f for
  // the map and 0x9f for the array.
  const Case counts[] = {{15, Bytes({0x0f})}, {16, Bytes({0x00, 0x10})}, {1000, Bytes({0x03, 0xe8})}};
  for (const Case& c : counts) {
    ParamObject o;
    auto list = ParamArray::Create();
    for (std::size_t i = 0; i < c.size; ++i) {
      o.PutNull("k" + std::to_string(i));
      list->AddNull();
    }
    const std::string map = Encode(o);
    const std::string mapTag =
        c.size < 16 ? Bytes({0x80 | static_cast<int>(c.size)}) : Bytes({0xde}) + c.header;
    EXPECT_EQ(map.substr(0, mapTag.size()), mapTag) << c.size;
    // Encode takes an object, so the array has to travel as the value of a one-entry map.
    ParamObject holder;
    holder.PutParamArray("a", list);
    const std::string array = Encode(holder);
    const std::string arrayTag =
        c.size < 16 ? Bytes({0x90 | static_cast<int>(c.size)}) : Bytes({0xdc}) + c.header;
    // Offset 3 skips the holder's map tag, the key's tag and the letter 'a'.
    EXPECT_EQ(array.substr(3, arrayTag.size()), arrayTag) << c.size;
    // A null takes one byte, so the total proves that nothing else was written: 1000 nulls give 3
    // + 3 + 1000 = 1006 bytes.
    EXPECT_EQ(array.size(), 3 + arrayTag.size() + c.size) << c.size;
    Decoder dec;
    const auto back = dec.Decode(map);
    ASSERT_TRUE(back) << dec.Error();
    EXPECT_EQ(*back, o);
  }
}

// The width is what makes a type survive: small numbers must not shrink to fixints.
TEST(DecoderTest, EncodesFixedWidths) {
  struct Case {
    const char* name;
    ParamValue value;
    std::string bytes;
  };
  // The int and the long both hold 1 but take four and eight payload bytes. The whole double stays
  // a double: 2.0 has the bit pattern 0x40 followed by seven zero bytes.
  const Case cases[] = {
      {"int 1", ParamValue::Int(1), Bytes({0xd2, 0, 0, 0, 1})},
      {"long 1", ParamValue::Long(1), Bytes({0xd3, 0, 0, 0, 0, 0, 0, 0, 1})},
      {"whole double", ParamValue::Double(2.0), Bytes({0xcb, 0x40, 0, 0, 0, 0, 0, 0, 0})},
      {"bool", ParamValue::Bool(true), Bytes({0xc3})},
      {"null", ParamValue::Null(), Bytes({0xc0})},
      {"string", ParamValue::UtfString("ab"), Bytes({0xa2, 'a', 'b'})},
  };
  for (const Case& c : cases) {
    ParamObject o;
    o.Put("k", c.value);
    EXPECT_EQ(Encode(o), Bytes({0x81, 0xa1, 'k'}) + c.bytes) << c.name;
  }
}

// The decoder also accepts integer forms that EncodesFixedWidths rules out for the encoder. The
// type then follows the value's range, except that the 64-bit form stays a long even when it holds
// 5.
TEST(DecoderTest, ReadsCompactIntegersByRange) {
  struct Case {
    std::string value;
    ValueType type;
    std::int64_t number;
  };
  // 0x05 is its own value and 0xff is -1. 0xcd carries 16 bits, so 0x01 0x00 is 256. 0xce carries
  // 32 unsigned bits, and 4294967295 is above the largest int, so it has to become a long.
  const Case cases[] = {
      {Bytes({0x05}), ValueType::kInt, 5},
      {Bytes({0xff}), ValueType::kInt, -1},
      {Bytes({0xcd, 0x01, 0x00}), ValueType::kInt, 256},
      {Bytes({0xce, 0xff, 0xff, 0xff, 0xff}), ValueType::kLong, 4294967295LL},
      {Bytes({0xd2, 0x00, 0x00, 0x00, 0x05}), ValueType::kInt, 5},
      {Bytes({0xd3, 0, 0, 0, 0, 0, 0, 0, 5}), ValueType::kLong, 5},
  };
  for (const Case& c : cases) {
    ParamObject out;
    Decoder dec;
    ASSERT_TRUE(dec.DecodeObject(Bytes({0x81, 0xa1, 'v'}) + c.value, out)) << dec.Error();
    EXPECT_EQ(out.TypeOf("v"), c.type);
    // The getter is chosen by the expected type, and the int result widens to 64 bits so that one
    // comparison serves both.
    const std::int64_t got = c.type == ValueType::kInt ? out.GetInt("v") : out.GetLong("v");
    EXPECT_EQ(got, c.number);
  }
}

TEST(DecoderTest, RefusesMalformedInputWithAReason) {
  // Keys in the table are one byte long, so they stay under the string limit of 4 and cannot cause
  // a refusal meant for something else.
  Limits small;
  small.maxStringBytes = 4;
  small.maxArrayLength = 2;
  small.maxObjectSize = 2;
  small.maxDepth = 2;
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // Each input is wrong in one way. The truncated string announces three bytes and brings one;
  // 0xc3 0x28 is a lead byte without its continuation; 0xed 0xa0 0x80 would encode the surrogate
  // U+D800; "deep" nests four maps where two are allowed.
  const Case cases[] = {
      {"empty", "", "truncated"},
      {"not a map", Bytes({0x91, 0xc0}), "expected an object"},
      {"truncated int", Bytes({0x81, 0xa1, 'k', 0xd2, 0, 0}), "truncated"},
      {"truncated string", Bytes({0x81, 0xa1, 'k', 0xa3, 'a'}), "truncated"},
      {"trailing bytes", Bytes({0x80, 0xc0}), "trailing"},
      {"integer key", Bytes({0x81, 0x01, 0xc0}), "key is not a string"},
      {"duplicate key", Bytes({0x82, 0xa1, 'k', 0xc0, 0xa1, 'k', 0xc0}), "duplicate key"},
      {"bad utf8", Bytes({0x81, 0xa1, 'k', 0xa2, 0xc3, 0x28}), "UTF-8"},
      {"surrogate", Bytes({0x81, 0xa1, 'k', 0xa3, 0xed, 0xa0, 0x80}), "UTF-8"},
      {"binary", Bytes({0x81, 0xa1, 'k', 0xc4, 0x01, 0x00}), "binary"},
      {"ext", Bytes({0x81, 0xa1, 'k', 0xd4, 0x01, 0x00}), "unsupported"},
      {"long string", Bytes({0x81, 0xa1, 'k', 0xa5, 'a', 'b', 'c', 'd', 'e'}), "exceeds the limit of 4"},
      {"long array", Bytes({0x81, 0xa1, 'k', 0x93, 0xc0, 0xc0, 0xc0}), "array of 3"},
      {"many keys", Bytes({0x83, 0xa1, 'a', 0xc0, 0xa1, 'b', 0xc0, 0xa1, 'c', 0xc0}), "object of 3"},
      {"deep", Bytes({0x81, 0xa1, 'k', 0x81, 0xa1, 'k', 0x81, 0xa1, 'k', 0x80}), "nesting"},
      // A header claiming 2^32-1 elements must be refused before anything is reserved for them.
      {"huge claimed map", Bytes({0x81, 0xa1, 'k', 0xdf, 0xff, 0xff, 0xff, 0xff}), "exceeds the limit"},
      {"huge claimed array", Bytes({0x81, 0xa1, 'k', 0xdd, 0xff, 0xff, 0xff, 0xff}), "exceeds the limit"},
  };
  for (const Case& c : cases) {
    ParamObject out;
    Decoder dec(small);
    EXPECT_FALSE(dec.DecodeObject(c.bytes, out)) << c.name;
    // The reason is matched as a fragment, so the wording around it may change. DecodeObject and
    // Decode must both refuse with the same reason.
    EXPECT_NE(dec.Error().find(c.reason), std::string::npos) << c.name << ": " << dec.Error();
    EXPECT_FALSE(dec.Decode(c.bytes)) << c.name;
    EXPECT_NE(dec.Error().find(c.reason), std::string::npos) << c.name << ": " << dec.Error();
  }
}

// Texts are checked a word and 32 bytes at a time while they are ASCII: a faulty byte or a valid character
// at any place of a short key or a long value, on either side of a word's edge, is still seen.
TEST(DecoderTest, FindsAFaultyByteWhereverItSits) {
  // Writes the one-byte length form even for "k", which would fit in the tag, so the decoder has
  // to accept a header longer than needed. Texts must stay below 256 bytes.
  const auto str = [](const std::string& text) {
    return Bytes({0xd9, static_cast<int>(text.size())}) + text;
  };
  for (std::size_t size : {40u, 70u, 130u}) {
    // The places lie on both sides of the 8-byte and 32-byte steps: 7 and 8, 31 to 33, 63 and 64.
    for (std::size_t at : {0u, 7u, 8u, 31u, 32u, 33u, 39u, 63u, 64u, 100u, 129u}) {
      // Two bytes are touched at each place, so both must lie inside the text: at 39 in a text of
      // 40 the pair would need 41 bytes, and the case is skipped.
      if (at + 2 > size) continue;
      std::string bad(size, 'a');
      bad[at] = static_cast<char>(0xc3);  // a lead byte followed by ASCII
      std::string good(size, 'a');
      // Replaces two letters with the two bytes of one character, so the size announced in the
      // header stays right.
      good.replace(at, 2, "\xc3\xa9");  // é
      Decoder dec;
      ParamObject out;
      EXPECT_FALSE(dec.DecodeObject(Bytes({0x81}) + str("k") + str(bad), out)) << size << " value at " << at;
      EXPECT_TRUE(dec.DecodeObject(Bytes({0x81}) + str("k") + str(good), out)) << size << " value at " << at;
      // The same text now serves as the key, with a null as its value, because keys must be
      // checked as well as values.
      EXPECT_FALSE(dec.DecodeObject(Bytes({0x81}) + str(bad) + Bytes({0xc0}), out))
          << size << " key at " << at;
      EXPECT_TRUE(dec.DecodeObject(Bytes({0x81}) + str(good) + Bytes({0xc0}), out))
          << size << " key at " << at;
    }
  }
}

// Big maps check their keys once, sorted, instead of per key: wherever the repeat sits (first and last,
// neighbours, inside a nested map) it is still refused, and distinct keys that share a prefix still pass.
TEST(DecoderTest, BigMapsRefuseDuplicateKeysWherever) {
  // Writes the map by hand because a ParamObject replaces a repeated key and so could never hold
  // the duplicates. The count takes two bytes, high byte first: 1000 is 0x03 0xe8.
  const auto mapOf = [](const std::vector<std::string>& keys) {
    std::string bytes =
        Bytes({0xde, static_cast<int>(keys.size() >> 8), static_cast<int>(keys.size() & 0xff)});
    for (const auto& k : keys) {
      // This form holds the length in five bits, so keys may have at most 31 bytes. The long keys
      // here have 8 + 4 + 8 = 20, which gives the tag 0xb4.
      bytes += static_cast<char>(0xa0 | k.size());
      bytes += k;
      bytes += static_cast<char>(0xc0);
    }
    return bytes;
  };
  // Short keys, and long ones alike in length and in their first and last eight bytes.
  const auto shortKey = [](int i) { return "k" + std::to_string(i); };
  const auto alikeKey = [](int i) { return fmt::format("prefix::{:04}::suffix", i); };
  ParamObject out;
  Decoder dec;
  std::vector<std::string> keys;
  // The two lambdas have different types, and a braced list needs a single one, hence the
  // std::function wrappers.
  for (const auto& keyOf :
       {std::function<std::string(int)>(shortKey), std::function<std::string(int)>(alikeKey)}) {
    keys.clear();
    for (int i = 0; i < 1000; ++i)
      keys.push_back(keyOf(i));
    ASSERT_TRUE(dec.DecodeObject(mapOf(keys), out)) << dec.Error();
    // On the second pass out and dec have already been used, also for refused maps, so a size of
    // exactly 1000 shows that no earlier keys remain.
    EXPECT_EQ(out.Size(), 1000u);

    struct Case {
      const char* name;
      std::size_t from, to;  // keys[to] becomes a copy of keys[from]
    };
    for (const Case& c :
         {Case{"first and last", 0, 999}, Case{"neighbours", 500, 501}, Case{"just big", 3, 16}}) {
      // Works on a copy so that keys stays distinct for the next case and for the nested map after
      // the loop.
      auto repeated = keys;
      repeated[c.to] = repeated[c.from];
      EXPECT_FALSE(dec.DecodeObject(mapOf(repeated), out)) << c.name;
      EXPECT_NE(dec.Error().find("duplicate key \"" + keys[c.from] + "\""), std::string::npos) << dec.Error();
    }
  }
  // keys still holds the long, alike keys of the last pass. Forty of them make the inner map,
  // whose last key repeats its first, while the outer map has a single valid key.
  std::vector<std::string> inner(keys.begin(), keys.begin() + 40);
  inner[39] = inner[0];
  const std::string nested = Bytes({0x81, 0xa1, 'n'}) + mapOf(inner);
  EXPECT_FALSE(dec.DecodeObject(nested, out));
  EXPECT_NE(dec.Error().find("duplicate key"), std::string::npos) << dec.Error();
}

TEST(DecoderTest, EncoderRefusesWhatThePeerWouldRefuse) {
  Limits small;
  small.maxDepth = 2;
  small.maxStringBytes = 3;
  // deep, a and b make three levels, one more than maxDepth allows.
  ParamObject deep;
  auto a = ParamObject::Create();
  auto b = ParamObject::Create();
  a->PutParamObject("b", b);
  deep.PutParamObject("a", a);
  Encoder enc(small);
  // The old content acts as a marker: a refused encode must leave the caller's buffer as it was,
  // with no partial output.
  std::string out = "keep";
  EXPECT_FALSE(enc.EncodeObject(deep, out));
  EXPECT_EQ(out, "keep");
  ParamObject text;
  text.PutUtfString("s", "four");
  EXPECT_FALSE(enc.EncodeObject(text, out));
  // The same Encoder has already failed on depth, so its error must now describe the string. The
  // key "s" is within the limit; the value's four bytes are not.
  EXPECT_NE(enc.Error().find("string of 4 bytes"), std::string::npos);
}

TEST(DecoderTest, FrameCarriesBigEndianLength) {
  ParamObject o;
  o.PutInt("op", 18);
  Encoder enc;
  std::string frame;
  ASSERT_TRUE(enc.EncodeFrame(o, frame));
  // Stops the test here if the frame is too short, because ReadFrameLength below reads the header
  // through a raw pointer.
  ASSERT_GE(frame.size(), kFrameHeaderBytes);
  // The length counts the body without its own four bytes.
  EXPECT_EQ(ReadFrameLength(reinterpret_cast<const std::uint8_t*>(frame.data())), frame.size() - 4);
  // The body is nine bytes: one for the map, three for "op" and five for the int. That is over the
  // limit of 4, and the refusal must leave the output empty, without even a header.
  Limits tiny;
  tiny.maxFrameBytes = 4;
  Encoder small(tiny);
  std::string none;
  EXPECT_FALSE(small.EncodeFrame(o, none));
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace protocol
