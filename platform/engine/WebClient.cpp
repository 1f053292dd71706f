/*
 * Moves web requests from the caller to worker threads and back. Queue() puts a request in
 * `queue_`, a worker in Work() takes it out and runs Perform(), and the result waits in
 * `finished_` until DeliverCompleted() decodes pictures, marks it done and runs its callback. One
 * mutex guards both containers and `inFlight_`, but is not held during a transfer or a callback.
 * Failures travel as text in the request's `error_`, and an empty `error_` means success.
 */
#include "platform/engine/WebClient.h"

#include <curl/curl.h>

#include <cctype>
#include <span>

#include "platform/engine/Log.h"
#include "platform/engine/Texture.h"

namespace engine {
namespace {

struct Transfer {
  WebRequest* request;
  std::string* body;
  std::size_t limit;
  bool tooLarge = false;
  const std::atomic<bool>* stop;
};

// Curl's write callback, which may run many times for one response. A body of exactly `limit`
// bytes is accepted; the piece that would go past it is not stored.
std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = size * count;
  if (t->body->size() + n > t->limit) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->body->append(data, n);
  return n;
}

// A nonzero result makes curl abort the transfer, which is how Cancel() and shutdown reach a
// worker that is busy inside curl_easy_perform.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return (t->request->Cancelled() || *t->stop) ? 1 : 0;
}

}  // namespace

bool WebClient::AllowedUrl(std::string_view url) {
  auto starts = [&](std::string_view p) {
    if (url.size() < p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    }
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  for (char c : url) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // refused as control characters.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;  // no spaces or control characters
  }
  return url.size() < 8192;
}

WebClient::WebClient() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  for (int i = 0; i < 2; ++i)
    workers_.emplace_back([this] { Work(); });
}

WebClient::~WebClient() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that a worker between testing the wait condition and going to sleep
    // cannot miss the wake-up. Requests still in `queue_` are dropped, not fetched.
    stop_ = true;
  }
  stopping_ = true;
  wake_.notify_all();
  for (auto& w : workers_)
    w.join();
  // Comes after the joins because the workers use curl until they return.
  curl_global_cleanup();
}

std::shared_ptr<WebRequest> WebClient::Queue(std::string_view url, WebRequest::Kind kind,
                                             long requestTimeoutMs, bool quiet) {
  auto r = std::make_shared<WebRequest>();
  r->kind_ = kind;
  r->url_ = std::string(url);
  // The time-out and size limit are copied into the request, so later changes to the client's
  // fields affect only requests queued afterwards.
  r->timeoutMs_ = requestTimeoutMs > 0 ? requestTimeoutMs : timeoutMs;
  r->quiet_ = quiet;
  r->maxBytes_ = maxBytes;
  std::lock_guard lock(mutex_);
  if (!AllowedUrl(url)) {
    // Refused here; still completed on the frame thread like every other outcome.
    r->error_ = "only http and https addresses can be fetched";
    // `inFlight_` is not raised here, since no worker will lower it again; Pending() counts this
    // request through `finished_`.
    finished_.push_back(r);
    return r;
  }
  queue_.push_back(r);
  ++inFlight_;
  wake_.notify_one();
  return r;
}

std::shared_ptr<WebRequest> WebClient::GetText(std::string_view url) {
  return Queue(url, WebRequest::Kind::Text);
}
std::shared_ptr<WebRequest> WebClient::GetText(std::string_view url, long requestTimeoutMs, bool quiet) {
  return Queue(url, WebRequest::Kind::Text, requestTimeoutMs, quiet);
}
std::shared_ptr<WebRequest> WebClient::GetTexture(std::string_view url) {
  return Queue(url, WebRequest::Kind::Texture);
}

std::size_t WebClient::Pending() const {
  std::lock_guard lock(mutex_);
  // Covers queued, running and undelivered requests. Work() moves a request from one count to the
  // other under a single lock, so it is never missed or counted twice.
  return inFlight_ + finished_.size();
}

void WebClient::Work() {
  for (;;) {
    std::shared_ptr<WebRequest> r;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      r = std::move(queue_.front());
      queue_.pop_front();
    }
    // A request cancelled while queued skips the transfer but still goes to `finished_`, which
    // keeps `inFlight_` balanced.
    if (!r->Cancelled()) Perform(*r);
    std::lock_guard lock(mutex_);
    --inFlight_;
    finished_.push_back(std::move(r));
  }
}

void WebClient::Perform(WebRequest& r) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error_ = "cannot start a web request";
    return;
  }
  std::string body;
  Transfer t{&r, &body, r.maxBytes_, false, &stopping_};
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, r.url_.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, r.timeoutMs_);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, r.timeoutMs_);
  // Keeps curl from using signals for its time-outs, which is not safe with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  // Curl calls OnProgress only when its progress meter is switched on.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  // Lets curl give up early when the announced length is over the limit; OnData catches responses
  // that announce none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes_));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "teenpatti");
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  r.status_ = status;
  // Tested first because a stop by OnData comes back from curl as a plain write error, which would
  // hide the real reason.
  if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    r.error_ = "response larger than " + std::to_string(r.maxBytes_) + " bytes";
  } else if (rc == CURLE_OPERATION_TIMEDOUT) {
    r.error_ = "timed out after " + std::to_string(r.timeoutMs_) + " ms";
  } else if (rc != CURLE_OK) {
    r.error_ = errbuf[0] ? errbuf : curl_easy_strerror(rc);
  } else if (status < 200 || status >= 300) {
    r.error_ = "HTTP status " + std::to_string(status);
  }
  // The body is kept only on success, so after a 404 Text() is empty while Status() still gives
  // 404.
  if (r.error_.empty()) r.body_ = std::move(body);
}

void WebClient::DeliverCompleted(SDL_Renderer* renderer) {
  {
    std::lock_guard lock(mutex_);
    if (finished_.empty()) return;
    // Swapping lets the callbacks run without the lock, so they can queue new requests without a
    // deadlock. An address refused during a callback lands in `finished_` and waits for the next
    // call.
    delivering_.swap(finished_);
  }
  for (auto& r : delivering_) {
    // Cancelled requests are dropped here: their callback does not run and Done() stays false.
    if (r->Cancelled()) continue;
    if (r->kind_ == WebRequest::Kind::Texture && r->error_.empty()) {
      std::string error;
      auto bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(r->body_.data()),
                                                 r->body_.size());
      r->texture_ = Texture::FromMemory(renderer, bytes, &error);
      // A picture that arrived but cannot be decoded becomes a failed request, so Ok() is false
      // for it too.
      if (!r->texture_) r->error_ = error;
      r->body_.clear();
    }
    r->done_ = true;
    // The query is left out of the log: addresses handed out by servers may carry credentials there.
    if (!r->error_.empty() && !r->quiet_) {
      Log::Warning("web request for {} failed: {}", r->url_.substr(0, r->url_.find('?')), r->error_);
    }
    if (r->onDone) {
      try {
        r->onDone(*r);
      } catch (const std::exception& e) {
        Log::Error("web request callback for {} failed: {}", r->url_.substr(0, r->url_.find('?')), e.what());
      }
    }
  }
  delivering_.clear();
}

}  // namespace engine
