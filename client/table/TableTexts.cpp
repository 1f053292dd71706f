#include "client/table/TableTexts.h"

#include "client/services/language/LanguageManager.h"

namespace tabletexts {

std::string Get(std::string_view key, std::string_view defaultValue) {
  return LanguageManager::GetString(key, defaultValue);
}

std::string WithoutFontSwitch(std::string_view text) {
  if (text.rfind("<font=", 0) == 0) {
    const auto end = text.find('>');
    if (end != std::string_view::npos) text.remove_prefix(end + 1);
  }
  return std::string(text);
}

std::string Format(std::string text, std::string_view first, std::string_view second) {
  const auto replace = [&text](std::string_view placeholder, std::string_view value) {
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
      text.replace(at, placeholder.size(), value);
  };
  replace("{0}", first);
  replace("{1}", second);
  return text;
}

}  // namespace tabletexts
