/*
 * Pins how ParamObject and ParamArray behave in memory: insertion order, typed access, null
 * handling, printing, equality and ownership. Get methods throw ParamError on a missing key or
 * another type, while Find methods report the same with an empty result. The last test goes
 * through Encoder and Decoder, because objects that were decoded store their entries differently
 * from those built by hand.
 */
#include "protocol/ParamObject.h"

#include <gtest/gtest.h>

#include <utility>

#include "protocol/Decoder.h"
#include "protocol/Encoder.h"
#include "protocol/ParamArray.h"
#include "protocol/ParamError.h"

namespace protocol {
namespace {

TEST(ParamObjectTest, KeepsInsertionOrderAndReplacesInPlace) {
  ParamObject o;
  o.PutInt("z", 1);
  o.PutUtfString("a", "x");
  o.PutBool("m", true);
  o.PutDouble("z", 2.5);  // replacing keeps the first position and takes the new type
  EXPECT_EQ(o.Keys(), (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_EQ(o.TypeOf("z"), ValueType::kDouble);
  EXPECT_DOUBLE_EQ(o.GetDouble("z"), 2.5);
  EXPECT_TRUE(o.Remove("a"));
  EXPECT_FALSE(o.ContainsKey("a"));
  EXPECT_EQ(o.Keys(), (std::vector<std::string>{"z", "m"}));
}

TEST(ParamObjectTest, EveryTypeRoundTripsThroughItsGetter) {
  auto inner = ParamObject::Create();
  // Five billion does not fit in 32 bits, so a getter that narrowed the value would be caught.
  inner->PutLong("chips", 5'000'000'000LL);
  auto list = ParamArray::Create();
  list->AddUtfString("Hearts Ace");
  list->AddNull();
  ParamObject o;
  o.PutUtfString("s", "ગુજરાતી");
  o.PutBool("b", false);
  o.PutInt("i", -7);
  o.PutLong("l", -1);
  o.PutDouble("d", 0.5);
  o.PutParamObject("o", inner);
  o.PutParamArray("a", list);
  o.PutNull("n");
  EXPECT_EQ(o.GetUtfString("s"), "ગુજરાતી");
  EXPECT_FALSE(o.GetBool("b"));
  EXPECT_EQ(o.GetInt("i"), -7);
  EXPECT_EQ(o.GetLong("l"), -1);
  EXPECT_DOUBLE_EQ(o.GetDouble("d"), 0.5);
  EXPECT_EQ(o.GetParamObject("o")->GetLong("chips"), 5'000'000'000LL);
  EXPECT_EQ(o.GetParamArray("a")->GetUtfString(0), "Hearts Ace");
  EXPECT_TRUE(o.GetParamArray("a")->IsNull(1));
  EXPECT_TRUE(o.IsNull("n"));
  EXPECT_TRUE(o.ContainsKey("n"));
  // A null value and an absent key are different: "n" is contained and null, "missing" is neither.
  EXPECT_FALSE(o.IsNull("missing"));
}

TEST(ParamObjectTest, StrictGettersNameTheKeyAndBothTypes) {
  ParamObject o;
  o.PutDouble("boot", 2500.0);
  // Uses try and catch instead of EXPECT_THROW because the message text is checked too; FAIL
  // covers the path where nothing is thrown.
  try {
    (void)o.GetInt("boot");
    FAIL() << "expected ParamError";
  } catch (const ParamError& e) {
    EXPECT_STREQ(e.what(), "key \"boot\" holds double, not int");
  }
  try {
    (void)o.GetLong("chips");
    FAIL() << "expected ParamError";
  } catch (const ParamError& e) {
    EXPECT_STREQ(e.what(), "ParamObject has no key \"chips\"");
  }
  // No conversion takes place: boot holds the whole number 2500 as a double, and FindInt still
  // finds nothing.
  EXPECT_FALSE(o.FindInt("boot").has_value());
  EXPECT_EQ(o.FindDouble("boot"), 2500.0);
  EXPECT_EQ(o.FindParamObject("boot"), nullptr);

  ParamArray a;
  a.AddBool(true);
  // The element's wrong type and an index one past the end both end in the same exception type.
  EXPECT_THROW((void)a.GetUtfString(0), ParamError);
  EXPECT_THROW((void)a.GetBool(1), ParamError);
}

TEST(ParamObjectTest, NullPointersBecomeNullValues) {
  ParamObject o;
  o.PutParamObject("o", nullptr);
  o.PutParamArray("a", nullptr);
  EXPECT_TRUE(o.IsNull("o"));
  EXPECT_TRUE(o.IsNull("a"));
  // The key exists, but a null is not an object, so the strict getter throws instead of returning
  // a null pointer.
  EXPECT_THROW((void)o.GetParamObject("o"), ParamError);
}

// Masking must reach nested objects too, and ordinary values such as the bet must stay readable.
TEST(ParamObjectTest, ToStringMasksCredentials) {
  auto inner = ParamObject::Create();
  inner->PutUtfString("password", "hunter2");
  ParamObject o;
  o.PutUtfString("token", "eyJhbGciOi");
  o.PutInt("bet", 20);
  o.PutParamObject("nested", inner);
  const std::string text = o.ToString();
  EXPECT_EQ(text.find("eyJhbGciOi"), std::string::npos);
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  EXPECT_NE(text.find("\"bet\": 20"), std::string::npos);
}

TEST(ParamObjectTest, EqualityIsDeepAndTypeAware) {
  // Each call builds its own inner object, so equal results can come only from comparing contents,
  // not pointers.
  auto make = [](double d) {
    ParamObject o;
    auto inner = ParamObject::Create();
    inner->PutDouble("x", d);
    o.PutParamObject("o", inner);
    return o;
  };
  EXPECT_EQ(make(1.0), make(1.0));
  EXPECT_FALSE(make(1.0) == make(2.0));
  // The same number as an int and as a long is not equal, because the type is part of the value.
  ParamObject i, l;
  i.PutInt("v", 1);
  l.PutLong("v", 1);
  EXPECT_FALSE(i == l);
}

// A decoded object keeps its first entries in its own allocation. Growing past that room, moving the
// entries into another object and dropping the decoded one, copying, or assigning over it must leave every
// value readable (the sanitizers see a room used after its block is gone).
TEST(ParamObjectTest, DecodedObjectsStayWholeWhenGrownMovedOrCopied) {
  ParamObject source;
  auto seat = ParamObject::Create();
  seat->PutLong("chips", 5'000'000'000LL);
  // Forty characters exceed the usual small-string buffers, so the text lives on the heap and its
  // ownership is tested too.
  seat->PutUtfString("name", std::string(40, 'n'));
  auto cards = ParamArray::Create();
  cards->AddUtfString("Hearts Ace");
  cards->AddInt(7);
  source.PutParamObject("seat", seat);
  source.PutParamArray("cards", cards);
  std::string bytes;
  Encoder encoder;
  ASSERT_TRUE(encoder.EncodeObject(source, bytes)) << encoder.Error();
  Decoder decoder;
  // Each call decodes afresh, so moving from one result does not affect the next.
  const auto decode = [&] {
    auto body = decoder.Decode(bytes);
    EXPECT_TRUE(body) << decoder.Error();
    return body;
  };

  // The decoded body dies at the end of this statement; the returned pointer alone has to keep the
  // seat alive. Twenty more keys then push it well past its two decoded entries.
  auto grown = decode()->GetParamObject("seat");
  for (int i = 0; i < 20; ++i)
    grown->PutInt("k" + std::to_string(i), i);
  EXPECT_TRUE(grown->Remove("chips"));
  EXPECT_EQ(grown->GetUtfString("name"), std::string(40, 'n'));
  EXPECT_EQ(grown->GetInt("k19"), 19);

  auto body = decode();
  ParamObject moved = std::move(*body->GetParamObject("seat"));
  ParamArray movedCards = std::move(*body->GetParamArray("cards"));
  const ParamObject copied = *decode()->GetParamObject("seat");
  ParamObject assigned;
  assigned = std::move(*decode()->GetParamObject("seat"));
  // The source must be gone before the comparisons below; otherwise values still pointing into it
  // would go unnoticed.
  body.reset();
  // as_const gives the three pointers one type, which the braced list needs.
  for (const ParamObject* o : {&std::as_const(moved), &copied, &std::as_const(assigned)}) {
    EXPECT_EQ(*o, *seat);
  }
  EXPECT_EQ(movedCards, *cards);

  auto target = decode();
  *target->GetParamObject("seat") = std::move(moved);
  // The seat was decoded with its own storage and then assigned over, so adding a third key checks
  // that it can still grow.
  target->GetParamObject("seat")->PutBool("extra", true);
  EXPECT_EQ(target->GetParamObject("seat")->GetLong("chips"), 5'000'000'000LL);
}

}  // namespace
}  // namespace protocol
