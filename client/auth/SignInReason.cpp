/*
 * Turns the error codes of the identity service into localized text that tells the user what to do
 * next. The single-error overload does the mapping, and the list overload runs it over several
 * errors until one yields text. An empty string is the signal for "no reason" in both.
 */
#include "client/auth/SignInReason.h"

#include "client/services/language/LanguageManager.h"

namespace signin {

using platform::identity::AuthError;

std::string Reason(const platform::identity::TaskError& error) {
  switch (error.code) {
    case AuthError::InvalidVerificationCode:
      return LanguageManager::GetString("msg_wrong_code", "The code was wrong. Tap Login for a new one.");
    case AuthError::SessionExpired:
    case AuthError::InvalidVerificationId:
      return LanguageManager::GetString("msg_code_expired", "The code has expired. Ask for a new one.");
    case AuthError::TooManyRequests:
      // Below a minute the wait is shown in seconds: 59 stays "59 seconds", while 60 falls through
      // to the minutes branch.
      if (error.retryAfterSeconds > 0 && error.retryAfterSeconds < 60) {
        return LanguageManager::Format("msg_too_many_attempts_seconds",
                                       "Too many attempts, try again in {0} seconds.",
                                       {std::to_string(error.retryAfterSeconds)});
      }
      if (error.retryAfterSeconds > 0) {
        // Rounds up so that nobody is told to come back too early: 60 gives 1, 61 and 90 both give
        // 2.
        const int minutes = (error.retryAfterSeconds + 59) / 60;
        return LanguageManager::Format("msg_too_many_attempts_minutes",
                                       "Too many attempts, try again in {0} minutes.",
                                       {std::to_string(minutes)});
      }
      // Reached when the wait is zero or negative, so no time can be named.
      return LanguageManager::GetString("msg_too_many_attempts", "Too many attempts, try again later.");
    case AuthError::NetworkRequestFailed:
      return LanguageManager::GetString("msg_no_identity_connection",
                                        "No connection to the sign-in service.");
    case AuthError::InvalidPhoneNumber:
      return LanguageManager::GetString("msg_invalid_phone_number", "This mobile number is not valid.");
    default:
      return "";
  }
}

std::string Reason(const std::vector<platform::identity::TaskError>& errors) {
  // Order decides: a later error is looked at only if the earlier ones gave no text.
  for (const auto& error : errors) {
    std::string reason = Reason(error);
    if (!reason.empty()) return reason;
  }
  return "";
}

}  // namespace signin
