#include "platform/engine/Log.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine {

void Log::Init(const std::filesystem::path& file) {
  std::vector<spdlog::sink_ptr> sinks;
  sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  try {
    std::filesystem::create_directories(file.parent_path());
    sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), false));
  } catch (const std::exception& e) {
    // Logging to the console alone is better than not starting.
    sinks.front()->log(spdlog::details::log_msg("engine", spdlog::level::warn,
                                                std::string("log file unavailable: ") + e.what()));
  }
  auto logger = std::make_shared<spdlog::logger>("teenpatti", sinks.begin(), sinks.end());
  logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %^%l%$ %v");
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(logger);
}

void Log::InitConsoleOnly() {
  auto logger =
      std::make_shared<spdlog::logger>("teenpatti", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  logger->set_pattern("%H:%M:%S.%e %^%l%$ %v");
  spdlog::set_default_logger(logger);
}

std::filesystem::path Log::DefaultFile() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::filesystem::path base;
  if (state && *state) {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "state";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return base / "teenpatti" / "teenpatti.log";
}

}  // namespace engine
