#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/language/Language.h"
#include "client/services/language/LanguageList.h"

class PreferenceStore;

// Localised texts. Every operation is static and runs on the frame thread.
//
// The language list is read from the "LangList" resource on first use and kept for the rest of the run.
// A list that is missing or malformed is logged once, with the file and the problem, and treated as
// empty: every text then falls back to the caller's default, so the screens still read in English.
// The chosen language is the whole-number preference "Language" (absent: English); it is read at every
// lookup, so a change applies to texts fetched after it.
class LanguageManager {
 public:
  static constexpr std::string_view kResourceName = "LangList";
  static constexpr std::string_view kLanguageKey = "Language";

  // The loaded list (loaded now if it was not yet).
  static const ::LanguageList& LanguageList();

  // The text of `key` in the chosen language, prefixed by "<font=NAME>" when that language has a font.
  // A key not in the list gives `defaultValue` as it is, without a font tag; a key without a text in the
  // chosen language gives `defaultValue` with the font tag.
  static std::string GetString(std::string_view key, std::string_view defaultValue);
  // GetString(value, value): for texts that are their own key, such as the last actions the server sends.
  static std::string Convert(std::string_view value);
  // GetString and Convert into `out`, replacing what it held: for texts that change every hand. `out` must
  // not hold the key or the default.
  static void GetStringInto(std::string& out, std::string_view key, std::string_view defaultValue);
  static void ConvertInto(std::string& out, std::string_view value);
  // GetString with "{0}", "{1}", ... replaced by `args` in order (a placeholder without an argument stays).
  static std::string Format(std::string_view key, std::string_view defaultValue,
                            const std::vector<std::string>& args);

  // `text` without the "<font=NAME>" that GetString put in front (for logs, which are plain English).
  static std::string_view WithoutFontTag(std::string_view text);

  static common::language::Language GetLanguage();
  static void SetLanguage(common::language::Language language);

  // Wiring, done by the program at start and by tests.
  // The preference store; until one is set an in-memory store is used.
  static void SetPreferenceStore(std::shared_ptr<PreferenceStore> store);
  // The language list file; the list is loaded again from it on next use. Empty: the "LangList"
  // resource of the assets folder.
  static void SetAssetPath(std::filesystem::path file);
  static std::filesystem::path AssetPath();
  // Back to the start state: default store and path, nothing loaded.
  static void Reset();
};
