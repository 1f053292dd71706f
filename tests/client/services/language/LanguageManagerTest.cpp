/*
 * Exercises LanguageManager, whose preference store, asset path and loaded list are static and so
 * outlive a single test. A lookup takes the number stored under "Language", finds the key's text
 * for it, and puts the language's font in front as a <font=...> tag. If the text is missing, the
 * caller's default is used instead. The fixture therefore resets the manager, then installs a
 * store and a list file, before a test runs, and resets it again afterwards.
 */
#include "client/services/language/LanguageManager.h"

#include <algorithm>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/services/preferences/MemoryPreferenceStore.h"
#include "tests/client/services/language/TempLangFile.h"
#include "tests/support/LogCapture.h"

using common::language::Language;

namespace {

// English has a font here; Marathi has none, and "partial" has no Gujarati text.
constexpr const char* kFixture = R"({
  "fonts": [{"language": "English", "value": "Latn"},
            {"language": "Gujarati", "value": "Gujr"},
            {"language": "Hindi", "value": "Deva"}],
  "list": [
    {"key": "btn_pack", "values": [{"language": "English", "value": "Pack"},
                                   {"language": "Gujarati", "value": "પેક"},
                                   {"language": "Hindi", "value": "पैक"},
                                   {"language": "Hindi", "value": "second Hindi text"},
                                   {"language": "Marathi", "value": "पॅक"}]},
    {"key": "partial", "values": [{"language": "English", "value": "Only English"},
                                  {"language": "Hindi", "value": "केवल हिंदी"}]},
    {"key": "Chaal", "values": [{"language": "English", "value": "Chaal"},
                                {"language": "Hindi", "value": "चाल"}]},
    {"key": "btn_pack", "values": [{"language": "English", "value": "shadowed"}]}
  ]})";

class LanguageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset has to come first: it drops the store and the path, so calling it later would undo the
    // next two lines.
    LanguageManager::Reset();
    LanguageManager::SetPreferenceStore(store);
    LanguageManager::SetAssetPath(file.Path());
  }
  // Keeps the next test from inheriting this store or a path whose file is deleted along with the
  // fixture.
  void TearDown() override { LanguageManager::Reset(); }

  // Swaps in a new store, so passing no value really means that nothing is stored. Writing the
  // number directly instead of calling SetLanguage lets a test store values such as 7 or -1 that
  // are no language.
  void Choose(std::optional<int> language) {
    store = std::make_shared<MemoryPreferenceStore>();
    if (language) store->SetInt("Language", *language);
    LanguageManager::SetPreferenceStore(store);
  }

  // Members are created before SetUp and destroyed after TearDown, so the file exists while the
  // manager points at it.
  TempLangFile file{kFixture};
  std::shared_ptr<MemoryPreferenceStore> store = std::make_shared<MemoryPreferenceStore>();
};

TEST_F(LanguageManagerTest, LooksTextsUpInTheChosenLanguageWithItsFontAndFallsBackToTheDefault) {
  struct Case {
    std::optional<int> language;  // none: no stored preference
    const char* key;
    const char* expected;
  };
  // The element decides whether a tag appears. For language 1 and "partial" the element exists but
  // has no Gujarati text, so the default gets the Gujr tag. For language 2 and "missing" there is
  // no element, and the default comes back bare although Hindi has a font.
  const Case cases[] = {
      {std::nullopt, "btn_pack", "<font=Latn>Pack"},
      {0, "btn_pack", "<font=Latn>Pack"},
      {1, "btn_pack", "<font=Gujr>પેક"},
      {2, "btn_pack", "<font=Deva>पैक"},  // the first Hindi pair, and the first "btn_pack" element
      {3, "btn_pack", "पॅक"},             // Marathi has no font in this list
      // A key without a text in the language gives the default, still with the language's font.
      {1, "partial", "<font=Gujr>default"},
      {3, "partial", "default"},
      // A missing key gives the default as it is, whatever the language's font.
      {0, "missing", "default"},
      {2, "missing", "default"},
      {2, "BTN_PACK", "default"},
      // A stored number that is no language matches no text and no font.
      {7, "btn_pack", "default"},
      {-1, "btn_pack", "default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " in " + (c.language ? std::to_string(*c.language) : "none"));
    Choose(c.language);
    EXPECT_EQ(LanguageManager::GetString(c.key, "default"), c.expected);
  }
}

TEST_F(LanguageManagerTest, WithoutAnEnglishFontEnglishTextsCarryNoTag) {
  TempLangFile noEnglishFont(R"({"fonts": [{"language": "Hindi", "value": "Deva"}],
    "list": [{"key": "btn_pack", "values": [{"language": "English", "value": "Pack"}]}]})");
  // Set before the first lookup of this test, so the list from SetUp is never read.
  LanguageManager::SetAssetPath(noEnglishFont.Path());
  EXPECT_EQ(LanguageManager::GetString("btn_pack", "default"), "Pack");
}

