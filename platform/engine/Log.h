#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include <spdlog/spdlog.h>

namespace engine {

// The platform log: plain English lines at three levels, to the console and a log file.
class Log {
 public:
  // Sends the log to the console and to `file`, flushed at least every second. Its folder is created and
  // made owner-only, and so is the file. When the file reaches `maxBytes` it becomes NAME.1.log (the older
  // ones move up, keeping `keptFiles`) and a new one starts. Safe to call again.
  static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
  static constexpr std::size_t kKeptFiles = 3;
  static void Init(const std::filesystem::path& file, std::size_t maxBytes = kMaxBytes,
                   std::size_t keptFiles = kKeptFiles);
  // Console only; used by tests and tools that must not write files.
  static void InitConsoleOnly();

  template <class... A>
  static void Info(spdlog::format_string_t<A...> f, A&&... args) {
    spdlog::info(f, std::forward<A>(args)...);
  }
  template <class... A>
  static void Warning(spdlog::format_string_t<A...> f, A&&... args) {
    spdlog::warn(f, std::forward<A>(args)...);
  }
  template <class... A>
  static void Error(spdlog::format_string_t<A...> f, A&&... args) {
    spdlog::error(f, std::forward<A>(args)...);
  }
  // The default place for the log file: $XDG_STATE_HOME or ~/.local/state, then teenpatti/.
  static std::filesystem::path DefaultFile();
};

}  // namespace engine
