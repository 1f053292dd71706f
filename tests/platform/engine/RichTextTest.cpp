/*
 * Turns marked-up strings into styled spans and compares them in a compact text form, so one table
 * of inputs and outputs covers the tag rules. Parse supplies the base style and Describe prints
 * only what differs from it, so the defaults in the two helpers have to match. Further tests cover
 * the regrouping of spans that cut through a syllable and the decoding of damaged UTF-8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/RichText.h"

namespace enginetest {
namespace {

using engine::RichText;
using engine::TextSpan;

std::vector<TextSpan> Parse(std::string_view text) {
  TextSpan base;
  base.color = engine::kWhite;
  base.size = 20;
  std::vector<TextSpan> out;
  RichText::Parse(text, base, out);
  return out;
}

// Spans are joined with a bar, and a sprite span shows only its number. For colour just the red
// channel is printed: green gives c0, and #ccc gives c204, as each short digit is doubled to 0xcc
// = 204.
std::string Describe(const std::vector<TextSpan>& spans) {
  std::string s;
  for (const auto& sp : spans) {
    if (!s.empty()) s += "|";
    if (sp.sprite >= 0) {
      s += "sprite" + std::to_string(sp.sprite);
      continue;
    }
    s += sp.text;
    if (sp.bold) s += "(b)";
    if (sp.size != 20) s += "(" + std::to_string(sp.size) + ")";
    if (!(sp.color == engine::kWhite)) s += "(c" + std::to_string(sp.color.r) + ")";
    if (!sp.font.empty()) s += "(" + sp.font + ")";
  }
  return s;
}

TEST(RichTextTest, TagsAndTheirMisuse) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A tag that is unknown, malformed, out of range or closes nothing stays in the output as plain
  // text.
  for (Case c : std::initializer_list<Case>{
           {"plain", "plain"},
           {"<sprite=0> 1,000", "sprite0| 1,000"},
           {"You have won <sprite=0> <color=green>500</color> points!",
            "You have won |sprite0| |500(c0)| points!"},
           {"<color=#ff0000>red <b>bold</b></color> end", "red (c255)|bold(b)(c255)| end"},
           {"<size=30>big</size>", "big(30)"},
           {"<font=DejaVu>x</font>y", "x(DejaVu)|y"},
           {"a<br>b", "a\nb"},
           {"<color=#zzzzzz>x", "<color=#zzzzzz>x"},
           {"<color=#ccc>Rank", "Rank(c204)"},
           {"<color=#ccg>x", "<color=#ccg>x"},
           {"<color=#cc>x", "<color=#cc>x"},
           {"</b>stray", "</b>stray"},
           {"<unknown>tag", "<unknown>tag"},
           {"1 < 2 > 0", "1 < 2 > 0"},
           {"<size=0>x", "<size=0>x"},
           {"<sprite=-1>", "<sprite=-1>"},
           {"unclosed <b", "unclosed <b"},
       }) {
    EXPECT_EQ(Describe(Parse(c.in)), c.out) << c.in;
  }
}

TEST(RichTextTest, ATagInsideASyllableDoesNotSplitIt) {
  // क्ष = क + ् + ष: a colour change after the virama would split the conjunct into two runs.
  auto spans = Parse("क्<color=#ff0000>षत्रिय</color>");
  RichText::KeepSyllablesWhole(spans);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].text, "क्ष");
  EXPECT_EQ(spans[1].text, "त्रिय");
  // A vowel sign right after a tag joins the consonant before it (Gujarati કિ = ક + િ).
  spans = Parse("ક<b>િ</b>");
  RichText::KeepSyllablesWhole(spans);
  // The bold span held nothing but the vowel sign, so once that moves over, the empty span has to
  // disappear.
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].text, "કિ");
}

TEST(RichTextTest, MalformedUtf8DecodesToReplacementCharacters) {
  // 0xe0 opens a three-byte sequence but just one continuation byte follows. The decoder has to
  // give U+FFFD without moving the index past the end.
  std::string bad = "a\xe0\xa4";
  std::size_t i = 0;
  EXPECT_EQ(RichText::NextCodepoint(bad, i), U'a');
  EXPECT_EQ(RichText::NextCodepoint(bad, i), U'\uFFFD');
  EXPECT_LE(i, bad.size());
}

}  // namespace
}  // namespace enginetest
