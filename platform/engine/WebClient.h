#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/engine/WebRequest.h"

namespace engine {

// HTTP GET of text and pictures through libcurl on two worker threads (a slow picture does not hold up
// everything behind it). Completions are handed to the
// frame thread and delivered in the update step (pictures are decoded there, into textures).
// Only http and https addresses are fetched (redirects included, at most 5); every request has a
// time-out and a size limit, and a failure of any kind is reported in the request, never thrown.
class WebClient {
 public:
  WebClient();
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  std::shared_ptr<WebRequest> GetText(std::string_view url);
  // With a time-out of its own (0: the client's) and, when `quiet`, without a log line on failure (for
  // probes that are expected to fail, such as an internet check while offline).
  std::shared_ptr<WebRequest> GetText(std::string_view url, long requestTimeoutMs, bool quiet);
  std::shared_ptr<WebRequest> GetTexture(std::string_view url);

  long timeoutMs = 10000;
  std::size_t maxBytes = 4 << 20;

  // Frame thread: runs the callbacks of the requests that finished.
  void DeliverCompleted(SDL_Renderer* renderer);
  std::size_t Pending() const;
  static bool AllowedUrl(std::string_view url);

 private:
  std::shared_ptr<WebRequest> Queue(std::string_view url, WebRequest::Kind kind, long requestTimeoutMs = 0,
                                    bool quiet = false);
  void Work();
  void Perform(WebRequest& r);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<WebRequest>> queue_;
  std::vector<std::shared_ptr<WebRequest>> finished_;
  std::vector<std::shared_ptr<WebRequest>> delivering_;
  std::size_t inFlight_ = 0;
  bool stop_ = false;
  std::atomic<bool> stopping_{false};  // read by transfers in progress, so shutdown does not wait for them
  std::vector<std::thread> workers_;
};

}  // namespace engine
