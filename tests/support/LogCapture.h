#pragma once
// Collects the lines the platform log writes while it is alive, so tests can check exact texts.
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)) {
    sink_->set_pattern("%l %v");
    Attach();
    Hub()->add_sink(sink_);
  }
  ~LogCapture() { Hub()->remove_sink(sink_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Each line as "<level> <text>", e.g. "warning [Singleton<X>] ...".
  std::vector<std::string> Lines() const { return sink_->last_formatted(); }
  bool Contains(const std::string& line) const {
    for (const std::string& l : Lines()) {
      if (l.find(line) != std::string::npos) return true;
    }
    return false;
  }

  // Puts the hub that captures hang on among the default logger's sinks, once per logger. A logger's
  // sink list may not change while another thread logs, so this runs where none does yet: before main
  // and where the tests' logger is made (HeadlessEngine.h). The captures themselves come and go on the
  // hub, which locks its own list, while server and network threads go on logging.
  static void Attach() {
    auto& sinks = spdlog::default_logger()->sinks();
    if (std::find(sinks.begin(), sinks.end(), Hub()) == sinks.end()) sinks.push_back(Hub());
  }

 private:
  static const std::shared_ptr<spdlog::sinks::dist_sink_mt>& Hub() {
    static const auto hub = std::make_shared<spdlog::sinks::dist_sink_mt>();
    return hub;
  }

  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

inline const bool kLogCaptureAttached = (LogCapture::Attach(), true);

}  // namespace testsupport
