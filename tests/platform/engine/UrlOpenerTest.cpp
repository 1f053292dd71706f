/*
 * Runs one table of addresses through both UrlOpener::Open and WebClient::AllowedUrl, which have
 * to agree: http and https pass in either letter case, while other schemes, spaces, line breaks
 * and a leading dash are refused.
 */
#include <gtest/gtest.h>

#include "platform/engine/UrlOpener.h"
#include "platform/engine/WebClient.h"

namespace enginetest {
namespace {

TEST(UrlOpenerTest, OpensOnlyWebAddresses) {
  engine::UrlOpener::launch = false;  // never start a browser from a test
  struct Case {
    const char* url;
    bool accepted;
  };
  for (Case c :
       {Case{"https://share.example/share/?title=Won&description=Diwali%20Cup", true},
        Case{"HTTP://EXAMPLE.ORG/", true}, Case{"file:///etc/passwd", false},
        Case{"javascript:alert(1)", false}, Case{"https://a.example/ ; rm -rf ~", false},
        Case{"https://a.example/\n--new-window", false}, Case{"-https://x", false}, Case{"", false}}) {
    EXPECT_EQ(engine::UrlOpener::Open(c.url), c.accepted) << c.url;
    EXPECT_EQ(engine::WebClient::AllowedUrl(c.url), c.accepted) << c.url;
  }
  // The second case is the last one accepted. The refused ones after it must leave this value
  // alone, and it keeps its capitals.
  EXPECT_EQ(engine::UrlOpener::LastOpened(), "HTTP://EXAMPLE.ORG/");
}

}  // namespace
}  // namespace enginetest
