/*
 * Takes the code as the last six characters of the number's latest outbox message; a missing or
 * shorter message gives an empty string.
 */
#include "tests/platform/identity/IdentityTestBed.h"

#include "server/identity/OutboxSmsGateway.h"

namespace platform::identity::testing {

std::string IdentityTestBed::CodeSentTo(const std::string& number) const {
  const auto text = server::identity::OutboxSmsGateway::LatestMessageTo(service->SmsOutboxFile(), number);
  return text && text->size() >= 6 ? text->substr(text->size() - 6) : std::string();
}

}  // namespace platform::identity::testing
