#pragma once
#include <string>
#include <vector>

#include "platform/identity/TaskError.h"

// What a person can do about a failed sign-in or phone verification, in the chosen language: a wrong
// code, too many attempts (with the wait the service asked for), no connection to the sign-in service,
// an invalid number, an expired code. Empty when the failure names nothing a person can act on; the
// caller then shows its own general text.
namespace signin {

std::string Reason(const platform::identity::TaskError& error);
// The first of `errors` that has a reason.
std::string Reason(const std::vector<platform::identity::TaskError>& errors);

}  // namespace signin
