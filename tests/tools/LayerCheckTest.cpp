/*
 * Checks the layer table on its own and then against real files. The first tests parse table text
 * in memory and query owners, permissions, roots and parse errors. The fixture test writes a small
 * source tree to a temporary directory and runs CheckTree on it twice, once with only permitted
 * includes and once after violations are added, so its second half depends on the files of the
 * first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/layercheck/LayerTable.h"

namespace layercheck {
namespace {

namespace fs = std::filesystem;

// With no `errors` given, the text must parse without complaint and the helper checks that itself.
// A caller that passes a vector has to check its contents.
LayerTable Table(const std::string& text, std::vector<std::string>* errors = nullptr) {
  std::istringstream in(text);
  std::vector<std::string> local;
  auto table = LayerTable::Parse(in, errors ? *errors : local);
  if (!errors) EXPECT_TRUE(local.empty());
  return table;
}

// client/core and client/net list the bare folder platform, which has no row of its own, so only
// prefix matching lets them reach platform/netlib.
const char* kTable = R"(# a comment
protocol:
platform/netlib:   protocol
client/ecs:
client/core:       client/ecs platform
client/net:        client/core client/ecs platform protocol
client:            client platform protocol
)";

TEST(LayerCheckTest, OwnersAreTheLongestFolderAndRowsAllowWhatTheyList) {
  const auto table = Table(kTable);
  EXPECT_EQ(table.Owner("client/net/Join.cpp"), "client/net");
  EXPECT_EQ(table.Owner("client/main.cpp"), "client");
  EXPECT_EQ(table.Owner("client/netx/A.h"), "client") << "a folder holds its subfolders, not its namesakes";
  EXPECT_EQ(table.Owner("server/A.h"), std::nullopt);
  EXPECT_TRUE(table.Allows("client/net", "client/net"));
  EXPECT_TRUE(table.Allows("client/net", "platform/netlib")) << "a listed folder stands for those under it";
  EXPECT_FALSE(table.Allows("client/core", "client/net"));
  EXPECT_FALSE(table.Allows("platform/netlib", "client/net"));
  EXPECT_EQ(table.Roots(), (std::vector<std::string>{"client", "platform", "protocol"}));
}

TEST(LayerCheckTest, MalformedRowsAreReported) {
  std::vector<std::string> errors;
  // The first line has no colon and adds no row, so the second is accepted and only the third
  // counts as a repeat. The last two fail for a second word before the colon and for a trailing
  // slash.
  Table("client/ecs\nclient/ecs:\nclient/ecs:\nclient/ a:\nclient/:\n", &errors);
  EXPECT_EQ(errors,
            (std::vector<std::string>{
                "line 1: expected \"folder: allowed ...\"", "line 3: client/ecs is listed twice",
                "line 4: expected \"folder: allowed ...\"", "line 5: expected \"folder: allowed ...\""}));
}

class LayerTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's trees; the
    // removal below clears what an earlier run with the same id left behind.
    root_ = fs::temp_directory_path() / ("tp-layers-" + std::to_string(::getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((root_ / path).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // CheckTree reads it.
    std::ofstream(root_ / path) << text;
  }
  fs::path root_;
};

TEST_F(LayerTreeTest, AnIncludeAgainstTheTableIsCaughtWithItsFileAndLine) {
  Write("protocol/Value.h", "#pragma once\n");
  Write("platform/netlib/Client.h", "#pragma once\n#include \"protocol/Value.h\"\n");
  Write("client/ecs/Context.h", "#pragma once\n");
  Write(
      "client/core/Engine.h",
      "#pragma once\n#include <vector>\n#include \"client/ecs/Context.h\"\n#include \"nlohmann/json.hpp\"\n");
  Write("client/net/Join.cpp",
        "#include \"client/net/Join.h\"\n#include \"Local.h\"\n#include \"client/core/Engine.h\"\n");
  Write("client/net/Join.h", "#pragma once\n");
  Write("client/main.cpp", "#include \"client/net/Join.h\"\n");
  EXPECT_TRUE(CheckTree(root_, Table(kTable)).empty()) << "allowed includes, and headers that are not ours";

  // The lower layer reaches up, the platform reaches into the program, a file lies outside the table.
  Write("client/core/Bad.cpp", "#include \"client/core/Engine.h\"\n  #  include \"client/net/Join.h\"\n");
  Write("platform/netlib/Bad.cpp", "// a comment\n#include \"client/ecs/Context.h\"\n");
  Write("platform/engine/Orphan.h", "#pragma once\n");
  // The expected order is that of the sorted file paths, not the order of writing.
  EXPECT_EQ(
      CheckTree(root_, Table(kTable)),
      (std::vector<std::string>{
          "client/core/Bad.cpp:2: includes \"client/net/Join.h\": client/core may not include client/net",
          "platform/engine/Orphan.h: in no folder of the table",
          "platform/netlib/Bad.cpp:2: includes \"client/ecs/Context.h\": platform/netlib may not include "
          "client/ecs"}));
}

}  // namespace
}  // namespace layercheck