TEST_F(LanguageManagerTest, ConvertUsesTheTextAsKeyAndAsFallback) {
  Choose(2);
  EXPECT_EQ(LanguageManager::Convert("Chaal"), "<font=Deva>चाल");
  EXPECT_EQ(LanguageManager::Convert("Not a key"), "Not a key");
  EXPECT_EQ(LanguageManager::Convert(""), "");
  Choose(1);
  EXPECT_EQ(LanguageManager::Convert("Chaal"), "<font=Gujr>Chaal");  // no Gujarati text: itself, tagged
}

TEST_F(LanguageManagerTest, SetLanguageIsStoredAndReadBackAfterARestart) {
  EXPECT_EQ(LanguageManager::GetLanguage(), Language::English);
  // Asking for the language must not write the English default into the store.
  EXPECT_FALSE(store->HasKey("Language"));

  LanguageManager::SetLanguage(Language::Marathi);
  // The choice is stored as the enum's number, 3 for Marathi. The fallback -1 is no language, so a
  // missing entry can't pass.
  EXPECT_EQ(store->GetInt("Language", -1), 3);
  EXPECT_EQ(LanguageManager::GetLanguage(), Language::Marathi);

  // A restart: the manager forgets everything, the store keeps its values.
  LanguageManager::Reset();
  // The same store goes back in but no language is set again, so Marathi can only come from the
  // stored number.
  LanguageManager::SetPreferenceStore(store);
  LanguageManager::SetAssetPath(file.Path());
  EXPECT_EQ(LanguageManager::GetLanguage(), Language::Marathi);
  EXPECT_EQ(LanguageManager::GetString("btn_pack", "Pack"), "पॅक");
}

TEST_F(LanguageManagerTest, AChangeOfLanguageAppliesToTextsFetchedAfterIt) {
  // The result is a plain string, so text already handed out keeps its old language until its
  // owner fetches it again.
  const std::string before = LanguageManager::GetString("btn_pack", "Pack");
  LanguageManager::SetLanguage(Language::Hindi);
  EXPECT_EQ(before, "<font=Latn>Pack");
  EXPECT_EQ(LanguageManager::GetString("btn_pack", "Pack"), "<font=Deva>पैक");
}

TEST_F(LanguageManagerTest, TheListIsReadOnceAndKept) {
  // This call loads the list. The count of 4 includes the second "btn_pack", so repeated keys stay
  // in the list and lookup passes over them.
  EXPECT_EQ(LanguageManager::LanguageList().list.size(), 4u);
  // With the file gone, the next lookup can succeed only from the list in memory.
  std::filesystem::remove(file.Path());
  EXPECT_EQ(LanguageManager::GetString("btn_pack", "default"), "<font=Latn>Pack");
}

TEST_F(LanguageManagerTest, ABrokenOrMissingListIsLoggedOnceAndEveryTextFallsBack) {
  struct Case {
    const char* name;
    std::optional<std::string> json;  // none: no file at all
    const char* logged;
  };
  const Case cases[] = {
      {"broken", std::string(R"({"list": [{"key": "btn_pack", "values": [)"), "not valid JSON"},
      {"wrong shape", std::string(R"({"list": [{"key": "btn_pack", "values": [{"language": "Klingon"}]}]})"),
       "none of English"},
      {"missing", std::nullopt, "cannot be opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A capture for each round, so errors logged by earlier rows don't enter this row's count.
    testsupport::LogCapture log;
    // Optional because the "missing" row must not create a file; declared outside the if so that
    // the file lasts until the lookups are done.
    std::optional<TempLangFile> broken;
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / "tp-services-absent" / "LangList.json";
    if (c.json) {
      broken.emplace(*c.json);
      path = broken->Path();
    }
    // The manager has already tried a list in the rounds before. Each row expects its own error,
    // so setting a path has to make the manager load again.
    LanguageManager::SetAssetPath(path);
    // Hindi has a font in the fixture, so the untagged results below show that nothing of the
    // fixture's list is left in use.
    Choose(2);
    // Two lookups follow on purpose: if a failed load were tried again for each text, the error
    // would be logged twice.
    EXPECT_EQ(LanguageManager::GetString("btn_pack", "Pack"), "Pack");
    EXPECT_EQ(LanguageManager::Convert("Chaal"), "Chaal");
    const auto lines = log.Lines();
    // Counts only lines with both the path and the problem, so unrelated log output does no harm.
    const auto errors = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(path.string()) != std::string::npos && l.find(c.logged) != std::string::npos;
    });
    EXPECT_EQ(errors, 1) << ::testing::PrintToString(lines);
  }
}

// Uses no fixture, because SetUp would replace the default path that is under test here.
TEST(LanguageManagerDefaultsTest, TheDefaultAssetIsTheLangListResource) {
  LanguageManager::Reset();
  EXPECT_EQ(LanguageManager::AssetPath().filename(), "LangList.json");
  EXPECT_TRUE(std::filesystem::exists(LanguageManager::AssetPath())) << LanguageManager::AssetPath();
}

}  // namespace
