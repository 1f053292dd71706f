/*
 * Checks how the client's identity settings are built: from an address given by the user, from the
 * bundled server's directories and from a developer account file. The loaders report a refusal
 * through their result and an error text, and a refused account file leaves development mode off.
 * The tests work on values and one temporary file, without a running service.
 */
#include "client/auth/IdentitySettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace {

TEST(IdentitySettingsTest, AddressesMustBeOnThisMachine) {
  struct Case {
    const char* address;
    bool ok;
    const char* url;
  };
  // The accepted addresses are loopback ones with a port. The others fail on a foreign host, a
  // missing port, port 0, 70000 (above 65535), trailing letters, or a bracket without its colon.
  for (const Case& c :
       {Case{"127.0.0.1:9934", true, "http://127.0.0.1:9934"},
        Case{"localhost:80", true, "http://localhost:80"}, Case{"[::1]:9000", true, "http://[::1]:9000"},
        Case{"10.0.0.5:9934", false, ""}, Case{"example.com:9934", false, ""}, Case{"127.0.0.1", false, ""},
        Case{"127.0.0.1:0", false, ""}, Case{"127.0.0.1:70000", false, ""}, Case{"127.0.0.1:99x", false, ""},
        Case{"[::1]9000", false, ""}}) {
    std::string error;
    const auto settings = IdentitySettings::WithAddress(IdentitySettings(), c.address, error);
    EXPECT_EQ(settings.has_value(), c.ok) << c.address;
    if (settings) {
      EXPECT_EQ(settings->ServiceUrl(), c.url);
    } else {
      EXPECT_FALSE(error.empty()) << c.address;
    }
  }
}

TEST(IdentitySettingsTest, TheBundledServersFilesAndTheSdkConfiguration) {
  const auto s = IdentitySettings::Bundled("/data/server", "/data/user");
  EXPECT_EQ(s.ServiceUrl(), "http://127.0.0.1:9934");
  EXPECT_EQ(s.socialKeyFile, "/data/server/identity/social-signing.key");
  EXPECT_EQ(s.smsOutboxFile, "/data/server/identity/sms-outbox.jsonl");
  const auto config = nlohmann::json::parse(s.ConfigJson(false));
  EXPECT_EQ(config["serviceUrl"], "http://127.0.0.1:9934");
  EXPECT_EQ(config["sessionDirectory"], "/data/user");
  EXPECT_EQ(config["persistSession"], false);
  EXPECT_FALSE(s.developmentMode);
}

TEST(IdentitySettingsTest, TheDeveloperAccountComesOnlyFromAnOwnerOnlyFile) {
  // The process id in the name keeps test runs going on at the same time from sharing the file.
  const auto file = std::filesystem::temp_directory_path() / ("tp-dev-account-" + std::to_string(::getpid()));
  // The mode is set explicitly after writing, because the umask would otherwise decide it.
  auto write = [&](const std::string& text, mode_t mode) {
    std::filesystem::remove(file);
    std::ofstream(file) << text;
    ::chmod(file.c_str(), mode);
  };
  struct Case {
    const char* text;
    mode_t mode;
    bool ok;
  };
  const char* good = R"({"email": "dev@example.test", "password": "long passphrase"})";
  // The first three cases share the same valid text, so the mode alone decides: 0600 passes, while
  // read access for others or any access for the group is refused.
  for (const Case& c : {Case{good, 0600, true}, Case{good, 0644, false}, Case{good, 0660, false},
                        Case{"not json", 0600, false}, Case{R"({"email": "dev@example.test"})", 0600, false},
                        Case{R"({"email": "", "password": "x"})", 0600, false},
                        Case{R"({"email": 5, "password": "x"})", 0600, false}}) {
    write(c.text, c.mode);
    // Each case starts from fresh settings, so an earlier success cannot hide a failure.
    IdentitySettings s;
    std::string error;
    EXPECT_EQ(IdentitySettings::LoadDeveloperAccount(s, file, error), c.ok) << c.text << " " << c.mode;
    EXPECT_EQ(s.developmentMode, c.ok);
    if (c.ok) {
      EXPECT_EQ(s.developerEmail, "dev@example.test");
      EXPECT_EQ(s.developerPassword, "long passphrase");
    } else {
      EXPECT_FALSE(error.empty());
      EXPECT_TRUE(s.developerPassword.empty());
    }
  }
  std::filesystem::remove(file);
  IdentitySettings s;
  std::string error;
  EXPECT_FALSE(IdentitySettings::LoadDeveloperAccount(s, file, error)) << "a missing file";
  EXPECT_FALSE(s.developmentMode);
}

}  // namespace
