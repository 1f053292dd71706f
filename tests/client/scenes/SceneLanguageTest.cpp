// Every scene of the program read in Hindi: no text a player can see is still English. Numbers, amounts
// and the few Latin words that Hindi uses as they are (a small explicit list) are allowed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "client/frame/ServiceSetup.h"
#include "client/scenes/Scenes.h"
#include "client/services/language/Language.h"
#include "client/services/language/LanguageManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Gallery.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/TextInput.h"
#include "tests/support/ConnectionFixture.h"

namespace {

// Latin words a Hindi text may hold: the SMS of "SMS code", the unit of the lag indicator, and English
// in the settings' language list, where each language is written in its own words.
const std::set<std::string> kLatinWordsInHindi = {"SMS", "ms", "English"};

// The first English word of `text` (two or more Latin letters in a row, not in the list above, and
// outside rich-text tags when the text is drawn as rich text), or empty.
std::string EnglishWordIn(const std::string& text, bool rich = true) {
  std::string word;
  bool inTag = false;
  auto check = [&]() -> bool { return word.size() >= 2 && kLatinWordsInHindi.count(word) == 0; };
  for (char c : text + " ") {
    if (c == '<' && rich) inTag = true;
    if (inTag) {
      if (c == '>') inTag = false;
      word.clear();
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
      word += c;
      continue;
    }
    if (check()) return word;
    word.clear();
  }
  return "";
}

struct Seen {
  std::string path;
  std::string text;
  bool rich = true;  // tags are read as tags, not shown
};

void Collect(const engine::Object& object, const std::string& parent, std::vector<Seen>& out) {
  const std::string path = parent.empty() ? object.Name() : parent + "/" + object.Name();
  if (auto* label = object.GetComponent<engine::Label>())
    out.push_back({path, std::string(label->Text()), label->Block().RichText()});
  if (auto* input = object.GetComponent<engine::TextInput>())
    out.push_back({path + " (placeholder)", input->Placeholder().Text(), input->Placeholder().RichText()});
  for (const engine::Object* child : object.Children())
    Collect(*child, path, out);
}

class SceneLanguageTest : public nettest::ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    // The language kept in the preferences, as the settings dialog keeps it.
    ServiceSetup::Install(*eng);
    LanguageManager::SetLanguage(common::language::Language::Hindi);
    LoginConnectionService::singleton().Login("dev:asha");
    ASSERT_TRUE(FramesUntil([&] { return InLobby(); }));
  }
  void TearDown() override {
    ServiceSetup::Uninstall();
    ConnectionFixture::TearDown();
  }
};

TEST_F(SceneLanguageTest, EveryScenesTextsAreInTheChosenLanguage) {
  EXPECT_EQ(eng->Prefs().GetInt("Language"), 2);
  std::vector<std::string> scenes = eng->SceneNames();
  // The widget gallery is a developer's page that shows all four languages side by side.
  std::erase(scenes, std::string(engine::Gallery::kSceneName));
  ASSERT_GE(scenes.size(), 3u);
  // The login scene last: the lobby and the table need the connection the lobby was reached with.
  std::stable_partition(scenes.begin(), scenes.end(),
                        [](const std::string& s) { return s != scenes::kLogin; });
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    eng->LoadScene(scene);
    Frames(3);
    ASSERT_EQ(eng->ActiveSceneName(), scene);
    std::vector<Seen> texts;
    for (const engine::Object* root : eng->Roots()) {
      if (!root->HiddenFromTree()) Collect(*root, "", texts);
    }
    int translated = 0;
    for (const Seen& seen : texts) {
      const std::string english = EnglishWordIn(seen.text, seen.rich);
      EXPECT_TRUE(english.empty()) << seen.path << " shows \"" << seen.text << "\" (\"" << english << "\")";
      translated += seen.text.find("<font=NotoSansDevanagari>") != std::string::npos ? 1 : 0;
    }
    EXPECT_GT(translated, 0) << "the scene has texts of its own";
  }
}

TEST(SceneLanguageRuleTest, FindsEnglishWordsAndAllowsNumbersAmountsTagsAndTheListedWords) {
  struct Case {
    const char* text;
    const char* found;
  };
  const Case cases[] = {
      {"<font=NotoSansDevanagari>लॉगिन", ""},
      {"₹ 1,500", ""},
      {"+91", ""},
      {"120 ms", ""},
      {"SMS से भेजा गया कोड डालें", ""},
      {"<color=#ccc>रैंक</color>", ""},
      {"Play as guest", "Play"},
      {"<font=NotoSansDevanagari>खेल Lobby", "Lobby"},
      {"x 2", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EnglishWordIn(c.text), c.found) << c.text;
  // Drawn as plain text, a tag is shown as it is.
  EXPECT_EQ(EnglishWordIn("<font=NotoSansDevanagari>लॉगिन", false), "font");
}

}  // namespace
