/*
 * Writes the given text to a file in the temp directory and deletes it when the object goes out of
 * scope, so the object must outlive the reads of its path.
 */
#pragma once
// A language list written to a file of its own for one test, removed afterwards.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

class TempLangFile {
 public:
  explicit TempLangFile(std::string_view json) {
    // Null outside a running test, so create objects only inside one. Process id and test name
    // keep parallel test processes apart; a second object in the same test writes to the same
    // path.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("tp-services-" + std::to_string(::getpid()) + "-" + info->name() + "-LangList.json");
    // The temporary stream closes at the end of the statement, so the text is complete before
    // anyone reads it.
    std::ofstream(path_, std::ios::binary) << json;
  }
  ~TempLangFile() {
    // With an error code remove doesn't throw, even if the test has deleted the file already.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  // A copy would delete the file while the original still needs it.
  TempLangFile(const TempLangFile&) = delete;
  TempLangFile& operator=(const TempLangFile&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};
