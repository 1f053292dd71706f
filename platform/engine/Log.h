#pragma once

#include <filesystem>
#include <string_view>

#include <spdlog/spdlog.h>

namespace engine {

// The platform log: plain English lines at three levels, to the console and a log file.
class Log {
 public:
  // Sends the log to the console and to `file` (its folder is created). Safe to call again.
  static void Init(const std::filesystem::path& file);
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
