/*
 * Serves the interface texts in the chosen language from one process-wide state: a preference
 * store, an optional asset path and the list loaded from it. The list is read at the first lookup
 * and kept, while the language is read from the preferences at every lookup, so a switch takes
 * effect on the next call without reloading. The string functions all end in GetStringInto, which
 * picks the text and puts the language's font tag in front.
 */
#include "client/services/language/LanguageManager.h"

#include <optional>

#include <spdlog/spdlog.h>

#include "client/core/AssetPaths.h"
#include "client/services/language/LanguageListError.h"
#include "client/services/preferences/MemoryPreferenceStore.h"

using common::language::Language;

namespace {

// `list` without a value means not tried yet; after a failed load it holds an empty list instead,
// which stops further attempts.
struct State {
  std::shared_ptr<PreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
  std::filesystem::path assetPath;  // empty: the resource in the assets folder
  std::optional<::LanguageList> list;
};

// Built on first use, so lookups work before any setter has been called.
State& Current() {
  static State state;
  return state;
}

}  // namespace

// The reference is valid until SetAssetPath or Reset discards the list.
const ::LanguageList& LanguageManager::LanguageList() {
  State& state = Current();
  if (!state.list) {
    const auto file = AssetPath();
    try {
      state.list = ::LanguageList::Load(file);
      spdlog::info("Language list loaded from {} ({} keys)", file.string(), state.list->list.size());
    } catch (const LanguageListError& e) {
      // Kept empty rather than retried: a broken file stays broken for the run, and one line says so.
      spdlog::error("{}; every text falls back to its default", e.what());
      state.list.emplace();
    }
  }
  return *state.list;
}

std::string LanguageManager::GetString(std::string_view key, std::string_view defaultValue) {
  std::string result;
  GetStringInto(result, key, defaultValue);
  return result;
}

void LanguageManager::GetStringInto(std::string& out, std::string_view key, std::string_view defaultValue) {
  const auto* element = LanguageList().Find(key);
  // An unknown key gives the bare default with no font tag, whereas a known key lacking this
  // language gives the default with the tag.
  if (element == nullptr) {
    out.assign(defaultValue);
    return;
  }

  const Language language = GetLanguage();
  std::string_view text = defaultValue;
  for (const auto& pair : element->values) {
    if (pair.language == language) {
      text = pair.value;
      break;
    }
  }
  const auto* font = LanguageList().FindFont(language);
  // `out` is emptied before the text is copied in, so `defaultValue` must not view its buffer.
  out.clear();
  // The 7 is "<font=" plus ">": an 18-character font name adds 25 characters to the text.
  out.reserve(text.size() + (font != nullptr ? font->value.size() + 7 : 0));
  if (font != nullptr) out.append("<font=").append(font->value).append(">");
  out.append(text);
}

// The value is both key and default, so a text that is not in the list comes back unchanged.
std::string LanguageManager::Convert(std::string_view value) {
  return GetString(value, value);
}

void LanguageManager::ConvertInto(std::string& out, std::string_view value) {
  GetStringInto(out, value, value);
}

std::string LanguageManager::Format(std::string_view key, std::string_view defaultValue,
                                    const std::vector<std::string>& args) {
  std::string text = GetString(key, defaultValue);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string placeholder = "{" + std::to_string(i) + "}";
    // Replaced once per placeholder, left to right; an argument's own braces are never read again.
    std::size_t from = 0;
    while ((from = text.find(placeholder, from)) != std::string::npos) {
      text.replace(from, placeholder.size(), args[i]);
      // Steps over the inserted text; otherwise an argument "{0}" put in place of {0} would be
      // found again without end.
      from += args[i].size();
    }
  }
  return text;
}

// "<font=X>Pack" gives "Pack"; a tag that is never closed is left in place. The result views the
// caller's characters, so they must outlive it.
std::string_view LanguageManager::WithoutFontTag(std::string_view text) {
  if (text.substr(0, 6) != "<font=") return text;
  const auto close = text.find('>');
  return close == std::string_view::npos ? text : text.substr(close + 1);
}

Language LanguageManager::GetLanguage() {
  // A stored number outside the enumeration is kept as it is: it matches no text and no font, so every
  // lookup falls back to its default.
  return static_cast<Language>(Current().preferences->GetInt(kLanguageKey, 0));
}

// Only stores the choice; labels already made keep their old text until they are fetched again.
void LanguageManager::SetLanguage(Language language) {
  Current().preferences->SetInt(kLanguageKey, static_cast<int>(language));
}

// A null store is replaced by a fresh in-memory one, so `preferences` is never null and lookups
// need no check.
void LanguageManager::SetPreferenceStore(std::shared_ptr<PreferenceStore> store) {
  Current().preferences = store ? std::move(store) : std::make_shared<MemoryPreferenceStore>();
}

void LanguageManager::SetAssetPath(std::filesystem::path file) {
  State& state = Current();
  state.assetPath = std::move(file);
  // Dropping the list makes the next lookup read the new file, also after an earlier load failed.
  state.list.reset();
}

std::filesystem::path LanguageManager::AssetPath() {
  const State& state = Current();
  return state.assetPath.empty() ? AssetPaths::Resource(kResourceName, ".json") : state.assetPath;
}

void LanguageManager::Reset() {
  // Replaces the store, the path and the list together, so the next lookup starts as in a new
  // process.
  Current() = State{};
}
