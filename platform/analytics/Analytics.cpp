/*
 * Each reporting call builds one text line and passes it to Report, which checks the collecting
 * switch, logs and stores; one mutex guards both the switch and the list.
 */
#include "platform/analytics/Analytics.h"

#include <spdlog/spdlog.h>

namespace analytics {
namespace {
std::mutex lock;
std::vector<std::string> reports;
bool collecting = true;
}  // namespace

void Analytics::Report(std::string line) {
  std::lock_guard<std::mutex> hold(lock);
  // Lines reported while collection is off are dropped, not queued, so switching it on later does
  // not bring them back.
  if (!collecting) return;
  spdlog::info("analytics: {}", line);
  reports.push_back(std::move(line));
}

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) {
  std::lock_guard<std::mutex> hold(lock);
  collecting = enabled;
}

void Analytics::SetUserId(std::string_view userId) {
  Report("user_id " + std::string(userId));
}
void Analytics::LogLoginEvent() {
  Report("login");
}
void Analytics::SetCurrentScreen(std::string_view screenName, std::string_view screenClass) {
  Report("screen " + std::string(screenName) + " " + std::string(screenClass));
}

std::vector<std::string> Analytics::Reports() {
  std::lock_guard<std::mutex> hold(lock);
  // The copy is made under the lock, so callers can read it while other threads report.
  return reports;
}

void Analytics::ClearReports() {
  std::lock_guard<std::mutex> hold(lock);
  reports.clear();
}

}  // namespace analytics
