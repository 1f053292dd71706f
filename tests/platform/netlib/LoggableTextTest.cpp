/*
 * Pins how raw text is made fit for one log line: control and malformed bytes become visible
 * escapes, valid UTF-8 stays, and long text is shortened.
 */
#include "platform/netlib/LoggableText.h"

#include <gtest/gtest.h>

#include <string>

namespace netlib {
namespace {

TEST(LoggableTextTest, EscapesWhatWouldBreakALogLineAndKeepsTheRest) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"room full", "room full"},
      {"two\nlines\r\tand a tab", "two\\nlines\\r\\tand a tab"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {"back\\slash", "back\\\\slash"},
      {"बंद करें", "बंद करें"},
      {"bad \xff\xfe utf-8 \xe0\x80", "bad \\xff\\xfe utf-8 \\xe0\\x80"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LoggableText(c.in), c.out) << c.out;
}

TEST(LoggableTextTest, ALongTextIsCutOnACharacterAndSaysHowLongItWas) {
  std::string hindi;
  for (int i = 0; i < 100; ++i)
    hindi += "क";  // three bytes each
  // Ten bytes hold three characters of three bytes (9); a fourth would need 12.
  const std::string cut = LoggableText(hindi, 10);
  EXPECT_EQ(cut, "ककक... (300 bytes)");
  // The limit counts escaped output, ten "\\n" of two bytes, while the suffix counts input bytes.
  EXPECT_EQ(LoggableText(std::string(5000, '\n'), 20), "\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n... (5000 bytes)");
  EXPECT_EQ(LoggableText("exactly ten", 11), "exactly ten");
}

}  // namespace
}  // namespace netlib
