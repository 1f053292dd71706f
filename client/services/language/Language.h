#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace common::language {

// The interface languages. The values are stored in the "Language" preference and index the settings
// dialog's language list, so they never change.
enum class Language : std::int32_t {
  English = 0,
  Gujarati = 1,
  Hindi = 2,
  Marathi = 3,
};

inline constexpr int kLanguageCount = 4;

// "English", "Gujarati", ...; nullptr for a value that is no member.
const char* LanguageName(Language language);
// The member of that name (exact, with case), or none.
std::optional<Language> LanguageFromName(std::string_view name);

}  // namespace common::language
