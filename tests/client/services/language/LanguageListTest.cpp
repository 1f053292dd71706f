/*
 * Feeds JSON to LanguageList, as text through Parse and as files through Load, and checks what
 * comes out. Well-formed input is queried with Find and FindFont, which return null when nothing
 * matches. Malformed input must throw a LanguageListError whose message leads to the spot.
 * Messages are matched by fragments, so the wording between those fragments can change without
 * breaking a test.
 */
#include "client/services/language/LanguageList.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/services/language/LanguageListError.h"
#include "tests/client/services/language/TempLangFile.h"

using common::language::Language;
using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

// Turns the thrown error into text so that the table of malformed inputs can be checked in one
// loop. Only LanguageListError is caught; any other exception leaves the function and fails the
// test.
std::string ErrorOf(std::string_view json) {
  try {
    LanguageList::Parse(json, "fixture.json");
  } catch (const LanguageListError& e) {
    return e.what();
  }
  return "";
}

TEST(LanguageListTest, ReadsFontsAndElementsWithLanguagesByNameOrNumber) {
  // One pair gives its language as the number 0 and the other by name, so both spellings pass
  // through the same parse.
  auto list = LanguageList::Parse(R"({
    "fonts": [{"language": "Hindi", "value": "NotoSansDevanagari"}],
    "list": [{"key": "btn_pack", "values": [{"language": 0, "value": "Pack"},
                                            {"language": "Marathi", "value": "पॅक"}]},
             {"key": "empty", "values": []}]})",
                                  "fixture.json");
  ASSERT_EQ(list.fonts.size(), 1u);
  EXPECT_EQ(list.FindFont(Language::Hindi)->value, "NotoSansDevanagari");
  EXPECT_EQ(list.FindFont(Language::English), nullptr);
  const auto* pack = list.Find("btn_pack");
  ASSERT_NE(pack, nullptr);
  // Guards the indexing of the two pairs that follow.
  ASSERT_EQ(pack->values.size(), 2u);
  EXPECT_EQ(pack->values[0].language, Language::English);
  EXPECT_EQ(pack->values[1].language, Language::Marathi);
  EXPECT_EQ(pack->values[1].value, "पॅक");
  // A key without texts is still found, which keeps it distinct from an unknown key, for which
  // Find returns null.
  EXPECT_NE(list.Find("empty"), nullptr);
  EXPECT_EQ(list.Find("Btn_pack"), nullptr);  // keys match with case
}

TEST(LanguageListTest, AMissingFontListMeansNoLanguageHasAFont) {
  // Only "fonts" may be left out; the malformed cases below show that a file without "list" is
  // rejected.
  auto list = LanguageList::Parse(R"({"list": []})", "fixture.json");
  EXPECT_TRUE(list.fonts.empty());
  EXPECT_TRUE(list.list.empty());
}

// Repeating a key is not a parse error. Lookup settles it by order, so the position of an element
// in the file matters.
TEST(LanguageListTest, TheFirstOfARepeatedKeyWins) {
  auto list = LanguageList::Parse(R"({"list": [{"key": "k", "values": [{"language": 0, "value": "first"}]},
                                               {"key": "k", "values": [{"language": 0, "value": "second"}]}]})",
                                  "fixture.json");
  EXPECT_EQ(list.Find("k")->values[0].value, "first");
}

