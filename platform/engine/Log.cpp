#include "platform/engine/Log.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine {

void Log::Init(const std::filesystem::path& file, std::size_t maxBytes, std::size_t keptFiles) {
  std::vector<spdlog::sink_ptr> sinks;
  sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  try {
    // The log may hold what a player did and where they played: the folder and every file in it are the
    // user's alone, including the files a rotation starts.
    const auto folder = file.parent_path();
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    spdlog::file_event_handlers ownerOnly;
    ownerOnly.after_open = [](const spdlog::filename_t& name, std::FILE* stream) {
      if (::fchmod(::fileno(stream), S_IRUSR | S_IWUSR) != 0)
        throw spdlog::spdlog_ex("cannot make " + name + " owner-only", errno);
    };
    sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), maxBytes, keptFiles,
                                                                           false, ownerOnly));
  } catch (const std::exception& e) {
    // Logging to the console alone is better than not starting.
    sinks.front()->log(spdlog::details::log_msg("engine", spdlog::level::warn,
                                                std::string("log file unavailable: ") + e.what()));
  }
  auto logger = std::make_shared<spdlog::logger>("teenpatti", sinks.begin(), sinks.end());
  logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %^%l%$ %v");
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(logger);
  // What is logged reaches the file within a second, even when the program is killed soon after.
  spdlog::flush_every(std::chrono::seconds(1));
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
