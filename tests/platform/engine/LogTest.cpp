// The log file: owner-only in an owner-only folder, rotated by size, and on disk within a second.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/engine/Log.h"
#include "tests/support/HeadlessEngine.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A failed stat gives 0, so a missing file fails the comparison with 0600 or 0700 instead of
// passing unnoticed.
unsigned Mode(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777u) : 0u;
}

// A file that can't be opened gives an empty string, which lets the polling loop in the second
// test start before the log exists.
std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testsupport::FreshTestFolder("log"); }
  void TearDown() override {
    Log::InitConsoleOnly();
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(LogTest, TheFileAndItsFolderAreOwnerOnlyAcrossRotationsAndOldFilesAreCapped) {
  const fs::path folder = dir / "state" / "teenpatti";
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::all);  // left open by an older version
  Log::Init(folder / "teenpatti.log", 4096, 2);
  EXPECT_EQ(Mode(folder), 0700u);
  const std::string line(200, 'x');
  // Each message is over 200 bytes, so 100 of them exceed 20,000 bytes. The live file and two old
  // ones hold about 3 × 4096 = 12,288, which forces the oldest messages to be dropped.
  for (int i = 0; i < 100; ++i)
    Log::Warning("{} {}", i, line);  // warnings are flushed at once
  EXPECT_LE(fs::file_size(folder / "teenpatti.log"), 4096u);
  EXPECT_TRUE(fs::exists(folder / "teenpatti.1.log"));
  EXPECT_TRUE(fs::exists(folder / "teenpatti.2.log"));
  EXPECT_FALSE(fs::exists(folder / "teenpatti.3.log")) << "only two old files are kept";
  for (const char* name : {"teenpatti.log", "teenpatti.1.log", "teenpatti.2.log"})
    EXPECT_EQ(Mode(folder / name), 0600u) << name;
  EXPECT_NE(Read(folder / "teenpatti.log").find("99 " + line), std::string::npos);
}

TEST_F(LogTest, AnInfoLineReachesTheFileWithinAboutASecond) {
  const fs::path file = dir / "teenpatti.log";
  Log::Init(file);
  Log::Info("a quiet line");
  // The deadline bounds the wait: the loop ends when the line appears or after 3 seconds, and the
  // check below reads the file once more to tell which.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (Read(file).find("a quiet line") == std::string::npos && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_NE(Read(file).find("a quiet line"), std::string::npos) << "not flushed";
}

}  // namespace
}  // namespace engine
