#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Texture;

// One GET request. Filled in on the frame thread when it completes; until then Done() is false.
// A routine can `co_await WaitUntil([r] { return r->Done(); })`, or a callback can be given.
class WebRequest {
 public:
  enum class Kind { Text, Texture };

  bool Done() const { return done_; }
  bool Ok() const { return done_ && error_.empty(); }
  const std::string& Error() const { return error_; }
  long Status() const { return status_; }
  const std::string& Text() const { return body_; }
  const std::shared_ptr<engine::Texture>& GetTexture() const { return texture_; }
  const std::string& Url() const { return url_; }
  // No callback runs after this, and the transfer is abandoned at its next progress check.
  void Cancel() { cancelled_ = true; }
  bool Cancelled() const { return cancelled_; }

  std::function<void(WebRequest&)> onDone;

 private:
  friend class WebClient;
  Kind kind_ = Kind::Text;
  std::string url_;
  long timeoutMs_ = 10000;
  bool quiet_ = false;
  std::size_t maxBytes_ = 4 << 20;
  // Written by the worker, read by the frame thread only after the hand-over under the client's lock.
  std::string body_;
  std::string error_;
  long status_ = 0;
  std::shared_ptr<engine::Texture> texture_;
  bool done_ = false;
  std::atomic<bool> cancelled_{false};
};

}  // namespace engine
