/*
 * Runs the identity API as an HTTP server on a loopback address, with a listening thread of its
 * own. Start builds the parts in the order they depend on each other, ending with the API and the
 * token verifier, then binds the port and starts the thread. From then on a request passes through
 * the single POST route into IdentityApi::Handle, whose status and body go back as they are. Stop
 * takes down the HTTP side alone, so the account calls and the verifier still answer from the
 * store afterwards. A non-null http is what marks the service as running.
 */
#include "server/identity/IdentityService.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <sodium.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <charconv>
#include <chrono>

#include "server/http/HttpPort.h"
#include "server/identity/DeadlineHttpServer.h"
#include "server/identity/ElasticTaskQueue.h"
#include "server/identity/IdentityApi.h"
#include "server/identity/IdentityStore.h"
#include "server/identity/OutboxSmsGateway.h"
#include "server/identity/PasswordHasher.h"
#include "server/identity/SignedSocialTokenChecker.h"
#include "server/identity/SigningKeys.h"
#include "server/identity/SystemClock.h"

namespace server::identity {

// A null clock falls back to the shared system clock. A null gateway stays null until Start puts
// the outbox in its place.
IdentityService::IdentityService(IdentitySettings settings, std::shared_ptr<const Clock> clock,
                                 std::unique_ptr<SmsGateway> sms)
    : settings(std::move(settings)),
      clock(clock ? std::move(clock) : SystemClock::Shared()),
      sms(std::move(sms)) {}

// Stop joins the listener; destroying a std::thread that is still joinable would terminate the
// process.
IdentityService::~IdentityService() {
  Stop();
}

std::filesystem::path IdentityService::PublicKeyFile() const {
  return settings.dataDirectory / SigningKeys::kPublicKeyFileName;
}

std::filesystem::path IdentityService::SocialKeyFile() const {
  return settings.socialKeyFile.empty() ? settings.dataDirectory / SignedSocialTokenChecker::kKeyFileName
                                        : settings.socialKeyFile;
}

std::filesystem::path IdentityService::SmsOutboxFile() const {
  return settings.dataDirectory / OutboxSmsGateway::kFileName;
}

// Among hosts that Start accepts, only ::1 contains a colon, and a URL needs it in brackets: with
// port 8080 it becomes [::1]:8080. The port reads 0 until a Start has bound one.
std::string IdentityService::BaseUrl() const {
  const bool v6 = settings.host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + settings.host + "]" : settings.host) + ":" + std::to_string(boundPort);
}

bool IdentityService::IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  in_addr address{};
  return ::inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// Writes host and port only after every check has passed, so a refused text leaves the caller's
// values alone.
bool IdentityService::ParseListenAddress(std::string_view text, std::string& host, int& port,
                                         std::string& error) {
  std::string_view hostPart;
  std::string_view portPart;
  if (!text.empty() && text.front() == '[') {
    // For [::1]:8080 the bracket closes at index 4, so the host is the 3 characters from index 1
    // and the port starts at index 6. The size test comes first so that text[close + 1] is never
    // read past the end.
    const auto close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      error = "expected [HOST]:PORT";
      return false;
    }
    hostPart = text.substr(1, close - 1);
    portPart = text.substr(close + 2);
  } else {
    // The last colon splits the text, so an unbracketed ::1:8080 still yields ::1 and 8080. A bare
    // ::1 splits into ":" and 1 and is refused by the loopback check below.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) {
      error = "expected HOST:PORT";
      return false;
    }
    hostPart = text.substr(0, colon);
    portPart = text.substr(colon + 1);
  }
  int value = -1;
  const auto [end, ec] = std::from_chars(portPart.data(), portPart.data() + portPart.size(), value);
  // The end check refuses trailing characters, as in 80x. from_chars accepts a minus sign, hence
  // the test for negatives; an empty port fails through ec.
  if (ec != std::errc() || end != portPart.data() + portPart.size() || value < 0 || value > 65535) {
    error = "the port must be a number from 0 to 65535";
    return false;
  }
  std::string candidate(hostPart);
  if (!IsLoopbackHost(candidate)) {
    error = "the identity service listens on loopback addresses only (127.0.0.0/8, ::1, localhost)";
    return false;
  }
  host = std::move(candidate);
  port = value;
  return true;
}

