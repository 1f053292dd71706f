#include "protocol/ParamObject.h"

#include <gtest/gtest.h>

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
  EXPECT_FALSE(o.IsNull("missing"));
}

TEST(ParamObjectTest, StrictGettersNameTheKeyAndBothTypes) {
  ParamObject o;
  o.PutDouble("boot", 2500.0);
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
  EXPECT_FALSE(o.FindInt("boot").has_value());
  EXPECT_EQ(o.FindDouble("boot"), 2500.0);
  EXPECT_EQ(o.FindParamObject("boot"), nullptr);

  ParamArray a;
  a.AddBool(true);
  EXPECT_THROW((void)a.GetUtfString(0), ParamError);
  EXPECT_THROW((void)a.GetBool(1), ParamError);
}

TEST(ParamObjectTest, NullPointersBecomeNullValues) {
  ParamObject o;
  o.PutParamObject("o", nullptr);
  o.PutParamArray("a", nullptr);
  EXPECT_TRUE(o.IsNull("o"));
  EXPECT_TRUE(o.IsNull("a"));
  EXPECT_THROW((void)o.GetParamObject("o"), ParamError);
}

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
  auto make = [](double d) {
    ParamObject o;
    auto inner = ParamObject::Create();
    inner->PutDouble("x", d);
    o.PutParamObject("o", inner);
    return o;
  };
  EXPECT_EQ(make(1.0), make(1.0));
  EXPECT_FALSE(make(1.0) == make(2.0));
  ParamObject i, l;
  i.PutInt("v", 1);
  l.PutLong("v", 1);
  EXPECT_FALSE(i == l);
}

}  // namespace
}  // namespace protocol