// Each malformed file names the file, where in it, and what is wrong.
TEST(LanguageListTest, MalformedFilesAreReportedWithTheFileThePlaceAndTheProblem) {
  // Both where and problem are fragments to be found in the message, not the full text.
  struct Case {
    const char* json;
    const char* where;
    const char* problem;
  };
  // The rows go from faults of the whole document to faults of an element and then of a single
  // pair. Positions count from zero, and the key is added once it could be read: the second
  // element, with key "btn", is reported as list[1] (key "btn"), while an element with a missing
  // or numeric key is just list[0]. The language numbers 4 and -1 lie directly outside the valid
  // range 0 to 3.
  const Case cases[] = {
      {R"({"list": [)", "", "not valid JSON"},
      {"", "", "not valid JSON"},
      {R"({"list": [], "n": 1E400})", "", "not valid JSON"},  // a number no type can hold
      {R"([1, 2])", "", "top level must be an object, not array"},
      {R"({"fonts": []})", "", "\"list\" is missing"},
      {R"({"list": {}})", "", "\"list\" must be an array, not object"},
      {R"({"fonts": {}, "list": []})", "", "\"fonts\" must be an array"},
      {R"({"list": ["btn"]})", "list[0]", "must be an object, not string"},
      {R"({"list": [{"values": []}]})", "list[0]", "\"key\" is missing"},
      {R"({"list": [{"key": 7, "values": []}]})", "list[0]", "\"key\" must be a string, not number"},
      {R"({"list": [{"key": "a", "values": []}, {"key": "btn"}]})", "list[1] (key \"btn\")",
       "\"values\" is missing"},
      {R"({"list": [{"key": "btn", "values": "Pack"}]})", "list[0] (key \"btn\")",
       "\"values\" must be an array"},
      {R"({"list": [{"key": "btn", "values": [{"language": 0, "value": "a"}, {"language": "Klingon", "value": "b"}]}]})",
       "list[0] (key \"btn\"): values[1]", "\"Klingon\", which is none of English"},
      {R"({"list": [{"key": "btn", "values": [{"language": 4, "value": "b"}]}]})",
       "list[0] (key \"btn\"): values[0]", "4, which is not between 0 and 3"},
      {R"({"list": [{"key": "btn", "values": [{"language": -1, "value": "b"}]}]})", "values[0]",
       "-1, which is not between 0 and 3"},
      {R"({"list": [{"key": "btn", "values": [{"language": true, "value": "b"}]}]})", "values[0]",
       "must be a name or a number, not boolean"},
      {R"({"list": [{"key": "btn", "values": [{"value": "b"}]}]})", "values[0]", "\"language\" is missing"},
      {R"({"list": [{"key": "btn", "values": [{"language": 1}]}]})", "values[0]", "\"value\" is missing"},
      {R"({"list": [{"key": "btn", "values": [{"language": 1, "value": null}]}]})", "values[0]",
       "\"value\" must be a string, not null"},
      {R"({"fonts": [{"language": "Hindi", "value": 3}], "list": []})", "fonts[0]",
       "\"value\" must be a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // The file name, the place and the problem must all appear in the same message.
    EXPECT_THAT(ErrorOf(c.json),
                AllOf(HasSubstr("language list 'fixture.json'"), HasSubstr(c.where), HasSubstr(c.problem)));
  }
}

TEST(LanguageListTest, AFileThatCannotBeOpenedIsReportedByName) {
  // The parent directory is not created here, so opening the file fails without depending on
  // access rights.
  const auto missing = std::filesystem::temp_directory_path() / "tp-no-such-dir" / "LangList.json";
  try {
    LanguageList::Load(missing);
    // Reached only if Load returned normally. FAIL records the failure and returns from the test,
    // so the handler below sees nothing but errors from Load.
    FAIL() << "no error";
  } catch (const LanguageListError& e) {
    EXPECT_THAT(e.what(), AllOf(HasSubstr(missing.string()), HasSubstr("cannot be opened")));
  }
}

TEST(LanguageListTest, LoadsAFileAndNamesItInParseErrors) {
  // The JSON stops inside an array, so the file opens and the failure comes from parsing.
  TempLangFile file(R"({"list": [{"key": "a", "values": [)");
  try {
    LanguageList::Load(file.Path());
    FAIL() << "no error";
  } catch (const LanguageListError& e) {
    // Load has to supply the path to the message itself; the Parse tests pass a name explicitly.
    EXPECT_THAT(e.what(), AllOf(HasSubstr(file.Path().string()), HasSubstr("not valid JSON")));
  }
}

}  // namespace
