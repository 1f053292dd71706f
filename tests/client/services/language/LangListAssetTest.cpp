// The shipped language list: complete, consistent and really translated.
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/services/language/LanguageList.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/preferences/MemoryPreferenceStore.h"

using common::language::Language;
using common::language::LanguageElement;

namespace {

// Loaded on first use and kept until the process ends, so pointers and references into the list
// stay valid throughout a test.
const LanguageList& Asset() {
  static const LanguageList list =
      LanguageList::Load(std::filesystem::path(TP_SOURCE_ASSET_DIR) / "LangList.json");
  return list;
}

// emplace keeps the first text when a language is repeated. A language without a text gets no
// entry, so reading it with operator[] yields an empty string instead of an error.
std::map<Language, std::string> TextsOf(const LanguageElement& element) {
  std::map<Language, std::string> texts;
  for (const auto& pair : element.values)
    texts.emplace(pair.language, pair.value);
  return texts;
}

// The "{0}", "{1:N0}" placeholders and the rich-text tags of a text, sorted: word order differs between
// languages, the set must not.
std::vector<std::string> Markup(const std::string& text) {
  // "<b>{0}</b> of {1:N0}" gives </b>, <b>, {0}, {1:N0} after sorting. Repeats are kept, so a
  // translation that uses {0} twice does not match an English text that uses it once.
  std::vector<std::string> found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char open = text[i];
    if (open != '{' && open != '<') continue;
    const std::size_t close = text.find(open == '{' ? '}' : '>', i);
    // An opener that is never closed ends the scan; the rest of the text adds nothing.
    if (close == std::string::npos) break;
    found.push_back(text.substr(i, close - i + 1));
    // Continues behind the closing character, so an opener inside a placeholder or tag is part of
    // it and not a new find.
    i = close;
  }
  std::sort(found.begin(), found.end());
  return found;
}

bool HasCodepointIn(const std::string& text, char32_t from, char32_t to) {
  // Both blocks sit in the three-byte range of UTF-8.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    // A lead byte of the form 1110xxxx starts a three-byte sequence. Continuation bytes look like
    // 10xxxxxx and never pass the test, so stepping one byte at a time can't decode from the
    // middle of a letter.
    const auto b0 = static_cast<unsigned char>(text[i]);
    if ((b0 & 0xF0) != 0xE0) continue;
    // Joins 4 + 6 + 6 payload bits. The bytes E0 A4 9A give 0x000, 0x900 and 0x1A, together
    // U+091A, which lies in the Devanagari block.
    const char32_t c = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                       (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
    // One letter in the range is enough, so digits, Latin words and tags may stand beside it.
    if (c >= from && c <= to) return true;
  }
  return false;
}

TEST(LangListAssetTest, EveryKeyIsUniqueAndHasExactlyOneTextInEachOfTheFourLanguages) {
  // Without a lower limit an empty list would pass, since the loop below would check nothing.
  ASSERT_GT(Asset().list.size(), 100u);
  std::set<std::string> keys;
  for (const auto& element : Asset().list) {
    SCOPED_TRACE(element.key);
    EXPECT_TRUE(keys.insert(element.key).second) << "repeated key";
    std::map<Language, int> count;
    for (const auto& pair : element.values) {
      ++count[pair.language];
      EXPECT_FALSE(pair.value.empty());
    }
    // Comparing whole maps catches a missing language, a repeated one and an unexpected one in a
    // single check.
    EXPECT_EQ(
        count,
        (std::map<Language, int>{
            {Language::English, 1}, {Language::Gujarati, 1}, {Language::Hindi, 1}, {Language::Marathi, 1}}));
  }
}

TEST(LangListAssetTest, EachLanguageHasOneOfTheEnginesNotoFonts) {
  std::map<Language, std::string> fonts;
  // emplace reports false for a second font of the same language, so duplicates fail here instead
  // of being dropped unnoticed.
  for (const auto& pair : Asset().fonts)
    EXPECT_TRUE(fonts.emplace(pair.language, pair.value).second);
  EXPECT_EQ(fonts, (std::map<Language, std::string>{{Language::English, "NotoSans"},
                                                    {Language::Gujarati, "NotoSansGujarati"},
                                                    {Language::Hindi, "NotoSansDevanagari"},
                                                    {Language::Marathi, "NotoSansDevanagari"}}));
}

