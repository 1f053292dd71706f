/*
 * Keeps one table of templates for the whole process behind a mutex. Format copies the chosen text
 * under the lock and fills in the arguments after releasing it.
 */
#include "platform/netlib/ErrorMessages.h"

#include <mutex>
#include <unordered_map>

#include "protocol/ErrorCode.h"

namespace netlib {
namespace {

std::mutex& TemplatesMutex() {
  // Built on first use, so a template can be installed even during static initialisation.
  static std::mutex m;
  return m;
}
std::unordered_map<std::int32_t, std::string>& Templates() {
  static std::unordered_map<std::int32_t, std::string> t;
  return t;
}

}  // namespace

void ErrorMessages::SetErrorMessage(std::int32_t code, std::string messageTemplate) {
  std::lock_guard lock(TemplatesMutex());
  Templates()[code] = std::move(messageTemplate);
}

std::string ErrorMessages::Substitute(const std::string& text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      const std::size_t close = text.find('}', i + 1);
      // Accepts one to three characters between the braces: "{0}" has a distance of 2 and "{123}"
      // of 4, while "{1234}" is copied unchanged. This also keeps stoul in range.
      if (close != std::string::npos && close > i + 1 && close - i <= 4) {
        const std::string digits = text.substr(i + 1, close - i - 1);
        if (digits.find_first_not_of("0123456789") == std::string::npos) {
          const std::size_t index = std::stoul(digits);
          if (index < args.size()) {
            out += args[index];
            // Continues after the brace, so placeholders inside an argument are not expanded.
            i = close;
            continue;
          }
        }
      }
    }
    out += text[i];
  }
  return out;
}

std::string ErrorMessages::Format(std::int32_t code, const std::vector<std::string>& args) {
  std::string text;
  {
    std::lock_guard lock(TemplatesMutex());
    auto it = Templates().find(code);
    if (it != Templates().end()) text = it->second;
  }
  // An installed but empty template counts as none.
  if (text.empty()) text = std::string(protocol::ErrorCodeDefaultText(code));
  if (text.empty()) text = "Server error " + std::to_string(code);
  return Substitute(text, args);
}

}  // namespace netlib
