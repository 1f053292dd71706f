/*
 * Feeds a FrameDecoder streams cut at awkward places and checks whether Next yields a body, asks
 * for more or reports an error. Bytes go in through Append, and Next is then called until it stops
 * returning kFrame, since one feed may complete several frames.
 */
#include "protocol/FrameDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/Frame.h"

namespace protocol {
namespace {

std::string Frame(const std::string& body) {
  std::string f(4, '\0');
  WriteFrameLength(static_cast<std::uint32_t>(body.size()), reinterpret_cast<std::uint8_t*>(f.data()));
  return f + body;
}

void Feed(FrameDecoder& d, const std::string& bytes) {
  d.Append(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(FrameDecoderTest, ReassemblesFramesSplitAtEveryByte) {
  // A body of 300 bytes needs two bytes of its length field, so their order matters as well.
  const std::string stream = Frame("first") + Frame("2") + Frame(std::string(300, 'x'));
  FrameDecoder d;
  std::vector<std::string> bodies;
  for (char c : stream) {
    Feed(d, std::string(1, c));
    // The body is only a view, so it is copied into a string before more bytes are fed.
    std::string_view body;
    while (d.Next(body) == FrameDecoder::Status::kFrame)
      bodies.emplace_back(body);
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"first", "2", std::string(300, 'x')}));
  EXPECT_EQ(d.Pending(), 0u);
}

TEST(FrameDecoderTest, RefusesOversizedFrameFromItsHeaderAlone) {
  Limits limits;
  limits.maxFrameBytes = 16;
  FrameDecoder d(limits);
  Feed(d, Frame(std::string(17, 'x')).substr(0, 4));  // only the header has arrived
  std::string_view body;
  EXPECT_EQ(d.Next(body), FrameDecoder::Status::kError);
  EXPECT_EQ(d.Error(), "frame of 17 bytes exceeds the limit of 16");
  Feed(d, Frame("ok"));  // an error is final
  EXPECT_EQ(d.Next(body), FrameDecoder::Status::kError);
}

TEST(FrameDecoderTest, RefusesEmptyFrameAndReportsTruncation) {
  FrameDecoder empty;
  Feed(empty, std::string(4, '\0'));
  std::string_view body;
  EXPECT_EQ(empty.Next(body), FrameDecoder::Status::kError);

  FrameDecoder partial;
  // Seven bytes are the header and three of the six body bytes; Pending counts both.
  Feed(partial, Frame("abcdef").substr(0, 7));
  EXPECT_EQ(partial.Next(body), FrameDecoder::Status::kNeedMore);
  EXPECT_EQ(partial.Pending(), 7u);
}

}  // namespace
}  // namespace protocol
