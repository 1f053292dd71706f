// The lobby's number, date and text formats.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

#include "client/lobby/LobbyFormat.h"

namespace {

// Calls the lobbyformat functions directly on fixed inputs, with no engine or server behind them,
// and compares the exact text they return. The tests depend on no order; the one process-wide
// thing touched is TZ, which the date test replaces and then restores.
TEST(LobbyFormatTest, WholeNumbersAreGroupedInThrees) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {-1500, "-1,500"},
      {1234567, "1,234,567"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"}};
  for (const auto& [value, text] : cases)
    EXPECT_EQ(lobbyformat::Grouped(value), text);
}

TEST(LobbyFormatTest, PlaceholdersTakeTheirArgumentsAndKeepEverythingElse) {
  EXPECT_EQ(lobbyformat::Fill("{1} sends {0} chips", {"500", "bina"}), "bina sends 500 chips");
  // The argument arrives already grouped, so the :N0 suffix changes nothing here, and the colour
  // tags pass through.
  EXPECT_EQ(lobbyformat::Fill("won <color=green>{0:N0}</color>", {"1,500"}),
            "won <color=green>1,500</color>");
  EXPECT_EQ(lobbyformat::Fill("{2} {x} {", {"a"}), "{2} {x} {") << "no such argument: left as it is";
  EXPECT_EQ(lobbyformat::General(500), "500");
  EXPECT_EQ(lobbyformat::General(12.5), "12.5");
}

TEST(LobbyFormatTest, ServerTimesAreUtcAndShownInLocalTime) {
  const char* saved = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer getenv gave.
  const std::string before = saved ? saved : "";
  // POSIX counts the offset westward, so -5:30 means ahead of UTC: 15:04 becomes 20:34, shown as
  // 08:34 PM.
  setenv("TZ", "IST-5:30", 1);
  tzset();
  EXPECT_EQ(lobbyformat::LocalDateTime("2030-01-02 15:04:00"), "01/02/2030 08:34 PM");
  EXPECT_EQ(lobbyformat::LocalDateTime("2030-01-02T00:10:00Z"), "01/02/2030 05:40 AM");
  for (const char* bad : {"", "tomorrow", "2030-01-02", "2030-13-02 10:00:00x"})
    EXPECT_EQ(lobbyformat::LocalDateTime(bad), std::nullopt) << bad;
  if (saved)
    setenv("TZ", before.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
