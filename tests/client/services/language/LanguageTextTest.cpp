/*
 * Shows LanguageText components filling labels in a running engine, and the language choice
 * surviving from one engine to the next. ServiceSetup connects LanguageManager to the engine, so
 * the engine must exist before Install and outlive Uninstall. The fixture follows that order on
 * the way up and reverses it on the way down.
 */
#include <gtest/gtest.h>

#include "client/frame/ServiceSetup.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/language/LanguageText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Preferences.h"
#include "tests/support/ProgramFixture.h"

namespace {

using common::language::Language;

class LanguageTextTest : public testsupport::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    LanguageManager::Reset();
    ServiceSetup::Install(*eng);
  }
  void TearDown() override {
    ServiceSetup::Uninstall();
    LanguageManager::Reset();
    ProgramFixture::TearDown();
  }
  // Key and default are set before the frame runs, so the component has both when it writes the
  // label. Without that frame the label would be read too early.
  engine::Label& Localised(const char* key, const char* fallback) {
    engine::Object& o = eng->CreateObject(key);
    auto& label = o.AddComponent<engine::Label>();
    auto& text = o.AddComponent<LanguageText>();
    text.key = key;
    text.defaultValue = fallback;
    Frames(1);
    return label;
  }
};

TEST_F(LanguageTextTest, LabelsShowTheChosenLanguageWithItsFontAndFallBackForUnknownKeys) {
  LanguageManager::SetLanguage(Language::Hindi);
  const std::string hindi = std::string(Localised("Chaal", "Chaal").Text());
  // rfind with position 0 tests for a prefix, since it can match only at the start.
  EXPECT_EQ(hindi.rfind("<font=NotoSansDevanagari>", 0), 0u) << hindi;
  EXPECT_NE(hindi, "<font=NotoSansDevanagari>Chaal") << "a real translation";
  EXPECT_EQ(Localised("no_such_key", "Plain text").Text(), "Plain text");
}

TEST_F(LanguageTextTest, TheChosenLanguageIsKeptInThePreferenceFileAcrossRuns) {
  LanguageManager::SetLanguage(Language::Marathi);
  ServiceSetup::Uninstall();
  LanguageManager::Reset();
  // A new run: a new engine on the same preference file.
  const auto file = eng->Prefs().File();
  eng.reset();
  engine::EngineOptions o;
  o.headless = true;
  o.audio = false;
  o.preferencesFile = file;
  eng = std::make_unique<engine::Engine>(o);
  // The previous engine's address is dead by now, so the global pointer must move to the new one
  // before the services are installed.
  AppEngine::Set(eng.get());
  ServiceSetup::Install(*eng);
  EXPECT_EQ(LanguageManager::GetLanguage(), Language::Marathi);
}

}  // namespace
