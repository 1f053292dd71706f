/*
 * Checks a key-value store kept in a JSON file by writing through one engine::Preferences object
 * and reading through another on the same path, so a value counts as kept only when it got to
 * disk. The fixture gives each test a path inside a folder that doesn't exist yet, and deletes the
 * tree afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

namespace enginetest {
namespace {

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("prefs-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    file = dir / "nested" / "preferences.json";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir, file;
};

TEST_F(PreferencesTest, ValuesSurviveARestart) {
  {
    engine::Preferences p(file);
    EXPECT_EQ(p.GetInt("pref::is::sound::effects::on", 1), 1) << "absent keys give the default";
    p.SetInt("pref::is::sound::effects::on", 0);
    p.SetInt("Language", 2);
    p.SetFloat("volume", 0.25f);
    p.SetString("userName", "+91 98765");
  }
  engine::Preferences again(file);
  EXPECT_EQ(again.GetInt("pref::is::sound::effects::on", 1), 0);
  EXPECT_EQ(again.GetInt("Language"), 2);
  EXPECT_FLOAT_EQ(again.GetFloat("volume"), 0.25f);
  EXPECT_EQ(again.GetString("userName"), "+91 98765");
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
        << "the temporary file is renamed away: " << entry.path();
  again.DeleteKey("Language");
  // The first store is still open here, so the deletion has to be in the file already, not left
  // for its destructor.
  EXPECT_FALSE(engine::Preferences(file).HasKey("Language"));
}

TEST_F(PreferencesTest, AValueOfAnotherTypeReadsAsTheDefault) {
  engine::Preferences p(file);
  p.SetString("RateMyApp", "yes");
  EXPECT_EQ(p.GetInt("RateMyApp", 0), 0);
  p.SetInt("count", 3);
  EXPECT_EQ(p.GetString("count", "none"), "none");
  // An integer may be read as a float, while the string above isn't converted to a number.
  EXPECT_FLOAT_EQ(p.GetFloat("count"), 3.0f);
}

TEST_F(PreferencesTest, ACorruptFileIsSetAsideAndTheStoreStartsEmpty) {
  std::filesystem::create_directories(file.parent_path());
  // The unnamed stream is destroyed at the end of this statement, so the broken text is flushed
  // and closed before the store opens the file.
  std::ofstream(file) << "{\"Language\": 2, broken";
  engine::Preferences p(file);
  EXPECT_FALSE(p.HasKey("Language"));
  EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt")) << "the bad file is kept, not lost";
  p.SetInt("Language", 1);
  EXPECT_EQ(engine::Preferences(file).GetInt("Language"), 1);
}

}  // namespace
}  // namespace enginetest
