#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/language/LanguageElement.h"

// The language list asset: one font name per language that has its own font, and the texts of every key.
//
// File form (JSON):
//   {"fonts": [{"language": "Hindi", "value": "NotoSansDevanagari"}, ...],
//    "list":  [{"key": "btn_pack", "values": [{"language": "English", "value": "Pack"}, ...]}, ...]}
// A language is written by name ("English", "Gujarati", "Hindi", "Marathi") or by its number (0 to 3).
// "fonts" may be left out; "list" may not. Lookups take the first match, as the file is read top down:
// a repeated key or a repeated language within an element is shadowed by the earlier one.
class LanguageList {
 public:
  std::vector<common::language::LangValuePair> fonts;
  std::vector<common::language::LanguageElement> list;

  LanguageList() = default;
  LanguageList(std::vector<common::language::LangValuePair> fonts,
               std::vector<common::language::LanguageElement> list);

  // Parses the file's text; `source` names the file in the error. Throws LanguageListError.
  static LanguageList Parse(std::string_view json, std::string_view source);
  // Reads and parses a file. Throws LanguageListError (also for a file that cannot be read).
  static LanguageList Load(const std::filesystem::path& file);

  // The first element with exactly this key, or nullptr.
  const common::language::LanguageElement* Find(std::string_view key) const;
  // The first font pair of `language`, or nullptr.
  const common::language::LangValuePair* FindFont(common::language::Language language) const;
};
