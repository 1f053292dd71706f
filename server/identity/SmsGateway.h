#pragma once

#include <string>

namespace server::identity {

// Delivers a text message to a phone. A real SMS provider implements this; the bundled server uses the
// local outbox.
class SmsGateway {
 public:
  virtual ~SmsGateway() = default;
  // phoneNumber is normalised ("+" and digits). Returns false when the message could not be handed over.
  virtual bool Send(const std::string& phoneNumber, const std::string& text) = 0;
};

}  // namespace server::identity
