#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace analytics {

// The analytics stand-in: it records what the program reports and writes it to the platform log,
// so that the reports can be read in the log and checked in tests. Callable from any thread.
class Analytics {
 public:
  static void SetAnalyticsCollectionEnabled(bool enabled);
  static void SetUserId(std::string_view userId);
  static void LogLoginEvent();
  static void SetCurrentScreen(std::string_view screenName, std::string_view screenClass);

  // What has been reported so far, one line per report ("user_id asha", "login", "screen Login Login").
  static std::vector<std::string> Reports();
  static void ClearReports();

 private:
  static void Report(std::string line);
};

}  // namespace analytics