TEST(LangListAssetTest, HoldsTheKeysTheCodeAsksForWithTheCodesDefaultsAsEnglish) {
  // Key, English text. The last actions are the texts the table server sends for a seat.
  const std::map<std::string, std::string> required = {
      {"game_start_count_down", "Game will start in {0} seconds.."},
      {"tip_message", "Thank you for {0} point tip.."},
      {"Blind", "Blind"},
      {"Chaal", "Chaal"},
      {"Packed", "Packed"},
      {"Show", "Show"},
      {"Side Show", "Side Show"},
      {"Accepted", "Accepted"},
      {"Rejected", "Rejected"},
      {"Table Show", "Table Show"},
      {"Timed Out", "Timed Out"},
  };
  for (const auto& [key, english] : required) {
    SCOPED_TRACE(key);
    const auto* element = Asset().Find(key);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(TextsOf(*element)[Language::English], english);
  }
}

TEST(LangListAssetTest, TranslationsAreWrittenInTheirOwnScriptAndKeepEveryPlaceholderAndTag) {
  int marathiDiffersFromHindi = 0;
  for (const auto& element : Asset().list) {
    SCOPED_TRACE(element.key);
    // Not const, because operator[] below may insert an empty text for a missing language; such a
    // text then fails the script check.
    auto texts = TextsOf(element);
    // This reference survives the later operator[] calls, because inserting into a std::map does
    // not move existing entries.
    const std::string& english = texts[Language::English];
    for (Language language : {Language::Gujarati, Language::Hindi, Language::Marathi}) {
      const std::string& text = texts[language];
      SCOPED_TRACE(text);
      EXPECT_NE(text, english);
      if (language == Language::Gujarati) {
        EXPECT_TRUE(HasCodepointIn(text, 0x0A80, 0x0AFF)) << "no Gujarati letters";
      } else {
        EXPECT_TRUE(HasCodepointIn(text, 0x0900, 0x097F)) << "no Devanagari letters";
      }
      // Both sides are sorted, so a translation may move {0} to another place but may not lose,
      // add or alter it.
      EXPECT_EQ(Markup(text), Markup(english));
    }
    // Feeds the check after the loop, which multiplies before dividing in integers: for 150
    // elements the limit is 150 * 2 / 3 = 100, so at least 101 must differ.
    if (texts[Language::Marathi] != texts[Language::Hindi]) ++marathiDiffersFromHindi;
  }
  // Marathi shares the script and many game words with Hindi, but it is its own language.
  EXPECT_GT(marathiDiffersFromHindi, static_cast<int>(Asset().list.size()) * 2 / 3);
}

TEST(LangListAssetTest, TheManagerReadsTheShippedListFromTheAssetsFolder) {
  // The manager's state is static, so it is cleared before and after. No asset path is set here,
  // which makes the manager use its default one; the fresh in-memory store holds no language, so
  // the first lookup is in English.
  LanguageManager::Reset();
  auto store = std::make_shared<MemoryPreferenceStore>();
  LanguageManager::SetPreferenceStore(store);
  EXPECT_EQ(LanguageManager::GetString("game_start_count_down", "Game will start in {0} seconds.."),
            "<font=NotoSans>Game will start in {0} seconds..");
  LanguageManager::SetLanguage(Language::Hindi);
  EXPECT_EQ(LanguageManager::Convert("Chaal"), "<font=NotoSansDevanagari>चाल");
  LanguageManager::SetLanguage(Language::Gujarati);
  EXPECT_EQ(LanguageManager::Convert("Packed"), "<font=NotoSansGujarati>પેક");
  LanguageManager::SetLanguage(Language::Marathi);
  EXPECT_EQ(LanguageManager::Convert("Packed"), "<font=NotoSansDevanagari>पॅक");
  LanguageManager::Reset();
}

}  // namespace
