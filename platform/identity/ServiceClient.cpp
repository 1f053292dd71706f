/*
 * Posts JSON to the identity service and turns the outcome into a ServiceReply. The constructor
 * parses the service URL and sets up the HTTP client; if parsing fails there is no client, and
 * each Post answers with the stored configuration error. A reply is checked in order for transport
 * failure, a JSON object body and the HTTP status, and only a 200 with an object body sets ok.
 */
#include "platform/identity/ServiceClient.h"

#include <httplib.h>

#include <algorithm>
#include <cstdint>

namespace platform::identity {

ServiceClient::ServiceClient(const AppOptions& options) : options(options) {
  std::string host;
  int port = 0;
  if (!options.ParseServiceUrl(host, port, configurationError)) return;
  client = std::make_unique<httplib::Client>(host, port);
  const int timeout = std::max(100, options.requestTimeoutMs);
  // Whole seconds and the rest in microseconds: 2500 ms becomes 2 s and 500000 us.
  client->set_connection_timeout(timeout / 1000, (timeout % 1000) * 1000);
  client->set_read_timeout(timeout / 1000, (timeout % 1000) * 1000);
  client->set_write_timeout(timeout / 1000, (timeout % 1000) * 1000);
  client->set_keep_alive(true);
  // A request is written as headers then body; without this, Nagle and delayed ACKs add ~40 ms to each.
  client->set_tcp_nodelay(true);
}

// Defined here because unique_ptr needs the complete httplib::Client to delete it, and the header
// only forward-declares that class.
ServiceClient::~ServiceClient() = default;

ServiceReply ServiceClient::Post(const std::string& path, const nlohmann::json& body,
                                 const std::string& idToken) {
  ServiceReply reply;
  if (!client) {
    reply.error = AuthError::InvalidArgument;
    reply.message = "The identity service is not configured: " + configurationError + ".";
    return reply;
  }
  httplib::Headers headers;
  if (!idToken.empty()) headers.emplace("Authorization", "Bearer " + idToken);
  // Invalid UTF-8 in the body is replaced, since dump would throw on it by default.
  const auto result =
      client->Post(path.c_str(), headers, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                   "application/json");
  if (!result) {
    reply.error = AuthError::NetworkRequestFailed;
    reply.message = "The identity service at " + options.serviceUrl + " could not be reached (" +
                    httplib::to_string(result.error()) + ").";
    return reply;
  }
  reply.body = nlohmann::json::parse(result->body, nullptr, false);
  if (reply.body.is_discarded() || !reply.body.is_object()) {
    reply.error = AuthError::Internal;
    reply.message = "The identity service answered something that is not a JSON object (HTTP " +
                    std::to_string(result->status) + ").";
    // Leaves an empty object, so that looking up a field in the body does not meet a discarded
    // value.
    reply.body = nlohmann::json::object();
    return reply;
  }
  if (result->status != 200) {
    const auto error = reply.body.find("error");
    if (error != reply.body.end() && error->is_object()) {
      reply.error = AuthErrorFromServiceCode(error->value("code", ""));
      const auto message = error->find("message");
      if (message != error->end() && message->is_string()) reply.message = message->get<std::string>();
      // A positive wait is capped at 86400 s while still 64-bit, so the cast to int cannot
      // overflow.
      const auto retry = error->find("retryAfter");
      if (retry != error->end() && retry->is_number_integer() && retry->get<std::int64_t>() > 0)
        reply.retryAfterSeconds = static_cast<int>(std::min<std::int64_t>(retry->get<std::int64_t>(), 86400));
    }
    if (reply.retryAfterSeconds == 0 && result->has_header("Retry-After")) {
      // Seconds only; the date form is not worth a parser here.
      const std::string value = result->get_header_value("Retry-After");
      // Six digits at most keep stoi from throwing: "120" gives 120, "999999" is cut to 86400, and
      // a date is ignored.
      if (!value.empty() && value.size() <= 6 && value.find_first_not_of("0123456789") == std::string::npos)
        reply.retryAfterSeconds = std::min(std::stoi(value), 86400);
    }
    // A refusal whose body held no usable code or text still leaves with an error and a message.
    if (reply.error == AuthError::None) reply.error = AuthError::Failure;
    if (reply.message.empty())
      reply.message = "The identity service refused (HTTP " + std::to_string(result->status) + ").";
    return reply;
  }
  reply.ok = true;
  return reply;
}

}  // namespace platform::identity
