/*
 * Loads the language list from JSON and looks up its texts and fonts. Load reads the whole file
 * and hands it to Parse, which checks the top level and passes each entry down to ReadElement,
 * ReadPair and ReadLanguage. These carry a growing description of the position, so that Fail can
 * say exactly where the problem lies. The first problem throws, so a caller gets either a complete
 * list or none.
 */
#include "client/services/language/LanguageList.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "client/services/language/LanguageListError.h"

using common::language::Language;
using common::language::LanguageElement;
using common::language::LangValuePair;
using nlohmann::json;

namespace {

// Builds the error text: the file first, then where in it, then the problem.
[[noreturn]] void Fail(std::string_view source, const std::string& where, const std::string& problem) {
  // With source "a.json", where "fonts[1]" and a missing value, the text reads: language list
  // 'a.json': fonts[1]: "value" is missing.
  std::string text = "language list '" + std::string(source) + "': ";
  if (!where.empty()) text += where + ": ";
  throw LanguageListError(text + problem);
}

std::string TypeOf(const json& value) {
  return value.type_name();
}

// Expects `pair` to be an object already, which ReadPair checks before calling.
Language ReadLanguage(const json& pair, std::string_view source, const std::string& where) {
  auto it = pair.find("language");
  // Fail never returns, so the iterator is valid from here on; the other checks in these readers
  // rely on the same thing.
  if (it == pair.end()) Fail(source, where, "\"language\" is missing");
  if (it->is_string()) {
    const auto& name = it->get_ref<const std::string&>();
    // The match is exact: "Hindi" is accepted, "hindi" ends in the error below.
    if (auto language = common::language::LanguageFromName(name)) return *language;
    Fail(source, where,
         "\"language\" is \"" + name + "\", which is none of English, Gujarati, Hindi, Marathi");
  }
  // Only integers count as numbers: 2 gives Hindi, while 2.0 is a float and falls through to the
  // last error.
  if (it->is_number_integer()) {
    const auto number = it->get<long long>();
    if (number >= 0 && number < common::language::kLanguageCount) return static_cast<Language>(number);
    Fail(source, where, "\"language\" is " + std::to_string(number) + ", which is not between 0 and 3");
  }
  Fail(source, where, "\"language\" must be a name or a number, not " + TypeOf(*it));
}

// Shared by the fonts and the texts, which have the same form; `where` tells them apart in an
// error.
LangValuePair ReadPair(const json& pair, std::string_view source, const std::string& where) {
  if (!pair.is_object()) Fail(source, where, "must be an object, not " + TypeOf(pair));
  LangValuePair result;
  result.language = ReadLanguage(pair, source, where);
  auto value = pair.find("value");
  if (value == pair.end()) Fail(source, where, "\"value\" is missing");
  if (!value->is_string()) Fail(source, where, "\"value\" must be a string, not " + TypeOf(*value));
  result.value = value->get<std::string>();
  return result;
}

// `position` is the zero-based index in "list"; it identifies the element in errors until its key
// has been read.
LanguageElement ReadElement(const json& element, std::string_view source, std::size_t position) {
  std::string where = "list[" + std::to_string(position) + "]";
  if (!element.is_object()) Fail(source, where, "must be an object, not " + TypeOf(element));
  auto key = element.find("key");
  if (key == element.end()) Fail(source, where, "\"key\" is missing");
  if (!key->is_string()) Fail(source, where, "\"key\" must be a string, not " + TypeOf(*key));
  LanguageElement result;
  result.key = key->get<std::string>();
  where += " (key \"" + result.key + "\")";
  // From here on errors name the key as well, for example: list[12] (key "btn_pack"): values[2].
  auto values = element.find("values");
  if (values == element.end()) Fail(source, where, "\"values\" is missing");
  if (!values->is_array()) Fail(source, where, "\"values\" must be an array, not " + TypeOf(*values));
  // An empty array is accepted and gives a key without texts. Repeated languages are kept in file
  // order, which is what lets the first one win at lookup.
  for (std::size_t i = 0; i < values->size(); ++i) {
    result.values.push_back(ReadPair((*values)[i], source, where + ": values[" + std::to_string(i) + "]"));
  }
  return result;
}

}  // namespace

LanguageList::LanguageList(std::vector<LangValuePair> fontsIn, std::vector<LanguageElement> listIn)
    : fonts(std::move(fontsIn)), list(std::move(listIn)) {}

LanguageList LanguageList::Parse(std::string_view text, std::string_view source) {
  json root;
  try {
    // Only the parsing sits inside the try; the shape checks below throw LanguageListError
    // themselves.
    root = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    // A syntax error or a number too large for any type; nlohmann's text says where and what.
    Fail(source, "", std::string("not valid JSON: ") + e.what());
  }
  if (!root.is_object()) Fail(source, "", "the top level must be an object, not " + TypeOf(root));

  std::vector<LangValuePair> fonts;
  // Without "fonts" the vector stays empty and FindFont returns nullptr for every language.
  if (auto it = root.find("fonts"); it != root.end()) {
    if (!it->is_array()) Fail(source, "", "\"fonts\" must be an array, not " + TypeOf(*it));
    for (std::size_t i = 0; i < it->size(); ++i) {
      fonts.push_back(ReadPair((*it)[i], source, "fonts[" + std::to_string(i) + "]"));
    }
  }
  auto it = root.find("list");
  if (it == root.end()) Fail(source, "", "\"list\" is missing");
  if (!it->is_array()) Fail(source, "", "\"list\" must be an array, not " + TypeOf(*it));
  std::vector<LanguageElement> list;
  list.reserve(it->size());
  for (std::size_t i = 0; i < it->size(); ++i)
    list.push_back(ReadElement((*it)[i], source, i));
  return LanguageList(std::move(fonts), std::move(list));
}

// An empty file opens without error but is then rejected by Parse, as empty text is not valid
// JSON.
LanguageList LanguageList::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file.string(), "", "the file cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) Fail(file.string(), "", "the file cannot be read");
  return Parse(text.str(), file.string());
}

// The pointer refers into `list`, so it lasts only until that vector is changed or destroyed.
const LanguageElement* LanguageList::Find(std::string_view key) const {
  // A linear scan: the list is a few hundred keys and texts are fetched when labels are made, not per
  // frame. It also stays right if a caller edits `list`.
  for (const auto& element : list) {
    if (element.key == key) return &element;
  }
  return nullptr;
}

const LangValuePair* LanguageList::FindFont(Language language) const {
  for (const auto& pair : fonts) {
    if (pair.language == language) return &pair;
  }
  return nullptr;
}
