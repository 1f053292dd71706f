/*
 * Checks that JSON text can be read into a plain struct and written back, including partial,
 * malformed and out-of-range input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/JsonRecord.h"

namespace enginetest {
namespace {

struct VideoRewards {
  long long reward = 0;
  long long nextReward = 0;
  int remainingVideos = 0;
  std::vector<std::string> tags;
};
// The member names listed here are also the JSON keys.
ENGINE_JSON_RECORD(VideoRewards, reward, nextReward, remainingVideos, tags)

TEST(JsonRecordTest, ReadsMembersByNameAndKeepsDefaultsForMissingOnes) {
  VideoRewards r;
  r.remainingVideos = 9;
  std::string error;
  ASSERT_TRUE(engine::ReadJson(R"({"nextReward": 5000000000, "reward": 250, "unknown": true})", r, &error))
      << error;
  EXPECT_EQ(r.reward, 250);
  EXPECT_EQ(r.nextReward, 5000000000LL);
  EXPECT_EQ(r.remainingVideos, 9) << "a missing member keeps its value";
}

// A failed read must not touch the record, hence the preset 7. The numeric cases overflow their
// member: 3000000000 is above the 32-bit maximum of 2147483647, -2147483649.0 is one below the
// minimum, and 18446744073709551615 is too big for a signed 64-bit value.
TEST(JsonRecordTest, BadInputFailsWithAReasonAndLeavesTheRecordAlone) {
  for (const char* text : {"", "{", "[1,2]", R"({"reward": "lots"})", R"({"tags": [1]})", "\xff\xfe",
                           R"({"reward": 5e22})", R"({"remainingVideos": 3000000000})",
                           R"({"remainingVideos": -2147483649.0})", R"({"reward": 18446744073709551615})"}) {
    VideoRewards r;
    r.reward = 7;
    std::string error;
    EXPECT_FALSE(engine::ReadJson(text, r, &error)) << text;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(r.reward, 7);
  }
}

// Truncation differs from rounding down for negatives: -3.7 becomes -3, not -4. A null for a
// number doesn't fail the read.
TEST(JsonRecordTest, WholeNumbersAcceptFloatsTruncatedTowardZero) {
  VideoRewards r;
  ASSERT_TRUE(engine::ReadJson(R"({"reward": 12.9, "nextReward": -3.7, "remainingVideos": null})", r));
  EXPECT_EQ(r.reward, 12);
  EXPECT_EQ(r.nextReward, -3);
}

TEST(JsonRecordTest, WritesWhatItReads) {
  VideoRewards r{1, 2, 3, {"a"}};
  VideoRewards back;
  ASSERT_TRUE(engine::ReadJson(engine::WriteJson(r), back));
  EXPECT_EQ(back.tags, r.tags);
  EXPECT_EQ(back.remainingVideos, 3);
}

}  // namespace
}  // namespace enginetest
