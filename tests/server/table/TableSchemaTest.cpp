// The published names and types are listed twice, in code and in docs/server.md; they must agree.
#include "server/table/TableSchema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace server {
namespace {

// If the file can't be opened, nothing is copied from its buffer and the result is an empty
// string, which the docs test below asserts against before it parses anything.
std::string Docs() {
  std::ifstream in(std::string(TP_SOURCE_DIR) + "/docs/server.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text from a heading to the next heading of the same level.
std::string Section(const std::string& docs, const std::string& heading) {
  const auto start = docs.find(heading);
  // A renamed or missing heading gives an empty section, so no names are listed and the count
  // check in ExpectSame fails.
  if (start == std::string::npos) return "";
  // The search starts past the heading itself. The space after the three hashes matters: a deeper
  // "#### " heading doesn't match, so it stays inside the section.
  const auto end = docs.find("\n### ", start + heading.size());
  return docs.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Translates the wording used in the docs. An unknown word gives nullopt, which never equals the
// type found in code, so a misspelt type fails the comparison in ExpectSame.
std::optional<WireType> DocType(const std::string& name) {
  static const std::map<std::string, WireType> types = {{"bool", WireType::Bool},
                                                        {"int32", WireType::Int32},
                                                        {"int64", WireType::Int64},
                                                        {"double", WireType::Double},
                                                        {"UTF string", WireType::String}};
  const auto it = types.find(name);
  if (it == types.end()) return std::nullopt;
  return it->second;
}

// Rows `| "name" | type |` and inline `"name" (type ...)` mentions.
std::map<std::string, std::string> Listed(const std::string& section) {
  std::map<std::string, std::string> out;
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    // The name starts at 3, just past the opening quote. For `| "chips" | double |` the closing
    // quote is at 8, the type starts at 12 and ends at 18, giving "chips" and "double".
    if (line.rfind("| \"", 0) == 0) {
      const auto close = line.find('"', 3);
      const auto typeStart = line.find("| ", close) + 2;
      const auto typeEnd = line.find(" |", typeStart);
      out[line.substr(3, close - 3)] = line.substr(typeStart, typeEnd - typeStart);
    }
    // Here `at` is the closing quote of a name, and the search back for the opening quote starts
    // one before it so that it can't find itself. In `"bet" (int64` the quotes are at 0 and 4, and
    // the type is read from 7.
    for (auto at = line.find("\" ("); at != std::string::npos; at = line.find("\" (", at + 1)) {
      const auto open = line.rfind('"', at - 1);
      const std::string rest = line.substr(at + 3);
      // Only the start of the bracket is compared, so words after the type don't matter, and a
      // bracket that starts with anything else adds no name.
      for (const char* type : {"bool", "int64", "UTF string"}) {
        if (rest.rfind(type, 0) == 0) out[line.substr(open + 1, at - open - 1)] = type;
      }
    }
  }
  return out;
}

// Names are looked up in one direction only, from docs to code. The equal count covers the other
// one: a published name missing from the docs makes the documented set too small.
void ExpectSame(const std::map<std::string, std::string>& documented,
                std::optional<WireType> (*lookup)(std::string_view), int count) {
  EXPECT_EQ(static_cast<int>(documented.size()), count);
  for (const auto& [name, type] : documented) {
    const auto inCode = lookup(name);
    // A fatal failure returns from this helper only, so the calling test still goes on to its
    // remaining sections.
    ASSERT_TRUE(inCode) << name << " is documented but not published";
    EXPECT_EQ(DocType(type), inCode) << name << " is documented as " << type;
  }
}

TEST(TableSchemaTest, DocsListEveryPublishedNameWithItsType) {
  const std::string docs = Docs();
  ASSERT_FALSE(docs.empty()) << "docs/server.md not found";
  ExpectSame(Listed(Section(docs, "### Room variables")), TableSchema::RoomVariable,
             TableSchema::kRoomVariables);
  ExpectSame(Listed(Section(docs, "### User variables")), TableSchema::UserVariable,
             TableSchema::kUserVariables);
  // The number of keys is a literal here, so a new notification key needs this number changed as
  // well as its mention in the docs.
  ExpectSame(Listed(Section(docs, "### The \"notification\" response")), TableSchema::NotificationKey, 10);
}

TEST(TableSchemaTest, NamesAreFoundByPosition) {
  // The round trip also catches a name listed twice: both positions would look up to the same
  // index, and one of them would fail.
  for (int i = 0; i < TableSchema::kUserVariables; ++i) {
    EXPECT_EQ(TableSchema::UserIndex(TableSchema::UserName(i)), i);
  }
  for (int i = 0; i < TableSchema::kRoomVariables; ++i) {
    EXPECT_EQ(TableSchema::RoomIndex(TableSchema::RoomName(i)), i);
  }
  // The lookup is case-sensitive, and a name that isn't in the list gives -1 rather than a valid
  // position.
  EXPECT_EQ(TableSchema::UserIndex("Chips"), -1);
  EXPECT_EQ(TableSchema::UserIndex(""), -1);
  EXPECT_EQ(TableSchema::RoomIndex("contest_id"), -1);
}

}  // namespace
}  // namespace server