bool IdentityService::Start(std::string& error) {
  if (http) {
    error = "the identity service is already running";
    return false;
  }
  // sodium_init returns 1 when the library is already initialised, so only a negative result is a
  // failure.
  if (sodium_init() < 0) {
    error = "libsodium could not be initialised";
    return false;
  }
  // Settings can be filled without ParseListenAddress, so the host is checked again before
  // anything is created on disk.
  if (!IsLoopbackHost(settings.host)) {
    error = "the identity service listens on loopback addresses only, not " + settings.host;
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(settings.dataDirectory, ec);
  if (ec) {
    error = "cannot create " + settings.dataDirectory.string() + ": " + ec.message();
    return false;
  }
  ::chmod(settings.dataDirectory.c_str(), 0700);

  auto loadedKeys = SigningKeys::LoadOrCreate(settings.dataDirectory, error);
  if (!loadedKeys) return false;
  keys = std::make_unique<SigningKeys>(std::move(*loadedKeys));
  auto socialKey = SignedSocialTokenChecker::LoadOrCreateKey(SocialKeyFile(), error);
  if (!socialKey) return false;
  social = std::make_unique<SignedSocialTokenChecker>(std::move(*socialKey), clock);
  sodium_memzero(socialKey->data(), socialKey->size());
  store = IdentityStore::Open((settings.dataDirectory / IdentityStore::kFileName).string(), error);
  if (!store) return false;
  // A gateway passed to the constructor, or an outbox left from an earlier Start, is kept.
  if (!sms) sms = std::make_unique<OutboxSmsGateway>(SmsOutboxFile(), clock);
  // The API keeps references to the store, keys, social checker and gateway, so all four must
  // exist by now and must outlive it. The member order in the class sees to that on destruction.
  api = std::make_unique<IdentityApi>(
      *store, *keys, *social, *sms,
      settings.minimalPasswordCost ? PasswordHasher::Minimal() : PasswordHasher::Interactive(), clock,
      settings.limits, settings.maxConcurrentHashes);
  // The callback holds a plain pointer to this API object, so each copy of the verifier depends on
  // that object staying alive.
  verifier = api->Verifier().WithAccountCheck(
      [api = api.get()](const std::string& userId) { return api->UserExists(userId); });

  DeadlineHttpServer::Timing timing;
  timing.request = std::chrono::milliseconds(std::max(1, settings.requestDeadlineMs));
  http = std::make_unique<DeadlineHttpServer>(timing);
  const auto threads = static_cast<std::size_t>(std::max(1, settings.maxConcurrentRequests));
  // The server takes ownership of the queue and deletes it, which is why a raw new is right here.
  http->new_task_queue = [threads] { return new ElasticTaskQueue(threads); };
  http->set_payload_max_length(IdentityApi::kMaxBodyBytes);
  // Replies go out as header and body writes; without this, Nagle and delayed ACKs add ~40 ms to each.
  http->set_tcp_nodelay(true);
  // The exception's text goes to the log only; the client gets a fixed message in the API's usual
  // error shape.
  http->set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr failure) {
        try {
          if (failure) std::rethrow_exception(failure);
        } catch (const std::exception& e) {
          spdlog::error("identity: request failed: {}", e.what());
        } catch (...) {
          spdlog::error("identity: request failed");
        }
        res.status = 500;
        res.set_content(R"({"error":{"code":"internal","message":"Internal error."}})", "application/json");
      });
  http->Get("/v1/health", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"ok":true})", "application/json");
  });
  // The pattern only admits a single segment of letters; telling known routes from unknown ones is
  // left to Handle. The peer address is passed as the source that the abuse limits count by.
  http->Post(R"(/v1/[A-Za-z]+)", [this](const httplib::Request& req, httplib::Response& res) {
    auto answer = api->Handle(req.path, req.body, req.get_header_value("Authorization"), req.remote_addr);
    res.status = answer.status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(std::move(answer.body), "application/json");
  });

  // Binding happens on the caller's thread, so a port in use is reported by Start itself.
  // Resetting http on failure lets Start be tried again.
  boundPort = server::http::HttpPort::Bind(*http, settings.host, settings.port, error);
  if (boundPort <= 0) {
    http.reset();
    boundPort = 0;
    return false;
  }
  http->WidenBacklog();
  listener = std::thread([server = http.get()] { server->ListenAfterBind(); });
  // stop() only takes effect once the accept loop runs, so do not hand out a service that cannot be stopped.
  for (int i = 0; i < 5000 && !http->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  spdlog::info("identity: listening on {}", BaseUrl());
  return true;
}

// The order matters: stop() ends the accept loop, the join waits for the thread that uses the
// server, and only then is the server destroyed. A second call finds http null and does nothing.
void IdentityService::Stop() {
  if (!http) return;
  http->stop();
  if (listener.joinable()) listener.join();
  http.reset();
  spdlog::info("identity: stopped");
}

const TokenVerifier& IdentityService::Verifier() const {
  return *verifier;
}

// False also when the service was never started, since there is no API object yet.
bool IdentityService::DeleteUser(const std::string& userId) {
  return api && api->DeleteUser(userId);
}

bool IdentityService::EnsureEmailAccount(const std::string& email, const std::string& password,
                                         std::string& error) {
  if (!api) {
    error = "the identity service is not started";
    return false;
  }
  return api->EnsureEmailAccount(email, password, error);
}

}  // namespace server::identity
