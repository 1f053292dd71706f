/*
 * Converts between languages and their names through one table indexed by the enumeration's value,
 * so kNames must keep the order of Language.
 */
#include "client/services/language/Language.h"

#include <array>

namespace common::language {

namespace {
constexpr std::array<const char*, kLanguageCount> kNames = {"English", "Gujarati", "Hindi", "Marathi"};
}

const char* LanguageName(Language language) {
  const auto index = static_cast<std::int32_t>(language);
  // Checked before indexing, since a Language cast from a stored number can hold any value.
  return index >= 0 && index < kLanguageCount ? kNames[static_cast<std::size_t>(index)] : nullptr;
}

std::optional<Language> LanguageFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (name == kNames[i]) return static_cast<Language>(i);
  }
  return std::nullopt;
}

}  // namespace common::language
