// The stored session when several clients share one home.
#include "platform/identity/SessionFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/HeadlessEngine.h"

namespace platform::identity {
namespace {

SessionFile::Stored Session(const std::string& user, const std::string& token) {
  SessionFile::Stored s;
  s.refreshToken = token;
  s.user.userId = user;
  s.user.displayName = "Player " + user;
  return s;
}

class SessionFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testsupport::FreshTestFolder("session-file"); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Each client of the home has its own SessionFile, as each process would.
  SessionFile Client() const { return SessionFile(dir / "user", "app"); }
  std::string StoredToken() const {
    std::string error;
    auto stored = Client().Load(error);
    EXPECT_EQ(error, "");
    return stored ? stored->user.userId + ":" + stored->refreshToken : "none";
  }
  std::filesystem::path dir;
};

TEST_F(SessionFileTest, ClientsWritingAtOnceNeverLeaveAMixOrFail) {
  std::atomic<bool> writing{true};
  std::atomic<int> failures{0}, damaged{0};
  std::thread reader([&] {
    while (writing) {
      std::string error;
      Client().Load(error);
      if (!error.empty()) ++damaged;
    }
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < 3; ++w) {
    writers.emplace_back([&, w] {
      const SessionFile file = Client();
      for (int i = 0; i < 200; ++i) {
        std::string error;
        // Long enough that a torn write would show.
        if (!file.Save(Session("user" + std::to_string(w), std::string(3000, 'a' + w) + std::to_string(i)),
                       error))
          ++failures;
      }
    });
  }
  for (auto& t : writers)
    t.join();
  writing = false;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(damaged, 0);
  for (const auto& entry : std::filesystem::directory_iterator(dir / "user"))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
}

// A sign-in replaces what is stored; a refresh or an ending touches only the same user's session.
TEST_F(SessionFileTest, OnlyASignInReplacesAnotherUsersSession) {
  const SessionFile a = Client(), b = Client();
  std::string error;
  ASSERT_TRUE(a.Save(Session("asha", "1"), error)) << error;
  ASSERT_TRUE(b.Save(Session("bela", "2"), error)) << error;  // b signs in as someone else
  EXPECT_EQ(StoredToken(), "bela:2");

  EXPECT_TRUE(a.Save(Session("asha", "3"), error, SessionFile::Write::SameUser)) << error;
  EXPECT_EQ(StoredToken(), "bela:2") << "a's refresh does not overwrite b's sign-in";
  a.Remove("asha");
  EXPECT_EQ(StoredToken(), "bela:2") << "a's sign-out does not delete b's session";

  EXPECT_TRUE(b.Save(Session("bela", "4"), error, SessionFile::Write::SameUser)) << error;
  EXPECT_EQ(StoredToken(), "bela:4");
  b.Remove("bela");
  EXPECT_EQ(StoredToken(), "none");
  EXPECT_TRUE(a.Save(Session("asha", "5"), error, SessionFile::Write::SameUser)) << error;
  EXPECT_EQ(StoredToken(), "none") << "a refresh does not bring back a session that was ended";
}

// A file edited or damaged so that a field has another type is refused with a reason, never read as is
// (which threw and ended the client at start).
TEST_F(SessionFileTest, AFieldOfAnotherTypeIsDamageNotACrash) {
  const std::string fields[] = {
      R"("userId":["u1"])",
      R"("userId":"u1","displayName":7)",
      R"("userId":"u1","phoneNumber":null)",
      R"("userId":"u1","isAnonymous":"yes")",
      R"("userId":"u1","providers":[{"providerId":{"id":"phone"}}])",
      R"("userId":"u1","providers":[{"providerId":"phone","uid":false}])",
  };
  const SessionFile file = Client();
  std::filesystem::create_directories(file.Path().parent_path());
  for (const auto& user : fields) {
    {
      std::ofstream out(file.Path(), std::ios::trunc);
      out << R"({"version":1,"refreshToken":"abc","user":{)" << user << "}}";
    }
    std::string error;
    EXPECT_FALSE(file.Load(error)) << user;
    EXPECT_NE(error.find("damaged"), std::string::npos) << user << ": " << error;
  }
  // The same file with every field of its own type loads.
  {
    std::ofstream out(file.Path(), std::ios::trunc);
    out << R"({"version":1,"refreshToken":"abc","user":{"userId":"u1","isAnonymous":false,)"
        << R"("providers":[{"providerId":"phone","uid":"+911"},"odd"]}})";
  }
  std::string error;
  const auto stored = file.Load(error);
  ASSERT_TRUE(stored) << error;
  EXPECT_FALSE(stored->user.isAnonymous);
  ASSERT_EQ(stored->user.providers.size(), 1u);
  EXPECT_EQ(stored->user.providers[0].uid, "+911");
}

}  // namespace
}  // namespace platform::identity
