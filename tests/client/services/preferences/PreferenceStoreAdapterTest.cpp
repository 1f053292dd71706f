/*
 * Puts a PreferenceStoreAdapter between LanguageManager and a small map-backed store, then checks
 * both directions: a language set in the manager arrives in the map as its number, and a number
 * changed in the map is seen by the manager.
 */
#include "client/services/preferences/PreferenceStoreAdapter.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "client/services/language/LanguageManager.h"

namespace {

// Shaped like the engine's preference file: the adapter needs nothing else of it.
struct FileLikeStore {
  int GetInt(std::string_view key, int defaultValue = 0) const {
    auto it = values.find(std::string(key));
    return it == values.end() ? defaultValue : it->second;
  }
  void SetInt(std::string_view key, int value) { values[std::string(key)] = value; }
  std::map<std::string, int> values;
};

TEST(PreferenceStoreAdapterTest, TheLanguageChoiceGoesThroughToTheStoreBehindIt) {
  auto file = std::make_shared<FileLikeStore>();
  LanguageManager::Reset();
  LanguageManager::SetPreferenceStore(std::make_shared<PreferenceStoreAdapter<FileLikeStore>>(file));
  LanguageManager::SetLanguage(common::language::Language::Gujarati);
  EXPECT_EQ(file->values.at("Language"), 1);
  // Changes the store behind the manager's back. Reading Hindi afterwards shows that neither the
  // manager nor the adapter keeps a copy of the old value.
  file->values["Language"] = 2;
  EXPECT_EQ(LanguageManager::GetLanguage(), common::language::Language::Hindi);
  LanguageManager::Reset();
}

}  // namespace
